// The translators' source text: a file's rows as sections, a label line [KEY] or [KEY:TABLE] and
// the text on the lines below it, with { ... } comments. Both directions live here, text only:
// the pieces the dump tool's writer puts together (quorvel/row_formats.h, Format::Source), and
// the reader that a program building a file from a source text calls with the bytes it read.
//
// The rules, in short (the manual page quorvel-dump(1), SOURCE TEXT, is their reference):
// - A label line is '[', the label, optionally ':' and the table, then ']'; blanks may stand
//   before it, blanks and comments after it. Without a table the entry is in MAIN. A label of
//   exactly eight hexadecimal digits, written without an escape, is a key; any other label is a
//   name (a name that looks like a key is written with \& in front).
// - The text is the lines below the label, joined by line feeds, up to a blank line or the next
//   label; blanks at the start and the end of a line are not part of it. None at all is the
//   empty text. A text's empty line is written \&.
// - Escapes, in labels and texts alike: \\ \[ \] \{ \} \: and \s (a space), \t (a tab),
//   \r (a carriage return), \n (a line feed), \& (nothing).
// - A comment runs from '{' to the next '}', over lines if need be; it stands on lines of its
//   own or after a label's ']', and is no part of any text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formats {

// ---------------------------------------------------------------------------------------------
// Writing. Every piece is UTF-8 in and out.

// The first line of a source text: a comment naming the file it was read from (`file` as the
// user gave it; nothing for standard input). Bytes that could end the comment or the line, or
// are not printable ASCII below 0x80, are written '?': the line is a comment, never read back.
std::string sourceHeaderLine(std::optional<std::string_view> file);

// A key's label: its eight upper-case hexadecimal digits.
std::string sourceKeyLabel(std::uint32_t key);
// A name's label (name not empty): the name escaped, with \& in front when it would otherwise
// read as a key.
std::string sourceNameLabel(std::string_view name);
// Whether a name from a names list is written as the label: the key's one name (two names of a
// key come joined by " / "), of one to eight bytes, as a name of the file is.
bool isSourceLabelName(std::string_view name);

// What a label needs of its table: nothing in MAIN (or with no table), else ':' and the table's
// name escaped.
std::string sourceTableSuffix(std::optional<std::string_view> table);

// One entry's lines: a blank line, the label line (label and suffix as made above, `comment` a
// comment's inside after the ']' when not empty) and the text's lines, each ended by a line feed.
// The blank line comes first so that the source text never ends with one.
void appendSourceEntry(std::string& out, std::string_view label, std::string_view tableSuffix,
                       std::string_view comment, std::string_view text);
// Whether `comment` can stand in a comment as it is: it holds no brace and no line break.
bool isSourceComment(std::string_view comment);

// ---------------------------------------------------------------------------------------------
// Reading.

// One entry read back.
struct SourceRow {
    std::size_t line = 0;  // the label's line, from 1
    std::string table;     // "MAIN" when the label names none
    // The label: a key (eight hexadecimal digits), or else a name.
    std::optional<std::uint32_t> key;
    std::string name;
    std::string text;
};

// Why a source text cannot be read, and the line (from 1) where that was seen.
struct SourceRefusal {
    std::size_t line = 0;
    std::string message;
};

struct SourceRead {
    std::vector<SourceRow> rows;  // the entries in the order written
    std::optional<SourceRefusal> refusal;
};

// Reads a whole source text. Lines end with LF or CR LF; the last may end without one. Reading
// stops at the first thing wrong, which `refusal` holds with its line; the rows whose text was
// whole by then are kept. Its cost is linear in the input's size.
SourceRead readSource(std::string_view bytes);

}  // namespace quorvel::formats
