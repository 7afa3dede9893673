/*
 * Turns two observations of the viewer into a report of their differences. The comparison goes
 * field by field, and each mismatch adds one line with the model's value first and the window's
 * second. Lists and shown boxes are first flattened into quoted text, so that one streaming helper
 * can print every kind of field.
 */
#include "observed.h"

#include <sstream>

namespace quorvel::model {

namespace {

const char* kindName(Shown::Kind kind) {
    switch (kind) {
        case Shown::Kind::Dialog:
            return "open dialog";
        case Shown::Kind::Message:
            return "message";
        case Shown::Kind::Error:
            return "error";
        case Shown::Kind::About:
            return "about box";
        case Shown::Kind::Exit:
            return "exit";
        case Shown::Kind::StandardError:
            return "standard error";
        case Shown::Kind::NamesDialog:
            return "names dialog";
        case Shown::Kind::CharactersDialog:
            return "characters dialog";
    }
    return "?";
}

// Quotes inside an item are not escaped: the items a and b give ["a", "b"], and no items give [].
std::string list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i ? ", \"" : "\"") + items[i] + '"';
    }
    return out + ']';
}

// Builds one string per box, then hands them to the overload above for the brackets and quotes.
std::string list(const std::vector<Shown>& items) {
    std::vector<std::string> texts;
    for (const Shown& s : items) {
        texts.push_back(std::string(kindName(s.kind)) + ": " + s.text + " | status: " + s.status);
    }
    return list(texts);
}

}  // namespace

// Observed has no comparison of its own, so a field added to it goes unchecked until it gets a
// test here.
std::string difference(const Observed& e, const Observed& a) {
    std::ostringstream out;
    const auto field = [&](const char* name, const auto& expected, const auto& actual) {
        out << name << ": model " << expected << ", window " << actual << '\n';
    };
    if (e.fileName != a.fileName) {
        field("file name", '"' + e.fileName + '"', '"' + a.fileName + '"');
    }
    if (e.bytes != a.bytes) {
        // Only sizes are printed, so two equal numbers mean the contents differ.
        field("loaded bytes (size)", e.bytes.size(), a.bytes.size());
    }
    if (e.names != a.names) {
        field("list", list(e.names), list(a.names));
    }
    if (e.chosen != a.chosen) {
        field("chosen item", e.chosen, a.chosen);
    }
    if (e.rows != a.rows) {
        field("grid", list(e.rows), list(a.rows));
    }
    if (e.columns != a.columns) {
        field("grid's columns", list(e.columns), list(a.columns));
    }
    if (e.rowNames != a.rowNames) {
        field("grid's key names", list(e.rowNames), list(a.rowNames));
    }
    if (e.status != a.status) {
        field("status line", '"' + e.status + '"', '"' + a.status + '"');
    }
    if (e.layout != a.layout) {
        field("layout part", '"' + e.layout + '"', '"' + a.layout + '"');
    }
    // Compares kind, text and status of each box, in the order shown.
    if (e.shown != a.shown) {
        field("shown", list(e.shown), list(a.shown));
    }
    if (e.visible != a.visible) {
        // The stream prints a bool as 1 or 0.
        field("window visible", e.visible, a.visible);
    }
    if (e.current != a.current) {
        field("grid's current row", e.current, a.current);
    }
    if (e.findBar != a.findBar) {
        field("find bar", e.findBar, a.findBar);
    }
    if (e.clipboard != a.clipboard) {
        field("clipboard", '"' + e.clipboard + '"', '"' + a.clipboard + '"');
    }
    return out.str();
}

}  // namespace quorvel::model
