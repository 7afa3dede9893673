#include "quorvel/layout_part.h"

namespace quorvel {

std::string layoutPartText(std::optional<Layout> layout) {
    if (!layout) {
        return {};
    }
    // The layout as the dump tool's --info names it, so that the window and the tool agree.
    std::string text(layoutName(*layout));
    text +=
        textWidthOf(*layout) == TextWidth::Bits16 ? " \u00b7 16-bit texts" : " \u00b7 8-bit texts";
    return text;
}

}  // namespace quorvel
