// The row formats: the lines of names and key/value rows in tsv, csv or jsonl, composed straight
// into one buffer that goes to a sink (or is appended to a string) in large chunks.
// The dump tool prints with them, the viewer's Copy table writes its lines with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quorvel/characters.h"
#include "quorvel/gxt.h"

namespace quorvel::formats {

struct OutTables;

// tsv: a tab between fields, one line per record, \\ \t \n \r escaped.
// csv: RFC 4180 with a header row; a field holding a comma, a quote, CR or LF is quoted.
// jsonl: one JSON object per line.
// source: the translators' source text (quorvel/source_text.h), rows only: a label line and the
// text's lines per row; the functions of the table list and of comparisons give tsv's lines.
enum class Format { Tsv, Csv, Jsonl, Source };

// The format of that name, or nothing for an unknown name.
std::optional<Format> formatNamed(std::string_view name);
// The formats the dump tool's messages name: the row formats of every mode, as those messages
// were written before source, which prints rows only, came (its usage errors name it).
inline constexpr std::string_view kFormatNames = "tsv, csv, jsonl";

// UTF-8 text as a tsv field: a backslash, tab, line feed and carriage return written as
// \\ \t \n \r. How names appear in tsv output, and in messages.
std::string tsvField(std::string_view utf8);

// The lines and line pieces of a format. `name` is a table's display name in UTF-8.
// The header row of the given columns (csv only; empty for the other formats); keyNames adds
// the name column of rows between key and text.
std::string headerLine(Format format, bool names, bool withTable, bool keyNames = false);
// One line of the table list: the name at list position `index`.
std::string nameLine(Format format, std::size_t index, std::string_view name);
// What each row line starts with, before the key: the table's name as a field (with --all), and
// for jsonl the opening of the object. For source, what the row's label needs of its table (its
// name after a colon, nothing in MAIN), which source gives in every mode.
std::string rowPrefix(Format format, std::optional<std::string_view> tableName);

// A comparison's lines (quorvel-dump --compare). `kind` is a kind's name, `table` the table's
// display name in UTF-8.
// The header row of the compare rows (keyNames: with the name column after the key), and of
// the summary's (csv only; empty for the others).
std::string compareHeaderLine(Format format, bool keyNames = false);
std::string summaryHeaderLine(Format format);
// What each compare row line starts with, before the key: the kind and the table as fields, and
// for jsonl the opening of the object.
std::string comparePrefix(Format format, std::string_view kind, std::string_view table);
// A compare row with no key whose texts are UTF-8 (an unreadable table's row: each side's
// problem, or an empty field).
// keyNames: with the (empty) name field after the empty key.
std::string compareTextLine(Format format, std::string_view kind, std::string_view table,
                            std::string_view text, std::string_view otherText,
                            bool keyNames = false);
// One line of a summary: a kind's count, in the whole comparison (no table) or in one table.
std::string summaryLine(Format format, std::string_view kind, std::uint64_t count,
                        std::optional<std::string_view> table);

// A compare row whose key and texts are UTF-8 already, each side's text shown through its own
// characters: prefix (from comparePrefix), the key's text (eight hexadecimal digits, or an
// entry's name) as a field, with listedName that name from the names lists as the field after
// it, then the file's and the other file's texts, and the line's end.
std::string compareShownLine(Format format, std::string_view prefix, std::string_view key,
                             std::optional<std::string_view> listedName, std::string_view text,
                             std::string_view otherText);

// Where an OutputBuffer's bytes go when it is flushed: a file, a pipe, a console, as the program
// that prints them knows how to write them (this library writes nowhere itself).
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Takes all of bytes, or throws IoError.
    virtual void write(std::string_view bytes) = 0;
};

class OutputBuffer {
public:
    // capacity is the chunk size; output goes to the sink whenever the next piece would not fit.
    explicit OutputBuffer(OutputSink& sink, std::size_t capacity = std::size_t{1} << 18);
    // Output appended to a string instead of written to a file (the viewer's Copy table).
    explicit OutputBuffer(std::string& into, std::size_t capacity = std::size_t{1} << 16);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer();

    // The characters the rows' 8-bit texts are shown in (the standard table until set).
    void setCharacters(const Characters& characters);

    // The format of the lines appended from now on (tsv until set): the one place the output's
    // format is held.
    void setFormat(Format format) noexcept { format_ = format; }
    Format format() const noexcept { return format_; }

    void append(std::string_view bytes);

    // One row line: prefix (from rowPrefix), the key as eight hexadecimal digits, then the
    // 8-bit text converted to UTF-8 as a field of the format, and the line's end. In source,
    // the row's lines: the key as the label, the text's lines below it.
    void appendRow(std::string_view prefix, std::uint32_t key, std::string_view text);
    // The same with the key's name (UTF-8, possibly empty) as a field between key and text. In
    // source the name is the label where it can be one (isSourceLabelName), and is otherwise
    // given in a comment after the key's label.
    void appendNamedRow(std::string_view prefix, std::uint32_t key, std::string_view name,
                        std::string_view text);

    // One row line of any layout: the key as eight hexadecimal digits, or the entry's name
    // (8-bit, through the characters) in its place; with listedName, that name from the names
    // lists as a field between key and text, as appendNamedRow has it; then the text, 8-bit
    // through the characters or 16-bit through the units they list (Characters::unitsToUtf8). A row
    // of 8-bit text without a name is exactly appendRow's (or appendNamedRow's).
    void appendEntryRow(std::string_view prefix, std::uint32_t key,
                        std::optional<std::string_view> name, std::string_view text,
                        TextWidth width, std::optional<std::string_view> listedName = std::nullopt);

    // One compare row line: prefix (from comparePrefix), the key as eight hexadecimal digits,
    // then the file's and the other file's 8-bit texts converted to UTF-8 as fields of the
    // format (an empty field for a side without the entry), and the line's end.
    void appendCompareRow(std::string_view prefix, std::uint32_t key,
                          std::optional<std::string_view> text,
                          std::optional<std::string_view> otherText);
    // The same with the key's name (UTF-8, possibly empty) as a field after the key.
    void appendNamedCompareRow(std::string_view prefix, std::uint32_t key, std::string_view name,
                               std::optional<std::string_view> text,
                               std::optional<std::string_view> otherText);

    // Hands everything buffered to the sink (or the string). A sink that fails throws IoError;
    // the buffered bytes are dropped then, and every later flush throws the same error again.
    void flush();

private:
    // afterKey: what follows the key, up to the text (the separators, and a name's field).
    template <Format F>
    void appendRowAs(std::string_view prefix, std::uint32_t key, std::string_view afterKey,
                     std::string_view text);
    template <Format F>
    void appendEntryRowAs(std::string_view prefix, std::uint32_t key,
                          std::optional<std::string_view> name, std::string_view afterKey,
                          std::string_view text, TextWidth width);
    template <Format F>
    void appendCompareRowAs(std::string_view prefix, std::uint32_t key, std::string_view afterKey,
                            std::string_view text, std::string_view otherText);
    // What follows the key in a row with a name: the name's field between the separators.
    std::string_view namedAfterKey(std::string_view name);
    // Writes the prefix, the key and what follows it into room for `room` more bytes after
    // them; returns where the first field starts.
    char* startRow(std::string_view prefix, std::uint32_t key, std::string_view afterKey,
                   std::size_t room);
    // Converts an 8-bit text into a field of format F at out, where room was reserved for the
    // field's first piece and quotes and `after` more bytes; returns the field's end, with room
    // for `after` bytes there.
    template <Format F>
    char* appendTextField(char* out, std::string_view text, std::size_t after);
    // Worst case of the conversion of n bytes, with the spare bytes of the last store.
    template <Format F>
    std::size_t convertedRoom(std::size_t n) const noexcept;
    // The same for a 16-bit text: its UTF-16LE units through the characters' listed units,
    // converted and escaped in one pass, and the room of a piece of that many units.
    template <Format F>
    char* appendUnitsField(char* out, std::string_view text, std::size_t after);
    template <Format F>
    std::size_t unitsRoom(std::size_t units) const noexcept;
    // A row in source: its label, the table's suffix (the prefix) and the text, converted.
    // A row of any layout as a source text's entry (appendEntryRow's, in source).
    void appendSourceEntryRow(std::string_view prefix, std::uint32_t key,
                              std::optional<std::string_view> name, std::string_view text,
                              TextWidth width, std::optional<std::string_view> listedName);
    void appendSourceRow(std::string_view prefix, std::string_view label, std::string_view comment,
                         std::string_view text);
    char* reserve(std::size_t n);
    void commit(char* end) noexcept { used_ = static_cast<std::size_t>(end - data_.get()); }

    OutputSink* sink_ = nullptr;
    std::string* into_ = nullptr;
    Format format_ = Format::Tsv;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> data_;
    std::shared_ptr<const OutTables> tables_;  // each byte's output under the characters
    // The characters themselves, for source: its escapes depend on where a character stands in
    // a line, so its texts are converted first and escaped after.
    std::shared_ptr<const Characters> characters_;
    std::string sourceText_;                  // a source row's converted text, kept for its room
    std::string sourceLines_;                 // and its lines
    std::string afterKey_;                    // namedAfterKey's, kept for its room
    std::optional<quorvel::IoError> failed_;  // a write failed: every later flush reports it again
};

}  // namespace quorvel::formats
