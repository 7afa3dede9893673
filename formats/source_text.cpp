// The source text's writing pieces and its reader. Each line is looked at once, each byte of it
// a bounded number of times, so that reading costs time in proportion to the input whatever it
// holds (long lines, comments that never end, a million labels).
#include "quorvel/source_text.h"

#include <algorithm>

#include "quorvel/gxt.h"

namespace quorvel::formats {

namespace {

constexpr std::string_view kMain = "MAIN";

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

bool isHexDigit(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool looksLikeKey(std::string_view label) noexcept {
    return label.size() == 8 && std::all_of(label.begin(), label.end(), isHexDigit);
}

std::uint32_t hexValue(std::string_view digits) noexcept {
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

// A name or a table's name between the brackets: whatever would end the label or the line, and
// the backslash, escaped. Blanks stay: nothing inside the brackets is stripped.
void appendLabelPiece(std::string& out, std::string_view piece) {
    for (const char c : piece) {
        switch (c) {
            case '\\':
            case ']':
            case ':':
            case '{':
            case '}':
                out += '\\';
                out += c;
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
}

// One line of a text (no line feed in it): empty as \&; a blank at either end, and a '[' at the
// start (it would make a label line), escaped, as are the backslash, the braces and the CR.
void appendTextLine(std::string& out, std::string_view line) {
    if (line.empty()) {
        out += "\\&\n";
        return;
    }
    const std::size_t last = line.size() - 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool edge = i == 0 || i == last;
        if (edge && c == ' ') {
            out += "\\s";
        } else if (edge && c == '\t') {
            out += "\\t";
        } else if (i == 0 && c == '[') {
            out += "\\[";
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    out += '\n';
}

}  // namespace

std::string sourceHeaderLine(std::optional<std::string_view> file) {
    std::string line = "{ ";
    if (!file) {
        line += "standard input";
    } else {
        for (const char c : *file) {
            const auto u = static_cast<unsigned char>(c);
            line += (u < 0x20 || u == 0x7F || c == '{' || c == '}') ? '?' : c;
        }
    }
    line += " }\n";
    return line;
}

std::string sourceKeyLabel(std::uint32_t key) {
    std::string label(8, '0');
    writeKeyText(key, label.data());
    return label;
}

std::string sourceNameLabel(std::string_view name) {
    std::string label = looksLikeKey(name) ? "\\&" : "";
    appendLabelPiece(label, name);
    return label;
}

bool isSourceLabelName(std::string_view name) {
    return !name.empty() && name.size() <= 8 && name.find(" / ") == std::string_view::npos;
}

std::string sourceTableSuffix(std::optional<std::string_view> table) {
    if (!table || *table == kMain) {
        return {};
    }
    std::string suffix = ":";
    appendLabelPiece(suffix, *table);
    return suffix;
}

bool isSourceComment(std::string_view comment) {
    return comment.find_first_of("{}\r\n") == std::string_view::npos;
}

void appendSourceEntry(std::string& out, std::string_view label, std::string_view tableSuffix,
                       std::string_view comment, std::string_view text) {
    out += "\n[";
    out += label;
    out += tableSuffix;
    out += ']';
    if (!comment.empty()) {
        out += " { ";
        out += comment;
        out += " }";
    }
    out += '\n';
    if (text.empty()) {
        return;
    }
    for (;;) {
        const std::size_t end = text.find('\n');
        appendTextLine(out, text.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading.

namespace {

class SourceReader {
public:
    explicit SourceReader(std::string_view bytes) : bytes_(bytes) {}

    SourceRead read() {
        std::size_t at = 0;
        while (at < bytes_.size() && !result_.refusal) {
            std::size_t end = bytes_.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? bytes_.size() : end + 1;
            if (end == std::string_view::npos) {
                end = bytes_.size();
            }
            std::string_view line = bytes_.substr(at, end - at);
            ++lineNumber_;
            if (!line.empty() && line.back() == '\r' && end < bytes_.size()) {
                line.remove_suffix(1);  // CR LF ends a line as LF does
            }
            readLine(line);
            at = next;
        }
        if (!result_.refusal) {
            finishEntry();  // its text is whole: a comment is no part of it
            if (inComment_) {
                refuse(commentLine_, "a comment that is never closed with }");
            }
        }
        return std::move(result_);
    }

private:
    void refuse(std::size_t line, std::string message) {
        if (!result_.refusal) {
            result_.refusal = SourceRefusal{line, std::move(message)};
        }
    }

    void readLine(std::string_view line) {
        if (line.find('\r') != std::string_view::npos) {
            return refuse(lineNumber_, "a carriage return inside a line (write \\r)");
        }
        std::size_t at = 0;
        if (inComment_) {
            const std::size_t close = line.find('}');
            if (close == std::string_view::npos) {
                return;
            }
            inComment_ = false;
            return restOfLine(line, close + 1, "text after a comment's }");
        }
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            textEnded_ = entry_.has_value();
            return;
        }
        switch (line[at]) {
            case '{':
                return restOfLine(line, at, "text after a comment's }");
            case '[':
                return labelLine(line, at + 1);
            default:
                return textLine(line.substr(at));
        }
    }

    // What may follow a label or a comment on its line: blanks and comments. A comment left open
    // goes on over the next lines.
    void restOfLine(std::string_view line, std::size_t at, const char* otherwise) {
        while (at < line.size()) {
            const char c = line[at];
            if (isBlank(c)) {
                ++at;
            } else if (c == '{') {
                const std::size_t close = line.find('}', at + 1);
                if (close == std::string_view::npos) {
                    inComment_ = true;
                    commentLine_ = lineNumber_;
                    return;
                }
                at = close + 1;
            } else {
                return refuse(lineNumber_, otherwise);
            }
        }
    }

    // Unescapes line[at...] into out up to the first of `stops` (not escaped), or the line's end;
    // returns where it stopped, or nothing after a refusal. `escaped` tells whether an escape was
    // met.
    std::optional<std::size_t> unescape(std::string_view line, std::size_t at,
                                        std::string_view stops, std::string& out, bool& escaped) {
        for (; at < line.size(); ++at) {
            const char c = line[at];
            if (stops.find(c) != std::string_view::npos) {
                return at;
            }
            if (c == '{') {
                refuse(lineNumber_, "a { that starts no comment (write \\{)");
                return std::nullopt;
            }
            if (c == '}') {
                refuse(lineNumber_, "a } that ends no comment (write \\})");
                return std::nullopt;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++at == line.size()) {
                refuse(lineNumber_, "a \\ at the end of the line");
                return std::nullopt;
            }
            escaped = true;
            const char e = line[at];
            switch (e) {
                case '\\':
                case '[':
                case ']':
                case '{':
                case '}':
                case ':':
                    out += e;
                    break;
                case 's':
                    out += ' ';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case '&':
                    break;
                default:
                    refuse(lineNumber_, "a bad escape \\" + std::string(1, e) +
                                            " (escapes: \\\\ \\[ \\] \\{ \\} \\: \\s \\t \\r \\n "
                                            "\\&)");
                    return std::nullopt;
            }
        }
        return at;
    }

    // A line whose first non-blank character is '['; `at` is just after it.
    void labelLine(std::string_view line, std::size_t at) {
        finishEntry();
        SourceRow row;
        row.line = lineNumber_;
        bool escaped = false;
        std::string label;
        auto stop = unescape(line, at, ":]", label, escaped);
        if (!stop) {
            return;
        }
        if (*stop < line.size() && line[*stop] == ':') {
            bool ignored = false;
            stop = unescape(line, *stop + 1, "]", row.table, ignored);
            if (!stop) {
                return;
            }
        } else {
            row.table = kMain;
        }
        if (*stop == line.size()) {
            return refuse(lineNumber_, "a label without its closing ]");
        }
        if (label.empty()) {
            return refuse(lineNumber_, "an empty label");
        }
        if (!escaped && looksLikeKey(label)) {
            row.key = hexValue(label);
        } else {
            row.name = std::move(label);
        }
        entry_ = std::move(row);
        textEnded_ = false;
        textLines_ = 0;
        restOfLine(line, *stop + 1, "text after the label's ]");
    }

    // A line of a text, without its leading blanks.
    void textLine(std::string_view line) {
        if (!entry_) {
            return refuse(lineNumber_, "text before the first label");
        }
        if (textEnded_) {
            return refuse(lineNumber_,
                          "text after the blank line that ends the entry's text (an empty "
                          "line of a text is written \\&)");
        }
        while (isBlank(line.back())) {  // the line holds a non-blank character
            line.remove_suffix(1);
        }
        if (textLines_++ > 0) {
            entry_->text += '\n';
        }
        bool escaped = false;
        unescape(line, 0, {}, entry_->text, escaped);
    }

    void finishEntry() {
        if (entry_) {
            result_.rows.push_back(std::move(*entry_));
            entry_.reset();
        }
    }

    std::string_view bytes_;
    SourceRead result_;
    std::size_t lineNumber_ = 0;
    std::optional<SourceRow> entry_;  // the entry whose text is being read
    std::size_t textLines_ = 0;       // the lines its text has so far
    bool textEnded_ = false;          // a blank line came after its label
    bool inComment_ = false;
    std::size_t commentLine_ = 0;  // where the open comment started
};

}  // namespace

SourceRead readSource(std::string_view bytes) {
    return SourceReader(bytes).read();
}

}  // namespace quorvel::formats
