// The reading state: the loaded file, its table directory and the entries of the tables shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/bytes.h"
#include "quorvel/window.h"

namespace quorvel {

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

namespace detail {
class TextSearch;
struct StateAccess;
}  // namespace detail

// Owned by the program from start-up to shut-down.
class GxtState {
public:
    GxtState();
    GxtState(const GxtState&) = delete;
    GxtState& operator=(const GxtState&) = delete;
    ~GxtState();

    // Members are destroyed last to first: the bytes go first, then the tables, then the name.
    std::string GxtFileName;  // full path of the name confirmed last; empty until then
    std::vector<TCat> Cats;
    // The bytes of the file read last; never null (empty before any load).
    SharedBytes GxtBytes = std::make_shared<const ByteBuffer>(0);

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

    // Lets go of table i's entries (and of the bytes they view); nothing happens for a position
    // outside Cats.
    void ReleaseEntries(std::int64_t i) noexcept;

private:
    friend struct detail::StateAccess;

    // What the text search has learnt of the loaded bytes, shared by every table read from
    // them, so that reading all tables of a file costs no more than the file and the rows.
    std::unique_ptr<detail::TextSearch> textSearch_;
};

}  // namespace quorvel
