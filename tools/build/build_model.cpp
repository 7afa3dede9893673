// The names of the formats and layouts, the problems' order, and quoting in reports.
#include "build_model.h"

namespace quorvel::build {

namespace {

constexpr std::string_view kLayouts[] = {"hashed", "wide", "named", "bare", "lettered"};

}  // namespace

std::optional<SourceFormat> sourceFormatNamed(std::string_view name) {
    if (name == "tsv") {
        return SourceFormat::Tsv;
    }
    if (name == "csv") {
        return SourceFormat::Csv;
    }
    if (name == "jsonl") {
        return SourceFormat::Jsonl;
    }
    if (name == "source") {
        return SourceFormat::Source;
    }
    return std::nullopt;
}

std::optional<Layout> layoutNamed(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kLayouts); ++i) {
        if (name == kLayouts[i]) {
            return static_cast<Layout>(i);
        }
    }
    return std::nullopt;
}

std::string_view layoutName(Layout layout) noexcept {
    return kLayouts[static_cast<std::size_t>(layout)];
}

bool keyedByName(Layout layout) noexcept {
    return layout == Layout::Named || layout == Layout::Bare || layout == Layout::Lettered;
}

bool wideTexts(Layout layout) noexcept {
    return layout != Layout::Hashed;
}

bool holdsOneTable(Layout layout) noexcept {
    return layout == Layout::Bare || layout == Layout::Lettered;
}

std::string quoted(std::string_view utf8) {
    // A long field is shown by its start, cut between characters: a report stays a line.
    constexpr std::size_t kShown = 64;
    bool cut = false;
    if (utf8.size() > kShown) {
        std::size_t end = kShown;
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
            --end;
        }
        utf8 = utf8.substr(0, end);
        cut = true;
    }
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + (cut ? "\"..." : "\"");
}

}  // namespace quorvel::build
