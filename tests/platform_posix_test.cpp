// The POSIX platform layer on real files: each file created for writing
// keeps its own hold (the second descriptor through which a failed write-out
// or close empties it), however many are open at once.
#include "common/platform.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class PosixFilesTest : public testing::Test {
  protected:
    std::string folder;
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/posix-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string path(int i) const { return folder + "/result" + std::to_string(i); }
    PlatformHandle created(int i) const {
        PlatformHandle handle = nativePlatform.createForWriting(path(i).c_str());
        EXPECT_NE(handle, invalidHandle) << path(i);
        const std::string text = "result " + std::to_string(i);
        EXPECT_TRUE(nativePlatform.writeBytes(handle, reinterpret_cast<const uint8_t*>(text.data()),
                                              static_cast<uint32_t>(text.size())));
        return handle;
    }
    std::string content(int i) const {
        std::ifstream in(path(i), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A second file created while the first is open leaves the first its hold:
// each is emptied through its own.
TEST_F(PosixFilesTest, EachResultFileIsEmptiedThroughItsOwnHold) {
    PlatformHandle first = created(1);
    PlatformHandle second = created(2);
    EXPECT_TRUE(nativePlatform.truncateFile(first));
    EXPECT_EQ(content(1), "");
    EXPECT_EQ(content(2), "result 2");
    EXPECT_TRUE(nativePlatform.truncateFile(second));
    EXPECT_EQ(content(2), "");
    EXPECT_TRUE(nativePlatform.closeHandle(first));
    EXPECT_TRUE(nativePlatform.closeHandle(second));
}

// The holds have room for eight files at once; a ninth is refused with 4
// (too many open files) before it is emptied, and a closed file's room is
// free again.
TEST_F(PosixFilesTest, NinthFileAtOnceIsRefusedUntouched) {
    std::vector<PlatformHandle> open;
    for (int i = 0; i < 8; ++i)
        open.push_back(created(i));
    {
        std::ofstream old(path(8), std::ios::binary);
        old << "old";
    }
    EXPECT_EQ(nativePlatform.createForWriting(path(8).c_str()), invalidHandle);
    EXPECT_EQ(nativePlatform.lastError(), 4u);
    EXPECT_EQ(content(8), "old");
    EXPECT_TRUE(nativePlatform.closeHandle(open.back()));
    open.back() = created(8);
    EXPECT_TRUE(nativePlatform.truncateFile(open.back()));
    EXPECT_EQ(content(8), "");
    for (PlatformHandle handle : open)
        EXPECT_TRUE(nativePlatform.closeHandle(handle));
}

} // namespace
