// Positions and widths of the GXT layout, each named once. Every position is a byte offset from
// the start of the file unless its name says what it is relative to.
#pragma once

#include <cstdint>

namespace quorvel::detail {

// The header: two fields nothing examines, then the table directory's size S.
inline constexpr std::uint64_t kHeaderSize = 12;
inline constexpr std::uint64_t kDirectorySizeField = 8;
// The header check asks for S + 8 bytes, not 12 + S: the last directory record may still run
// past the end, and reading it raises the range error.
inline constexpr std::uint64_t kDirectoryCheckExtra = 8;

// A directory record: an 8-byte name, then the table block's position.
inline constexpr std::uint64_t kDirectoryRecordSize = 12;
inline constexpr std::uint64_t kTableOffsetField = 8;

// A table block has one of two forms: the tagged form starts with the tag "TKEY", the untagged
// form with 12 bytes whose first four are anything else; the key-block size field follows. The
// offset check asks for 12 bytes whichever form the block has.
inline constexpr std::uint32_t kTkeyTag = 0x59454B54;  // the bytes "TKEY"
inline constexpr std::uint64_t kTaggedBlockLead = 4;
inline constexpr std::uint64_t kUntaggedBlockLead = 12;
inline constexpr std::uint64_t kBlockCheckSize = 12;
inline constexpr std::uint64_t kKeyBlockSizeField = 4;

// A key record: the text's offset from the text area, then the key.
inline constexpr std::uint64_t kKeyRecordSize = 8;
inline constexpr std::uint64_t kKeyField = 4;

// Between the last key record and the text area: 8 bytes nothing examines.
inline constexpr std::uint64_t kTextAreaGap = 8;

}  // namespace quorvel::detail
