// Reading a file whole into memory, and the I/O errors on the way.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "quorvel/gxt.h"
#ifndef _WIN32
#include "unprivileged.h"
#endif

namespace quorvel {
namespace {

namespace fs = std::filesystem;

int processId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return ::getpid();
#endif
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorvel-file-test-" + std::to_string(processId()) + "-" +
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
    state.fileName = write("big.gxt", content);
    state.readGxtFile();
    ASSERT_EQ(state.loadedBytes->size(), content.size());
    EXPECT_EQ(0, std::memcmp(state.loadedBytes->data(), content.data(), content.size()));

    state.fileName = write("empty.gxt", "");
    state.readGxtFile();
    EXPECT_EQ(state.loadedBytes->size(), 0u);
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
    state.fileName = write("a.gxt", "earlier");
    state.readGxtFile();
    const SharedBytes before = state.loadedBytes;

    state.fileName = (dir_ / "missing.gxt").string();
    EXPECT_EQ(readCode(state), 2);
    state.fileName = (dir_ / "missing-folder" / "a.gxt").string();
#ifdef _WIN32
    EXPECT_EQ(readCode(state), 3);  // ERROR_PATH_NOT_FOUND, Windows' own number for it
#else
    EXPECT_EQ(readCode(state), 2);
#endif
    state.fileName = dir_.string();
#ifdef _WIN32
    EXPECT_EQ(readCode(state), 5);  // Windows does not open a folder as a file
#else
    EXPECT_EQ(readCode(state), EISDIR);
#endif
    EXPECT_EQ(state.loadedBytes, before);

    try {
        state.fileName = (dir_ / "missing.gxt").string();
        state.readGxtFile();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

#ifdef _WIN32

// Windows' error codes are the I/O errors' numbers as they are: the run time's texts for 2, 4
// and 5 only, so that a code that happens to be one of the run time's own (100: Read beyond end
// of file) is not taken for it.
TEST(WindowsErrors, CodesAreTheIoErrorNumbers) {
    const std::pair<unsigned long, const char*> cases[] = {
        {2, "File not found"},     {3, "I/O error 3"},   {4, "Too many open files"},
        {5, "File access denied"}, {32, "I/O error 32"}, {100, "I/O error 100"},
        {1113, "I/O error 1113"},
    };
    for (const auto& [code, text] : cases) {
        const IoError e = ioErrorFromWindows(code);
        EXPECT_EQ(e.code(), static_cast<int>(code));
        EXPECT_STREQ(e.what(), text);
    }
}

// A path of a UTF-8 name.
std::filesystem::path utf8Path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// A handle of another program's on the file: its access and the sharing it allows.
HANDLE holdOpen(const std::string& path, DWORD access, DWORD share) {
    const std::wstring wide = utf8Path(path).wstring();
    return ::CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

// The file is opened for reading only and shares everything: a program that holds it open for
// writing and deleting does not stop the load, and one that shares nothing makes it fail with
// the sharing violation, I/O error 32, the loaded bytes left as they were.
TEST_F(FileTest, SharingWithOtherPrograms) {
    const std::string path = write("held.gxt", "GXT bytes");
    GxtState state;
    state.fileName = path;
    {
        const HANDLE writer = holdOpen(path, GENERIC_READ | GENERIC_WRITE | DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        EXPECT_EQ(readCode(state), 0);
        ::CloseHandle(writer);
    }
    ASSERT_EQ(state.loadedBytes->size(), 9u);
    const SharedBytes before = state.loadedBytes;

    const HANDLE exclusive = holdOpen(path, GENERIC_READ, 0);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    try {
        state.readGxtFile();
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 32);
        EXPECT_STREQ(e.what(), "I/O error 32");
    }
    EXPECT_EQ(state.loadedBytes, before);
    ::CloseHandle(exclusive);

    // Loaded, the file is not held: another program may have it to itself.
    const HANDLE after = holdOpen(path, GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    ::CloseHandle(after);
}

// Names are UTF-8 and may hold any character, beyond the ANSI code page too.
TEST_F(FileTest, AnyUnicodeName) {
    const std::string names[] = {"caf\xC3\xA9.gxt", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.gxt",
                                 "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.gxt",
                                 "\xF0\x9F\x98\x80 emoji.gxt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir_.string() + "\\" + name;  // the folder's name is ASCII
        std::ofstream(utf8Path(path), std::ios::binary) << name;
        EXPECT_TRUE(FileExists(path));
        GxtState state;
        state.fileName = path;
        ASSERT_EQ(readCode(state), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.loadedBytes->data()),
                              state.loadedBytes->size()),
                  name);
    }
    GxtState state;
    state.fileName = dir_.string() + "\\bad\xFF.gxt";  // no UTF-8: names no file
    EXPECT_FALSE(FileExists(state.fileName));
    EXPECT_EQ(readCode(state), 1113);  // ERROR_NO_UNICODE_TRANSLATION
}

// A pipe is read to its end, across the growth from small blocks to large ones, byte for byte,
// Ctrl-Z and CR LF bytes included.
TEST_F(FileTest, PipesReadToTheirEnd) {
    std::string content;
    for (int i = 0; i < 5'000'000; ++i) {
        content.push_back(static_cast<char>(i * 7 + i / 251));
    }
    content += "\x1A\r\n\x1A";
    for (const std::string& bytes : {content, std::string()}) {
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
        std::thread writer([writeEnd, &bytes] {
            std::size_t done = 0;
            for (std::size_t piece = 1; done < bytes.size(); piece = piece * 3 % 200'003 + 1) {
                DWORD n = 0;
                const auto size = static_cast<DWORD>(std::min(piece, bytes.size() - done));
                if (!::WriteFile(writeEnd, bytes.data() + done, size, &n, nullptr)) {
                    break;
                }
                done += n;
            }
            ::CloseHandle(writeEnd);
        });
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY);
        ASSERT_GE(fd, 0);
        GxtState state;
        state.readGxtToEnd(fd);
        writer.join();
        ::_close(fd);
        ASSERT_EQ(state.loadedBytes->size(), bytes.size());
        EXPECT_EQ(0, std::memcmp(state.loadedBytes->data(), bytes.data(), bytes.size()));
    }
}

#else

TEST_F(FileTest, UnreadableFileIsAccessDenied) {
    if (!testing::runsUnprivileged()) {
        return;
    }
    GxtState state;
    state.fileName = write("locked", "secret");
    fs::permissions(state.fileName, fs::perms::none);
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
        ASSERT_EQ(state.loadedBytes->size(), bytes.size());
        EXPECT_EQ(0, std::memcmp(state.loadedBytes->data(), bytes.data(), bytes.size()));
    }

    const std::string fifo = (dir_ / "named.gxt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    GxtState state;
    state.fileName = fifo;
    std::thread writer([&] { feed(::open(fifo.c_str(), O_WRONLY), content); });
    state.readGxtToEnd();  // waits for the writer
    writer.join();
    ASSERT_EQ(state.loadedBytes->size(), content.size());
    EXPECT_EQ(0, std::memcmp(state.loadedBytes->data(), content.data(), content.size()));

    state.readGxtFile();  // no writer: the open does not wait, and nothing is read
    EXPECT_EQ(state.loadedBytes->size(), 0u);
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
        state.fileName = path;
        EXPECT_EQ(readCode(state), kIoReadBeyondEnd);
        ASSERT_EQ(state.loadedBytes->size(), static_cast<std::size_t>(st.st_size));
        EXPECT_EQ(state.loadedBytes->data()[st.st_size - 1], 0);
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
    state.fileName = path;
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
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.loadedBytes->data()), content.size()),
              content);
}

#endif

}  // namespace
}  // namespace quorvel
