// One entry of a table: its key record and its text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

struct TData {
    std::uint32_t TextOffset = 0;  // relative to the table's text area
    std::uint32_t Key = 0;
    std::string_view Text;  // without its terminating zero; a view into the bytes it was read from
};

}  // namespace quorvel
