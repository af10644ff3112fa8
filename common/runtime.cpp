// The run-time stop, the report and the exit.
#include "common/runtime.h"

#include "common/extended.h"
#include "common/platform.h"

Integer exitCode = 0;
uint32_t errorAddress = 0;

namespace {

// Filled in place by the one report of a run.
char reportText[30] = "Runtime error     at 00000000";
constexpr char reportCaption[] = "Error";
constexpr char hexDigits[] = "0123456789ABCDEF";
constexpr int codeFieldEnd = 16;
constexpr int addressFieldEnd = 28;

uint16_t controlWord = startupControlWord;

constexpr char maskSettingKey[] = "SOFTWARE\\geombatch";
constexpr char maskSettingName[] = "FPUMaskValue";
constexpr int32_t overrideKeyboardType = 7;
constexpr uint16_t exceptionMasks = 0x003F;

bool offersMaskOverride() {
    if (platform.keyboardType(0) != overrideKeyboardType)
        return false;
    int32_t subtype = (platform.keyboardType(1) >> 8) & 0xFF;
    return subtype == 0x0D || subtype == 0x04;
}

} // namespace

uint16_t machineControlWord() {
    uint32_t value = 0;
    if (!offersMaskOverride() ||
        !platform.readMachineValue(maskSettingKey, maskSettingName, &value))
        return startupControlWord;
    return static_cast<uint16_t>((startupControlWord & ~exceptionMasks) | (value & exceptionMasks));
}

void buildReport(char (&text)[30]) {
    uint32_t code = static_cast<uint32_t>(exitCode);
    int pos = codeFieldEnd;
    do {
        text[pos--] = static_cast<char>('0' + code % 10);
        code /= 10;
    } while (code != 0 && pos >= 0);
    uint32_t address = errorAddress;
    pos = addressFieldEnd;
    do {
        text[pos--] = hexDigits[address % 16];
        address /= 16;
    } while (address != 0);
}

int reportLine(const char* caption, const char* text, char (&line)[reportLineSize]) {
    constexpr int captionRoom = 32;
    int length = 0;
    for (const char* p = caption; *p != '\0' && length < captionRoom; ++p)
        line[length++] = *p;
    line[length++] = ':';
    line[length++] = ' ';
    for (const char* p = text; *p != '\0' && length < reportLineSize - 1; ++p)
        line[length++] = *p;
    line[length++] = '\n';
    return length;
}

void initFloatingPoint() {
    extInitUnit(controlWord);
}

void startProgram() {
    platform.installFaultHandler();
    controlWord = machineControlWord();
    initFloatingPoint();
}

void haltProgram() {
    // The way out is taken once: a stop from outside cannot overtake this
    // one, or show a second report.
    platform.holdStopRequests();
    if (errorAddress != 0) {
        buildReport(reportText);
        platform.showReport(reportCaption, reportText);
        errorAddress = 0;
    }
    // No file is written, flushed or closed here: text still waiting in a
    // buffer is lost, and the process end closes the handles.
    platform.removeFaultHandler();
    platform.exitProcess(exitCode);
    __builtin_trap();
}

void runError(Integer code, uint32_t address) {
    errorAddress = address;
    exitCode = code;
    haltProgram();
}

void runErrorAt(Integer code, const void* codeAddress) {
    runError(code, platform.reportAddress(codeAddress));
}

__attribute__((noinline)) void runErrorAtCaller(Integer code) {
    runErrorAt(code, __builtin_return_address(0));
}

void faultStop(Integer code, uint32_t address) {
    initFloatingPoint();
    runError(code, address);
}
