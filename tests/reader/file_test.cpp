// Reading a file whole into memory, and the I/O errors on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "quorvel/gxt.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorvel-file-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Runs ReadGxtFile and returns the I/O error's code, or 0 when it succeeded.
    int readCode(GxtState& state) {
        try {
            state.ReadGxtFile();
            return 0;
        } catch (const IoError& e) {
            return e.code();
        }
    }
    fs::path dir_;
};

TEST_F(FileTest, ReadsTheWholeFile) {
    std::string content;
    for (int i = 0; i < 3'000'000; ++i) {
        content.push_back(static_cast<char>(i * 7 + i / 251));
    }
    GxtState state;
    state.GxtFileName = write("big.gxt", content);
    state.ReadGxtFile();
    ASSERT_EQ(state.GxtBytes->size(), content.size());
    EXPECT_EQ(0, std::memcmp(state.GxtBytes->data(), content.data(), content.size()));

    state.GxtFileName = write("empty.gxt", "");
    state.ReadGxtFile();
    EXPECT_EQ(state.GxtBytes->size(), 0u);
}

TEST_F(FileTest, FileExistsOnlyForFiles) {
    EXPECT_TRUE(FileExists(write("a.gxt", "x")));
    EXPECT_TRUE(FileExists(write("empty.gxt", "")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists((dir_ / "missing.gxt").string()));
    EXPECT_FALSE(FileExists(dir_.string()));
}

// A failed open leaves the loaded bytes as they were.
TEST_F(FileTest, OpenErrors) {
    GxtState state;
    state.GxtFileName = write("a.gxt", "earlier");
    state.ReadGxtFile();
    const SharedBytes before = state.GxtBytes;

    state.GxtFileName = (dir_ / "missing.gxt").string();
    EXPECT_EQ(readCode(state), 2);
    state.GxtFileName = (dir_ / "missing-folder" / "a.gxt").string();
    EXPECT_EQ(readCode(state), 2);
    state.GxtFileName = dir_.string();
    EXPECT_EQ(readCode(state), EISDIR);
    EXPECT_EQ(state.GxtBytes, before);

    try {
        state.GxtFileName = (dir_ / "missing.gxt").string();
        state.ReadGxtFile();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST_F(FileTest, UnreadableFileIsAccessDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, where permission bits do not stop a read";
    }
    GxtState state;
    state.GxtFileName = write("locked", "secret");
    fs::permissions(state.GxtFileName, fs::perms::none);
    EXPECT_EQ(readCode(state), 5);
}

// Files whose size the system gives larger than what a read returns stand for a file that shrank
// after its size was taken: the read comes up short, and what was not read is zeros.
TEST_F(FileTest, ShortReadIsReadBeyondEnd) {
    const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/kernel/profiling", "/sys/power/state",
                                "/sys/kernel/kexec_loaded"};
    for (const char* path : candidates) {
        struct stat st {};
        if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 64) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string actual((std::istreambuf_iterator<char>(in)), {});
        if (actual.empty() || actual.size() >= static_cast<std::size_t>(st.st_size)) {
            continue;
        }
        GxtState state;
        state.GxtFileName = path;
        EXPECT_EQ(readCode(state), kIoReadBeyondEnd);
        ASSERT_EQ(state.GxtBytes->size(), static_cast<std::size_t>(st.st_size));
        EXPECT_EQ(state.GxtBytes->data()[st.st_size - 1], 0);
        return;
    }
    GTEST_SKIP() << "no file here whose stated size exceeds what it reads";
}

}  // namespace
}  // namespace quorvel
