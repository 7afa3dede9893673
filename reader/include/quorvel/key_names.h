// Keys as the hashes of entries' names: a key is, as a rule, the CRC-32 of its entry's name in
// upper case, without the final inversion (the reflected polynomial 0xEDB88320, start value
// 0xFFFFFFFF, no final exclusive-or): HELLO is key 3EBB9BC9, HELLO_1 is 111859D1.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

// The key of a name: its ASCII letters taken in upper case, every other byte as it is.
std::uint32_t keyOfName(std::string_view name) noexcept;

// Whether text can be a name that Find looks up as a key: one or more ASCII letters, digits and
// underscores.
bool isKeyName(std::string_view text) noexcept;

}  // namespace quorvel
