// quorvel-build --like FILE: a source built as FILE is built. The layout, the header's bytes, the
// order of the tables and of their blocks, each block's lead, the raw name fields and the raw
// bytes of every text whose shown text the source leaves as it is come from FILE's make-up (the
// reader's description of it); the conventions that leave a choice (blocks aligned or packed,
// the text area's size field, the last block's padding) are FILE's too. Where FILE follows none
// of them, the nearest is taken and said in a warning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build_model.h"
#include "quorvel/characters.h"
#include "quorvel/make_up.h"
#include "text_encoding.h"

namespace quorvel::build {

enum class Alignment { Aligned, Packed };
// What the u32 behind "TDAT" holds: the text area's size in bytes, that rounded up to a multiple
// of 4, or 0.
enum class TextAreaSize { Exact, Rounded, Zero };

struct Conventions {
    Alignment alignment = Alignment::Aligned;
    TextAreaSize textAreaSize = TextAreaSize::Exact;
    bool lastPadding = false;  // zero bytes after the last block up to a 4-byte boundary
    // Where FILE follows none of the conventions: what it does and what is written instead,
    // each a line of its own ("warning: ...").
    std::vector<std::string> warnings;
};

// The conventions FILE follows. `characters` show its table names in the warnings.
Conventions conventionsOf(const FileMakeUp& file, const Characters& characters);

// The file's bytes, built from the source as `like` is built, or nothing when a rule refused the
// source; every problem is in `problems`. `likeLabel` names FILE in the warnings about texts.
std::optional<std::string> buildLike(std::string_view source, SourceFormat format,
                                     const FileMakeUp& like, const Conventions& conventions,
                                     const Characters& characters, const CharacterWriter& writer,
                                     std::string_view likeLabel, Problems& problems);

}  // namespace quorvel::build
