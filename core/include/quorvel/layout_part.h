// The status line's second part, at its right: which layout the tables listed were read in and
// how wide their texts are ("named · 16-bit texts"), so that a user can tell the files of the
// family apart without a text of the window's own changing. Empty until a file's tables are
// listed; it changes only when the list is made again, so a load that stops at the header keeps
// the earlier file's layout, as it keeps its tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <quorvel/layout.h>

namespace quorvel {

// What a screen reader calls the part (its text is told as its description).
inline constexpr std::string_view kLayoutPartName = "Layout";

// The part's text (UTF-8) for the layout the list was read in; empty for none.
std::string layoutPartText(std::optional<Layout> layout);

}  // namespace quorvel
