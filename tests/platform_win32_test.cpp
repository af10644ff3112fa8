// The Windows platform layer's own parts: the error codes of its opening
// calls, the fault status table and the read of a machine-wide value (in a
// key of the test's own, so that programs running beside it never see the
// values).
#include "common/platform_win32.h"

#include "common/platform.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// A fresh folder under the temporary folder, removed (with the one file the
// test makes in it) at the end.
struct Folder {
    std::string path;
    Folder() {
        char base[MAX_PATH + 1];
        GetTempPathA(sizeof base, base);
        char name[64];
        std::snprintf(name, sizeof name, "geombatch-platform-%lu", GetCurrentProcessId());
        path = std::string(base) + name;
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~Folder() {
        DeleteFileA(file("held").c_str());
        RemoveDirectoryA(file("folder").c_str());
        RemoveDirectoryA(path.c_str());
    }
    std::string file(const char* name) const { return path + "\\" + name; }
};

uint32_t openingError(PlatformHandle handle) {
    if (handle != invalidHandle) {
        nativePlatform.closeHandle(handle);
        return 0;
    }
    return nativePlatform.lastError();
}

// GetLastError's codes pass unchanged: the ones the programs meet.
TEST(Opening, GivesTheSystemsErrorCodes) {
    Folder folder;
    CreateDirectoryA(folder.file("folder").c_str(), nullptr);
    HANDLE held = CreateFileA(folder.file("held").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string missingFolder = folder.file("missing\\input.dat");
    EXPECT_EQ(openingError(nativePlatform.openForReading(folder.file("missing").c_str())), 2u);
    EXPECT_EQ(openingError(nativePlatform.openForReading(missingFolder.c_str())), 3u);
    EXPECT_EQ(openingError(nativePlatform.createForWriting(missingFolder.c_str())), 3u);
    EXPECT_EQ(openingError(nativePlatform.openForReading(folder.file("folder").c_str())), 5u);
    EXPECT_EQ(openingError(nativePlatform.createForWriting(folder.file("folder").c_str())), 5u);
    EXPECT_EQ(openingError(nativePlatform.openForReading(folder.file("held").c_str())), 32u);
    EXPECT_EQ(openingError(nativePlatform.createForWriting(folder.file("held").c_str())), 32u);
    CloseHandle(held);
}

struct StatusCase {
    uint32_t status;
    int32_t code;
};

TEST(FaultStatus, MapsEveryNamedStatus) {
    const StatusCase cases[] = {
        {0xC0000005, 216},
        {0xC000008C, 201},
        {0xC000008D, 206},
        {0xC000008E, 200},
        {0xC000008F, 207},
        {0xC0000090, 207},
        {0xC0000091, 205},
        {0xC0000092, 207},
        {0xC0000093, 206},
        {0xC0000094, 200},
        {0xC0000095, 215},
        {0xC0000096, 218},
        {0xC00000FD, 202},
        {0xC000013A, 217},
        // How Wine delivers a Control-C.
        {0x40010005, 217},
        // Anything else.
        {0xC0000001, 255},
        {0xC000001D, 255},
        {0x80000003, 255},
        {0, 255},
    };
    for (const StatusCase& c : cases)
        EXPECT_EQ(codeForStatus(c.status), c.code) << std::hex << c.status;
}

// A key under HKEY_LOCAL_MACHINE\SOFTWARE of this test run only, made in the
// view given and removed at the end.
struct ScratchKey {
    std::string name;
    ScratchKey() {
        char text[64];
        std::snprintf(text, sizeof text, "SOFTWARE\\geombatch-test-%lu", GetCurrentProcessId());
        name = text;
    }
    ~ScratchKey() {
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), KEY_WOW64_64KEY, 0);
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), KEY_WOW64_32KEY, 0);
    }
    bool set(REGSAM view, const char* value, DWORD type, const void* data, DWORD size) const {
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        LSTATUS status = RegSetValueExA(key, value, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }
};

TEST(MachineValue, ReadsOnlyA32BitValueFromThe64BitView) {
    ScratchKey key;
    uint32_t value = 0;
    EXPECT_FALSE(nativePlatform.readMachineValue(key.name.c_str(), "FPUMaskValue", &value))
        << "missing key";

    DWORD mask = 0x0D;
    ASSERT_TRUE(key.set(KEY_WOW64_64KEY, "FPUMaskValue", REG_DWORD, &mask, sizeof mask));
    // The 32-bit view holds another value: the read must not take it.
    DWORD other = 0x3F;
    ASSERT_TRUE(key.set(KEY_WOW64_32KEY, "FPUMaskValue", REG_DWORD, &other, sizeof other));
    EXPECT_TRUE(nativePlatform.readMachineValue(key.name.c_str(), "FPUMaskValue", &value));
    EXPECT_EQ(value, 0x0Du);

    EXPECT_FALSE(nativePlatform.readMachineValue(key.name.c_str(), "Missing", &value))
        << "missing value";
    const char text[] = "13";
    ASSERT_TRUE(key.set(KEY_WOW64_64KEY, "Text", REG_SZ, text, sizeof text));
    EXPECT_FALSE(nativePlatform.readMachineValue(key.name.c_str(), "Text", &value)) << "a string";
    unsigned long long wide = 0x0D;
    ASSERT_TRUE(key.set(KEY_WOW64_64KEY, "Wide", REG_QWORD, &wide, sizeof wide));
    EXPECT_FALSE(nativePlatform.readMachineValue(key.name.c_str(), "Wide", &value))
        << "a 64-bit value";
    DWORD big = 0x12345678;
    ASSERT_TRUE(key.set(KEY_WOW64_64KEY, "Binary", REG_BINARY, &big, sizeof big));
    EXPECT_FALSE(nativePlatform.readMachineValue(key.name.c_str(), "Binary", &value))
        << "four bytes, but not a 32-bit value";
}

} // namespace
