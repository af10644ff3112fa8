// The harness on Windows: CreateProcess with the standard handles on files,
// holds through CreateFileA with share mode 0. The build gives the
// programs' paths in the host's form; under Wine a host path is turned into
// a Windows one, and Wine's host side makes the link to the full device.
#include "tests/programs/run_program.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Wine's own calls between the host's paths and Windows paths, present only
// when running under Wine.
using UnixNameOf = char*(CDECL*)(const WCHAR* dosName);
using DosNameOf = WCHAR*(CDECL*)(const char* unixName);
using HostVersion = void(CDECL*)(const char** sysname, const char** release);

// The call `name` of `module` as type Call, or nullptr where it is missing.
template <typename Call> Call wineCall(const char* module, const char* name) {
    HMODULE handle = GetModuleHandleA(module);
    FARPROC found = handle != nullptr ? GetProcAddress(handle, name) : nullptr;
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

std::wstring widen(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));
    return wide;
}

std::string narrow(const WCHAR* wide) {
    int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));
    return text;
}

// A host path ("/work/build/...") as Windows sees it; other paths as given.
std::string windowsPath(const std::string& path) {
    auto dosNameOf = wineCall<DosNameOf>("kernel32.dll", "wine_get_dos_file_name");
    if (path.empty() || path[0] != '/' || dosNameOf == nullptr)
        return path;
    WCHAR* dos = dosNameOf(path.c_str());
    if (dos == nullptr)
        return path;
    std::string result = narrow(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return result;
}

bool onLinuxHost() {
    auto hostVersion = wineCall<HostVersion>("ntdll.dll", "wine_get_host_version");
    if (hostVersion == nullptr)
        return false;
    const char* sysname = nullptr;
    const char* release = nullptr;
    hostVersion(&sysname, &release);
    return sysname != nullptr && std::strcmp(sysname, "Linux") == 0;
}

// Linux calls on paths, made directly: Wine's processes are Linux
// processes, and Wine itself offers no way to make a link to a device. The
// result is 0 or -errno.
#if defined(__x86_64__)
constexpr long linuxSymlinkCall = 88;
#else
constexpr long linuxSymlinkCall = 83;
#endif

long linuxCall(long number, const char* first, const char* second) {
    long result;
#if defined(__x86_64__)
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second)
                 : "rcx", "r11", "memory");
#else
    asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(first), "c"(second) : "memory");
#endif
    return result;
}

// The host's name of a Windows path under Wine on Linux; empty elsewhere.
std::string hostName(const std::string& path) {
    auto unixNameOf = wineCall<UnixNameOf>("kernel32.dll", "wine_get_unix_file_name");
    if (unixNameOf == nullptr || !onLinuxHost())
        return "";
    char* unixName = unixNameOf(widen(path).c_str());
    if (unixName == nullptr)
        return "";
    std::string result = unixName;
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

void removeTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string full = path + "\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                removeTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

HANDLE inheritableFile(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pipe whose end `childEnd` (0 reading, 1 writing) the program inherits;
// `room` bytes fit in it.
bool pipeForChild(HANDLE (&ends)[2], int childEnd, DWORD room) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&ends[0], &ends[1], &inherit, room))
        return false;
    return SetHandleInformation(ends[1 - childEnd], HANDLE_FLAG_INHERIT, 0) != FALSE;
}

// The program's standard input as the options say: the null device, a file
// (both read from the start) or a pipe that holds the bytes and then ends.
HANDLE standardInputFor(const CommandOptions& options) {
    if (options.standardInput == StandardInput::file)
        return inheritableFile(windowsPath(options.inputPath), GENERIC_READ, OPEN_EXISTING);
    if (options.standardInput != StandardInput::pipe)
        return inheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE ends[2];
    DWORD size = static_cast<DWORD>(options.inputBytes.size());
    if (!pipeForChild(ends, 0, size + 4096))
        return INVALID_HANDLE_VALUE;
    DWORD put = 0;
    bool written =
        size == 0 ||
        (WriteFile(ends[1], options.inputBytes.data(), size, &put, nullptr) && put == size);
    CloseHandle(ends[1]);
    if (!written) {
        CloseHandle(ends[0]);
        return INVALID_HANDLE_VALUE;
    }
    return ends[0];
}

// What is waiting in a pipe once the program has ended, without waiting for
// more: a process that Wine started beside it may still hold its other end.
std::string takeWaiting(HANDLE pipe) {
    std::string bytes;
    char chunk[4096];
    DWORD waiting = 0;
    DWORD got = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
           ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    return bytes;
}

} // namespace

ScratchDir::ScratchDir() {
    char base[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH)
        std::abort();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "geombatch-%lu-%u", GetCurrentProcessId(), counter++);
        std::string candidate = std::string(base) + name;
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    std::abort();
}

ScratchDir::~ScratchDir() {
    removeTree(path);
}

std::optional<std::string> readFileBytes(const std::string& path) {
    // Only a file on disk has content to compare; a device or directory in
    // its place counts as no result file.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void makeDirectory(const std::string& path) {
    CreateDirectoryA(path.c_str(), nullptr);
}

bool linkToFullDevice(const std::string& path, std::string& reason) {
    std::string unixName = hostName(path);
    if (unixName.empty()) {
        reason = "a link to a full device needs Wine on Linux";
        return false;
    }
    long result = linuxCall(linuxSymlinkCall, "/dev/full", unixName.c_str());
    if (result != 0) {
        reason = "no link to /dev/full: error " + std::to_string(-result);
        return false;
    }
    return true;
}

// The programs open their input in the working folder itself, which Windows
// keeps while a process runs in it; a link through a plain file gives 267
// (not a directory) under Wine, and a working folder removed under Wine
// gives 2.
bool makeInputFolderMissing(const ScratchDir&, const std::string&, std::string& reason) {
    reason = "the input lies in the working folder, which Windows keeps while the program "
             "runs: no folder on its way can be missing";
    return false;
}

// Share mode 0: no other process may open the file at all, for reading or
// writing, so both kinds of hold are the same here.
HeldFile::HeldFile(const std::string& path, Hold) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    handle = reinterpret_cast<intptr_t>(file);
}

HeldFile::~HeldFile() {
    HANDLE file = reinterpret_cast<HANDLE>(handle);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

bool makeFifo(const std::string&, std::string& reason) {
    reason = "FIFOs are a POSIX matter";
    return false;
}

bool openFolderForReading(const std::string&, std::string& reason) {
    reason = "Windows opens no folder as a file for reading";
    return false;
}

intptr_t openFifoReader(const std::string&) {
    return -1;
}

std::string drainFifoReader(intptr_t) {
    return "";
}

// The harness runs inside Windows (or Wine) and starts the programs itself.
bool runsUnderEmulator() {
    return false;
}

std::string systemPath(const std::string& path) {
    return windowsPath(path);
}

bool commandWrappersSupported() {
    return false;
}

std::vector<std::string> directoryEntries(const ScratchDir& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((dir.path + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != ".." && !isHarnessFile(name))
            names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The harness's own start gives no more.
bool commandOptionsSupported(const CommandOptions& options) {
    return onlyFilesAndPipes(options);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ScratchDir& dir, const RunOptions& options) {
    std::string commandLine = "\"" + windowsPath(program) + "\"";
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + "\"";

    const CommandOptions& command = options.command;
    HANDLE in = standardInputFor(command);
    HANDLE outputPipe[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    HANDLE out = INVALID_HANDLE_VALUE;
    if (command.standardOutput == StandardOutput::pipe) {
        if (pipeForChild(outputPipe, 1, 65536))
            out = outputPipe[1];
    } else {
        std::string path =
            command.outputPath.empty() ? standardOutputFile(dir) : windowsPath(command.outputPath);
        out = inheritableFile(path, GENERIC_WRITE, CREATE_ALWAYS);
    }
    HANDLE err = inheritableFile(standardErrorFile(dir), GENERIC_WRITE, CREATE_ALWAYS);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        std::abort();

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // Under load, Wine now and then fails to start a process at all (an
    // internal error, nothing run): such a start is tried again.
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 dir.path.c_str(), &startup, &process);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);

    ProgramRun run;
    if (!started) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", commandLine.c_str(), GetLastError());
        run.exitCode = 127;
    } else {
        DWORD limit = static_cast<DWORD>(options.command.timeoutSeconds) * 1000;
        if (WaitForSingleObject(process.hProcess, limit) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 2000);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    collectRun(dir, run);
    if (outputPipe[0] != INVALID_HANDLE_VALUE) {
        run.standardOutput = takeWaiting(outputPipe[0]);
        CloseHandle(outputPipe[0]);
    }
    return run;
}
