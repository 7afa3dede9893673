// Reading a file whole into memory, and the I/O errors on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "quorvel/gxt.h"
#include "unprivileged.h"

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
    // Runs readGxtFile and returns the I/O error's code, or 0 when it succeeded.
    int readCode(GxtState& state) {
        try {
            state.readGxtFile();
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
    state.readGxtFile();
    ASSERT_EQ(state.GxtBytes->size(), content.size());
    EXPECT_EQ(0, std::memcmp(state.GxtBytes->data(), content.data(), content.size()));

    state.GxtFileName = write("empty.gxt", "");
    state.readGxtFile();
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
    state.readGxtFile();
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
        state.readGxtFile();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST_F(FileTest, UnreadableFileIsAccessDenied) {
    if (!testing::runsUnprivileged()) {
        return;
    }
    GxtState state;
    state.GxtFileName = write("locked", "secret");
    fs::permissions(state.GxtFileName, fs::perms::none);
    EXPECT_EQ(readCode(state), 5);
}

// Writes content into fd in pieces of changing sizes, then closes it.
void feed(int fd, const std::string& content) {
    std::size_t done = 0;
    for (std::size_t piece = 1; done < content.size(); piece = piece * 3 % 200'003 + 1) {
        const ssize_t n =
            ::write(fd, content.data() + done, std::min(piece, content.size() - done));
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// What has no size to ask for is read to its end, across the growth from small blocks to
// large ones, byte for byte; the viewer's own read takes such a name as empty.
TEST_F(FileTest, PipesAndNamedPipesReadToTheirEnd) {
    std::string content;
    for (int i = 0; i < 5'000'000; ++i) {
        content.push_back(static_cast<char>(i * 7 + i / 251));
    }
    for (const std::string& bytes : {content, std::string()}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer(feed, ends[1], bytes);
        GxtState state;
        state.readGxtToEnd(ends[0]);
        writer.join();
        ::close(ends[0]);
        ASSERT_EQ(state.GxtBytes->size(), bytes.size());
        EXPECT_EQ(0, std::memcmp(state.GxtBytes->data(), bytes.data(), bytes.size()));
    }

    const std::string fifo = (dir_ / "named.gxt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    GxtState state;
    state.GxtFileName = fifo;
    std::thread writer([&] { feed(::open(fifo.c_str(), O_WRONLY), content); });
    state.readGxtToEnd();  // waits for the writer
    writer.join();
    ASSERT_EQ(state.GxtBytes->size(), content.size());
    EXPECT_EQ(0, std::memcmp(state.GxtBytes->data(), content.data(), content.size()));

    state.readGxtFile();  // no writer: the open does not wait, and nothing is read
    EXPECT_EQ(state.GxtBytes->size(), 0u);
}

// Files whose size the system gives larger than what a read returns stand for a file that shrank
// after its size was taken: the read comes up short, and what was not read is zeros.
TEST_F(FileTest, ShortReadIsReadBeyondEnd) {
    const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/kernel/profiling", "/sys/power/state",
                                "/sys/kernel/kexec_loaded"};
    for (const char* path : candidates) {
        struct stat st = {};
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

// Loading only reads: the file is never opened for writing, its bytes and times stay as they
// were, and other programs may lock, write and read it after it is loaded; the loaded bytes are
// the program's own copy.
TEST_F(FileTest, LoadingOnlyReads) {
    const std::string content = "GXT bytes that must stay as they are";
    const std::string path = write("watched.gxt", content);
    struct stat before = {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(
        ::inotify_add_watch(watch, path.c_str(),
                            IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE),
        0);
    GxtState state;
    state.GxtFileName = path;
    state.readGxtFile();

    alignas(inotify_event) char events[4096];
    const ssize_t n = ::read(watch, events, sizeof events);
    ::close(watch);
    ASSERT_GT(n, 0) << "no events: the file was not opened";
    std::uint32_t seen = 0;
    for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        seen |= e->mask;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    EXPECT_TRUE(seen & IN_CLOSE_NOWRITE);
    EXPECT_FALSE(seen & (IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB));

    struct stat after = {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);

    const int other = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(::pwrite(other, "CHANGED", 7, 0), 7);
    char back[7];
    EXPECT_EQ(::pread(other, back, 7, 0), 7);
    ::close(other);
    EXPECT_EQ(std::string(back, 7), "CHANGED");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.GxtBytes->data()), content.size()),
              content);
}

}  // namespace
}  // namespace quorvel
