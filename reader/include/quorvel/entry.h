// One entry of a table: its key record and its text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

struct Entry {
    std::uint32_t textOffset = 0;  // relative to the table's text area
    std::uint32_t key = 0;
    std::string_view text;  // without its terminating zero; a view into the bytes it was read from
};

}  // namespace quorvel
