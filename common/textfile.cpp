// The life cycle of a `TextFile`: binding a name, opening for reading or
// writing through the routine slots, closing; and the pending error code.
#include "common/textfile.h"

#include "common/error_numbers.h"
#include "common/platform.h"
#include "common/runtime.h"
#include "common/textfile_internal.h"
#include "common/types.h"

#include <cstddef>
#include <cstring>

const uint8_t defaultTextFlags = flagCtrlZEnds;
Integer IoResult = 0;

void setIoResult(Integer code) {
    IoResult = code;
}

__attribute__((noinline)) void checkIo() {
    if (IoResult != 0)
        runError(IoResult & 0xFF, platform.reportAddress(__builtin_return_address(0)));
}

namespace {

bool isKnownMode(uint16_t mode) {
    return mode >= modeClosed && mode <= modeInOut;
}

Integer doNothing(TextFile& /*file*/) {
    return 0;
}

// A result file whose close fails (data that could not be written back) is
// emptied, so that no complete-looking result stays behind the stop.
Integer closeStandard(TextFile& file) {
    bool writing = file.mode != modeInput;
    file.mode = modeClosed;
    if (platform.closeHandle(file.handle))
        return 0;
    Integer code = static_cast<Integer>(platform.lastError());
    if (writing)
        platform.truncateFile(file.handle);
    return code;
}

Integer openStandard(TextFile& file) {
    bool reading = file.mode == modeInput;
    file.bufferPos = 0;
    file.bufferEnd = 0;
    file.inOutRoutine = reading ? fillBuffer : writeBuffer;
    file.closeRoutine = closeStandard;
    file.flushRoutine = doNothing;
    PlatformHandle handle;
    if (file.name[0] != '\0') {
        handle =
            reading ? platform.openForReading(file.name) : platform.createForWriting(file.name);
    } else {
        file.bufferSize = textBufferSize;
        file.bufferPtr = file.buffer;
        file.closeRoutine = doNothing;
        handle = platform.standardHandle(reading ? standardInput : standardOutput);
    }
    if (handle == invalidHandle) {
        file.mode = modeClosed;
        return static_cast<int32_t>(platform.lastError());
    }
    file.handle = handle;
    if (reading)
        return 0;
    FileType type = platform.fileType(handle);
    if (type == fileTypeUnknown) {
        platform.closeHandle(handle);
        file.mode = modeClosed;
        return errorNotOpenForOutput;
    }
    if (type == fileTypeChar)
        file.flushRoutine = writeBuffer;
    return 0;
}

// Installed instead of `openStandard` for a name that `name` has no room
// for: such a file is never opened.
Integer refuseLongName(TextFile& file) {
    file.mode = modeClosed;
    return systemNameTooLong;
}

void openFile(TextFile& file, uint16_t targetMode) {
    if (!isKnownMode(file.mode)) {
        setIoResult(errorNotAssigned);
        return;
    }
    if (file.mode != modeClosed)
        closeFile(file);
    file.mode = targetMode;
    int32_t code = file.openRoutine(file);
    if (code != 0)
        setIoResult(code);
}

} // namespace

void assignFile(TextFile& file, std::string_view name) {
    // Every field before the buffer is reset; the buffer keeps its bytes.
    std::memset(&file, 0, offsetof(TextFile, buffer));
    file.bufferPtr = file.buffer;
    file.mode = modeClosed;
    file.flags = defaultTextFlags;
    file.bufferSize = textBufferSize;
    if (name.size() > maxNameLength) {
        file.openRoutine = refuseLongName;
        return;
    }
    file.openRoutine = openStandard;
    std::memcpy(file.name, name.data(), name.size());
    file.name[name.size()] = '\0';
}

void resetFile(TextFile& file) {
    openFile(file, modeInput);
}

void rewriteFile(TextFile& file) {
    openFile(file, modeOutput);
}

void closeFile(TextFile& file) {
    if (file.mode != modeInput && file.mode != modeOutput && file.mode != modeInOut) {
        setIoResult(errorNotOpen);
        return;
    }
    int32_t code = 0;
    if (file.mode != modeInput)
        code = file.inOutRoutine(file);
    // A failed write-out leaves the file open for writing, with its handle.
    if (code == 0)
        code = file.closeRoutine(file);
    if (code != 0)
        setIoResult(code);
}
