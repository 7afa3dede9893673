// One entry of a table: its key record. Its text is not kept here but read on demand from the
// bytes the table was read from (EntryArray::text): a table may hold millions of entries, and
// what the viewer keeps of a table shown is these eight bytes an entry beside the file.
#pragma once

#include <cstdint>

namespace quorvel {

struct Entry {
    std::uint32_t textOffset = 0;  // relative to the table's text area
    // A hash; for an entry keyed by a name, the name's hash (keyOfName), the name itself lying
    // in its key record.
    std::uint32_t key = 0;
};
static_assert(sizeof(Entry) == 8);

}  // namespace quorvel
