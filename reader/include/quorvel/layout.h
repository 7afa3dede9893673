// The layouts of the family the reader reads, told apart by a file's first bytes
// (docs/gxt-format.md): what the keys of their entries are and how wide their texts' characters.
#pragma once

#include <string_view>

#include "quorvel/bytes.h"

namespace quorvel {

enum class Layout {
    Hashed,    // keys are hashes, texts 8-bit: every file that is none of the others
    Wide,      // the hashed layout with 16-bit texts
    Named,     // a directory of tables whose entries are keyed by 8-byte names, 16-bit texts
    Bare,      // one table of named entries at the file's start
    Lettered,  // the same behind a language letter
};

// How the dump tool's --info and the documentation call a layout: "hashed", "wide", ...
std::string_view layoutName(Layout layout) noexcept;

// 8-bit texts are characters shown through the chosen character table; 16-bit texts are
// UTF-16LE code units, shown as what they encode.
enum class TextWidth : unsigned char { Bits8, Bits16 };

TextWidth textWidthOf(Layout layout) noexcept;

// Whether a layout's entries are keyed by names (shown as their 8-bit characters) rather than
// by hashes (shown as eight hexadecimal digits).
bool keysAreNames(Layout layout) noexcept;

// The layout a file's bytes have, as reading its directory tells it: for deciding what a file
// can be asked before its names or rows go out.
Layout layoutOf(const ByteBuffer& bytes) noexcept;

}  // namespace quorvel
