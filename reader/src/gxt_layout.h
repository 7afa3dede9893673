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

// The layouts whose entries are keyed by names (named, bare, lettered) share one table block:
// "TKEY" at T, or an 8-byte table name at T and "TKEY" at T + 8; then K; then K bytes of key
// records; then "TDAT" and a size nothing examines; then the texts. The offset check asks for
// the tag and K: 8 bytes, 16 after a table name.
inline constexpr std::uint64_t kNamedBlockCheckSize = 8;
inline constexpr std::uint64_t kBlockNameSize = 8;
inline constexpr std::uint32_t kTdatTag = 0x54414454;  // the bytes "TDAT"
inline constexpr std::uint64_t kTdatLead = 8;          // the tag and the size
// A named key record: the text's offset from the text area, then an 8-byte name ending at its
// first zero byte.
inline constexpr std::uint64_t kNamedRecordSize = 12;
inline constexpr std::uint64_t kNameField = 4;
inline constexpr std::uint64_t kNameSize = 8;

// A 16-bit text's code unit, and the zero unit that ends it.
inline constexpr std::uint64_t kUnitSize = 2;

// The named layout's header: "TABL", then the directory's size S, then the directory's 12-byte
// records (the same as the hashed layout's) from byte 8.
inline constexpr std::uint32_t kTablTag = 0x4C424154;  // the bytes "TABL"
inline constexpr std::uint64_t kNamedDirectorySizeField = 4;
inline constexpr std::uint64_t kNamedDirectoryStart = 8;

// The wide layout's first 8 bytes: u16 4, u16 16, "TABL".
inline constexpr std::uint32_t kWideLead = 0x00100004;
inline constexpr std::uint64_t kWideTagField = 4;

// The bare layout's one block starts at byte 0, the lettered layout's at byte 6, after "GBL", the
// language letter and the u16 100.
inline constexpr std::uint64_t kBareBlock = 0;
inline constexpr std::uint64_t kLetteredBlock = 6;
inline constexpr std::uint64_t kLetteredMarkField = 4;
inline constexpr unsigned kLetteredMark = 100;

}  // namespace quorvel::detail
