// One entry of a table: its key record and its text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

struct Entry {
    std::uint32_t textOffset = 0;  // relative to the table's text area
    // A hash; for an entry keyed by a name, the name's hash (keyOfName), the name itself lying
    // in its key record.
    std::uint32_t key = 0;
    // Without its terminating zero byte (8-bit) or zero unit (16-bit: the code units' bytes); a
    // view into the bytes it was read from.
    std::string_view text;
};

}  // namespace quorvel
