// The processor faults of Linux: what a fault signal means, read from the
// signal's information and from the registers that the kernel saved for each
// processor, and where the program image starts, for the report's address.
#include "common/platform_posix_fault.h"

#include "common/error_numbers.h"
#include "common/runtime.h"
#include "common/types.h"

// Compiled to nothing on the other systems.
#if defined(__linux__)

#include <csignal>
#include <cstdint>
#include <ucontext.h>
#include <unistd.h>

extern "C" char __executable_start;

namespace {

// A fault this close to the stack pointer is taken for a stack overflow.
constexpr uintptr_t stackOverflowReach = uintptr_t{64} * 1024;

uintptr_t instructionPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#elif defined(__arm__)
    return static_cast<uintptr_t>(context->uc_mcontext.arm_pc);
#elif defined(__s390x__)
    return static_cast<uintptr_t>(context->uc_mcontext.psw.addr);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t stackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.sp);
#elif defined(__arm__)
    return static_cast<uintptr_t>(context->uc_mcontext.arm_sp);
#elif defined(__s390x__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[15]);
#else
    (void)context;
    return 0;
#endif
}

// An x87 fault is delivered at the next waiting instruction; the unit
// itself keeps the address of the instruction that caused it (64 bits wide
// in the saved state of 64-bit code, a 32-bit offset in that of 32-bit
// code). On s390x the saved address already points past an instruction that
// raised an arithmetic exception; the signal carries the instruction's own.
uintptr_t faultingInstruction(int signal, const siginfo_t* info, const ucontext_t* context) {
#if defined(__x86_64__) || defined(__i386__)
    constexpr greg_t x87FloatingPointError = 16;
    if (signal == SIGFPE && context->uc_mcontext.gregs[REG_TRAPNO] == x87FloatingPointError &&
        context->uc_mcontext.fpregs != nullptr) {
#if defined(__x86_64__)
        return static_cast<uintptr_t>(context->uc_mcontext.fpregs->rip);
#else
        return static_cast<uintptr_t>(context->uc_mcontext.fpregs->ipoff);
#endif
    }
#elif defined(__s390x__)
    if ((signal == SIGFPE || signal == SIGILL) && info->si_code > 0)
        return reinterpret_cast<uintptr_t>(info->si_addr);
#endif
    (void)signal;
    (void)info;
    return instructionPointer(context);
}

Integer codeForFloatingPointSignal(int signalCode) {
    switch (signalCode) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
        return errorDivisionByZero;
    case FPE_INTOVF:
        return errorIntegerOverflow;
    case FPE_FLTOVF:
        return errorFloatOverflow;
    case FPE_FLTUND:
        return errorFloatUnderflow;
    case FPE_FLTRES:
    case FPE_FLTINV:
        return errorInvalidOperation;
    case FPE_FLTSUB:
        return errorRangeCheck;
    default:
        return errorOtherFault;
    }
}

Integer codeForSignal(int signal, const siginfo_t* info, const ucontext_t* context) {
    switch (signal) {
    case SIGFPE:
        // Where no division instruction faults (32-bit ARM), the run-time
        // library's division routine raises SIGFPE itself on a zero divisor.
        if (info->si_code == SI_TKILL && info->si_pid == getpid())
            return errorDivisionByZero;
        return codeForFloatingPointSignal(info->si_code);
    case SIGSEGV: {
        if (info->si_code == SI_KERNEL)
            return errorPrivilegedInstruction; // a general protection fault
        uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        uintptr_t stack = stackPointer(context);
        uintptr_t distance = address > stack ? address - stack : stack - address;
        return distance < stackOverflowReach ? errorStackOverflow : errorAccessViolation;
    }
    case SIGBUS:
        return errorAccessViolation;
    case SIGILL:
        return info->si_code == ILL_PRVOPC ? errorPrivilegedInstruction : errorOtherFault;
    case SIGINT:
        return errorControlC;
    default:
        return errorOtherFault;
    }
}

} // namespace

uint32_t imageReportAddress(const void* codeAddress) {
    // Offset from the start of the image, so that address randomisation
    // does not change the report.
    uintptr_t offset =
        reinterpret_cast<uintptr_t>(codeAddress) - reinterpret_cast<uintptr_t>(&__executable_start);
#if defined(__arm__)
    // A return address into Thumb code carries the instruction set in bit 0;
    // the instruction itself lies at the even address.
    offset &= ~uintptr_t{1};
#endif
    return static_cast<uint32_t>(offset);
}

void onFaultSignal(int signal, siginfo_t* info, void* rawContext) {
    const ucontext_t* context = static_cast<const ucontext_t*>(rawContext);
    Integer code = codeForSignal(signal, info, context);
    uintptr_t address = faultingInstruction(signal, info, context);
    faultStop(code, imageReportAddress(reinterpret_cast<const void*>(address)));
}

#endif
