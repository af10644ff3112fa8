/*
 * Replaces the platform table's file calls with ones that work on byte strings in a
 * MemoryPlatform, so that tests can make a chosen read, write or close fail. Installing points the
 * table at these functions and empties the handle list; opening appends an entry whose index is
 * the handle for later calls. The file calls work through `current`, so they may run only between
 * install and restore. A failing call leaves its code in lastCode, where memoryLastError finds it.
 */
#include "tests/support/memory_platform.h"

#include <cstring>

namespace {

MemoryPlatform* current = nullptr;
uint32_t lastCode = 0;

// Handles are indices into this list of open files.
struct OpenFile {
    std::string name;
    size_t position = 0;
    bool open = false;
};
// Closed entries stay in the list, so a handle is not reused before the next install and a second
// close is recognised.
std::vector<OpenFile> openFiles;

PlatformHandle fail(uint32_t code) {
    lastCode = code;
    return invalidHandle;
}

PlatformHandle openHandle(const std::string& name) {
    openFiles.push_back({name, 0, true});
    return static_cast<PlatformHandle>(openFiles.size() - 1);
}

PlatformHandle memoryOpenForReading(const char* name) {
    if (current->files.count(name) == 0)
        return fail(2);
    return openHandle(name);
}

PlatformHandle memoryCreateForWriting(const char* name) {
    current->files[name].clear();
    return openHandle(name);
}

bool memoryReadBytes(PlatformHandle handle, uint8_t* buffer, uint32_t size, uint32_t* count) {
    ++current->readCalls;
    *count = 0;
    if (current->readCalls == current->failReadAt) {
        lastCode = current->readFailure;
        return false;
    }
    OpenFile& f = openFiles[handle];
    const std::string& bytes = current->files[f.name];
    size_t n = std::min<size_t>(size, bytes.size() - f.position);
    if (!current->pipeChunks.empty()) {
        // Short reads cycle by call number: with chunks 3 and 5, calls 1, 2 and 3 get at most 3, 5
        // and 3 bytes.
        size_t chunk = current->pipeChunks[(current->readCalls - 1) % current->pipeChunks.size()];
        n = std::min(n, chunk);
    }
    std::memcpy(buffer, bytes.data() + f.position, n);
    f.position += n;
    current->bytesRead += n;
    *count = static_cast<uint32_t>(n);
    return true;
}

bool memoryWriteBytes(PlatformHandle handle, const uint8_t* bytes, uint32_t count) {
    // Recorded before the failure check, so a failed write shows in `writes` while the file's
    // bytes stay unchanged.
    current->writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
    if (static_cast<int>(current->writes.size()) == current->failWriteAt) {
        lastCode = current->writeFailure;
        return false;
    }
    current->files[openFiles[handle].name].append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

bool memoryCloseHandle(PlatformHandle handle) {
    if (handle >= openFiles.size() || !openFiles[handle].open) {
        lastCode = 6;
        return false;
    }
    // Marked closed before the planned failure, so closing again after it is refused and not
    // counted.
    openFiles[handle].open = false;
    if (++current->closeCalls == current->failCloseAt) {
        lastCode = current->closeFailure;
        return false;
    }
    return true;
}

// Works on a handle whose close failed, as the real platforms do.
bool memoryTruncateFile(PlatformHandle handle) {
    const std::string& name = openFiles[handle].name;
    current->truncated.push_back(name);
    current->files[name].clear();
    return true;
}

void memoryHoldStopRequests() {
    // Holds may nest or repeat; the first one alone records how many writes came before it.
    if (current->stopHolds++ == 0)
        current->writesBeforeHold = current->writes.size();
}

FileType memoryFileType(PlatformHandle) {
    return current->outputType;
}
uint32_t memoryLastError() {
    return lastCode;
}

} // namespace

void installMemoryPlatform(MemoryPlatform& memory) {
    current = &memory;
    openFiles.clear();
    platform.openForReading = memoryOpenForReading;
    platform.createForWriting = memoryCreateForWriting;
    platform.readBytes = memoryReadBytes;
    platform.writeBytes = memoryWriteBytes;
    platform.closeHandle = memoryCloseHandle;
    platform.truncateFile = memoryTruncateFile;
    platform.fileType = memoryFileType;
    platform.lastError = memoryLastError;
    platform.holdStopRequests = memoryHoldStopRequests;
}

void restorePlatform() {
    platform = nativePlatform;
    current = nullptr;
}
