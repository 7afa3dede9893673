// The GXT reader's public interface: the loaded file, its table directory, one table's entries,
// and the run-time pieces they stand on (checked reads, I/O errors, text conversion, key text).
// Standard library only: the viewer, the dump tool, the tests, the benchmark and the fuzzer all
// link this same code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// ---------------------------------------------------------------------------------------------
// Errors that end a command. The reader never reports bad data with them (it uses the window's
// "show a message"); they come from the run time: a read past the buffer, or a failed file access.

class RunTimeError : public std::exception {
public:
    explicit RunTimeError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// A checked read past the end of the loaded bytes.
class RangeError : public RunTimeError {
public:
    RangeError() : RunTimeError("Range check error") {}
};

// A failed open, size query, read or close. code() is the error's number: one of the run time's
// own (2, 4, 5, 100, ...) with its text, or the system's, shown as "I/O error n".
class IoError : public RunTimeError {
public:
    explicit IoError(int code);
    IoError(int code, std::string text) : RunTimeError(std::move(text)), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// I/O error numbers of our own, from 100 up.
inline constexpr int kIoReadBeyondEnd = 100;
inline constexpr int kIoDiskFull = 101;
inline constexpr int kIoInvalidNumericInput = 106;

// The text shown for an I/O error number: "File not found", ..., "I/O error 13".
std::string ioErrorText(int code);

// Maps an errno value to the number the user is shown (ENOENT -> 2, EMFILE/ENFILE -> 4,
// EACCES/EPERM -> 5, anything else unchanged).
int ioErrorCodeFromErrno(int err) noexcept;

// The I/O error for an errno value: the mapped ones with their texts, any other n as
// "I/O error n", also where n happens to equal one of the run time's own numbers (EIO is 5).
IoError ioErrorFromErrno(int err);

// The error box's wording of an error text: a full stop is appended when the last character's
// code is above 46 ("Range check error" -> "Range check error.", "a." stays "a.").
std::string withFullStop(std::string_view text);

// ---------------------------------------------------------------------------------------------
// The loaded bytes. Shared, so that rows viewing texts in them can outlive a later load.

class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t size);  // contents are left unset until filled
    const unsigned char* data() const noexcept { return data_.get(); }
    unsigned char* data() noexcept { return data_.get(); }
    std::size_t size() const noexcept { return size_; }

private:
    std::unique_ptr<unsigned char[]> data_;
    std::size_t size_;
};

using SharedBytes = std::shared_ptr<const ByteBuffer>;

// True when the path names something that exists and is not a folder; false for an empty name.
bool FileExists(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Text conversion and key text.

// Each 8-bit character's Unicode code point in the fixed 8-bit code page the reader uses
// (Windows-1252; its five unassigned bytes map to the C1 controls of the same value).
extern const std::array<char16_t, 256> kWindows1252;

// The same code page as UTF-8: each byte's encoding, 1 to 3 bytes long.
struct Utf8Char {
    unsigned char length;
    char bytes[3];
};
extern const std::array<Utf8Char, 256> kWindows1252Utf8;

// Converts 8-bit text as a whole to UTF-8.
std::string windows1252ToUtf8(std::string_view text);

// Writes a key as exactly eight upper-case hexadecimal digits (no terminator).
void writeKeyText(std::uint32_t key, char* out) noexcept;

// The run time's IntToHex: value in upper-case hex, zero-padded on the left to `digits`.
std::string IntToHex(std::uint32_t value, int digits);

// ---------------------------------------------------------------------------------------------
// The window interface: the reader's only way out. The viewer, the dump tool, the tests, the
// benchmark and the fuzzer each implement it.

class Window {
public:
    virtual ~Window() = default;
    virtual void clearTableList() = 0;
    // A table's display name, as UTF-8.
    virtual void appendTableName(std::string_view name) = 0;
    // One grid row: the entry's key and its raw 8-bit text, a view into `bytes`. The key text is
    // writeKeyText(key); the value text is the text converted (kWindows1252 / kWindows1252Utf8).
    // Keep `bytes` for as long as the view is kept.
    virtual void appendRow(std::uint32_t key, std::string_view text, const SharedBytes& bytes) = 0;
    virtual void showMessage(std::string_view text) = 0;
};

// ---------------------------------------------------------------------------------------------
// Records and state.

struct TData {
    std::uint32_t TextOffset = 0;  // relative to the table's text area
    std::uint32_t Key = 0;
    std::string_view Text;  // without its terminating zero; a view into TCat::EntriesBytes
};

struct TCat {
    std::array<char, 8> Name{};  // raw copy of the directory record's name field
    std::uint32_t Offset = 0;    // the table block's position in the file
    std::vector<TData> Entries;  // empty until the table is shown
    SharedBytes EntriesBytes;    // the bytes that Entries' texts view, kept alive with them
};

// The reading subsystem's state, owned by the program from start-up to shut-down.
namespace detail {
class TextEnds;
}

class GxtState {
public:
    GxtState();
    GxtState(const GxtState&) = delete;
    GxtState& operator=(const GxtState&) = delete;
    ~GxtState();  // releases GxtBytes, then Cats, then GxtFileName

    // The bytes of the file read last; never null (empty before any load).
    SharedBytes GxtBytes = std::make_shared<const ByteBuffer>(0);
    std::vector<TCat> Cats;
    std::string GxtFileName;  // full path of the name confirmed last; empty until then

    // Reads the file named by GxtFileName whole into GxtBytes. Throws IoError; when the read
    // itself fails GxtBytes already holds a buffer of the file's size.
    void ReadGxtFile();

    // Checks the header, rebuilds Cats from the table directory and fills the table list.
    // Bad data is reported through window.showMessage; a record past the end throws RangeError.
    void ReadCats(Window& window);

    // Reads the table at list position i and appends its rows to the grid. Returns true when it
    // finished, false when it stopped with a message (bad position or size, reported through
    // window.showMessage); a read past the end throws RangeError with the rows before it already
    // appended.
    bool ReadCatEntries(std::int64_t i, Window& window);

    // How many bytes the text search has looked at since construction: a measure of work
    // that stays linear in the table's size, whatever the key records point at.
    std::uint64_t textBytesScanned() const noexcept { return textBytesScanned_; }

private:
    std::uint64_t textBytesScanned_ = 0;
    // What the text search has learnt of the loaded bytes, shared by every table read from them,
    // so that reading all tables of a file costs no more than the file and the rows.
    std::unique_ptr<detail::TextEnds> textEnds_;
    std::weak_ptr<const ByteBuffer> textEndsBytes_;
};

}  // namespace quorvel
