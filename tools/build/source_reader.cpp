// The tsv and csv sources, and the choice among the three formats.
#include "source_reader.h"

#include <quorvel/gxt.h>
#include <quorvel/source_text.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel::build {

namespace {

constexpr std::string_view kColumns = "table, key, text";
constexpr const char* kFieldNames[] = {"table", "key", "text"};

// A spreadsheet may have saved the source with a byte order mark.
std::string_view withoutByteOrderMark(std::string_view source) {
    if (source.starts_with("\xEF\xBB\xBF")) {
        source.remove_prefix(3);
    }
    return source;
}

std::string fieldCount(std::size_t fields) {
    return std::to_string(fields) + (fields == 1 ? " field" : " fields") + ", not 3 (" +
           std::string(kColumns) + ")";
}

// Takes the three fields as a row, or refuses the line. Only the first three fields of a line
// are kept; `count` is how many it has.
void handOn(std::size_t line, std::size_t count, std::vector<std::string>& fields,
            Problems& problems, const RowSink& sink) {
    if (count != 3) {
        problems.refuse(line, fieldCount(count));
        return;
    }
    sink(SourceRow{line, std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
}

// One tsv field without its escapes, into out (whose room is kept from row to row); what is
// wrong with it otherwise. The runs between backslashes are copied as they stand.
std::optional<std::string> unescapeTsv(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t at = 0;;) {
        const std::size_t slash = field.find('\\', at);
        if (slash == std::string_view::npos) {
            out.append(field.substr(at));
            return std::nullopt;
        }
        out.append(field.substr(at, slash - at));
        if (slash + 1 == field.size()) {
            return std::string("a backslash at the end of the field (write \\\\ for one)");
        }
        const char e = field[slash + 1];
        at = slash + 2;
        switch (e) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return "bad escape " + quoted(std::string("\\") + e) +
                       " (only \\\\, \\t, \\n and \\r)";
        }
    }
}

}  // namespace

void readTsv(std::string_view source, Problems& problems, const RowSink& sink) {
    source = withoutByteOrderMark(source);
    // One row for all lines: the sink keeps nothing of it, and its fields keep their room.
    SourceRow row;
    std::string* const fields[3] = {&row.table, &row.key, &row.text};
    for (std::size_t line = 1; !source.empty() && !problems.done(); ++line) {
        const std::size_t end = source.find('\n');
        std::string_view text = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        // The dump writes a carriage return as \r: one before the line feed is a line end that
        // an editor or git's autocrlf wrote, and any other is refused, not taken into a text.
        if (end != std::string_view::npos && text.ends_with('\r')) {
            text.remove_suffix(1);
        }
        if (text.find('\r') != std::string_view::npos) {
            problems.refuse(line,
                            "a carriage return that is not written \\r, nor before a line feed");
            continue;
        }
        const std::size_t count =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
        if (count != 3) {
            problems.refuse(line, fieldCount(count));
            continue;
        }
        bool bad = false;
        for (std::size_t index = 0, at = 0; index < 3 && !bad; ++index) {
            const std::size_t tab = text.find('\t', at);
            const std::string_view raw =
                text.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
            if (const auto wrong = unescapeTsv(raw, *fields[index])) {
                problems.refuse(line, std::string(kFieldNames[index]) + ": " + *wrong);
                bad = true;
            }
            at = tab + 1;
        }
        if (!bad) {
            row.line = line;
            sink(row);
        }
    }
}

void readCsv(std::string_view source, Problems& problems, const RowSink& sink) {
    source = withoutByteOrderMark(source);
    const std::size_t n = source.size();
    std::size_t at = 0;
    std::size_t line = 1;
    bool header = true;
    std::vector<std::string> fields;
    if (n == 0) {
        problems.refuse(1, "no header row (table,key,text)");
        return;
    }
    // One record a step: its fields, up to the line feed that ends it outside quotes.
    while (at < n && !problems.done()) {
        const std::size_t recordLine = line;
        std::size_t count = 0;
        std::optional<std::string> wrong;
        std::string field;
        bool ended = false;
        while (!ended) {
            field.clear();
            if (at < n && source[at] == '"') {
                // A quoted field: up to the lone quote that closes it.
                const std::size_t openedOn = line;
                ++at;
                bool closed = false;
                while (at < n) {
                    const char c = source[at++];
                    if (c == '"') {
                        if (at < n && source[at] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == '\n') {
                        ++line;
                    }
                    field += c;
                }
                if (!closed) {
                    problems.refuse(openedOn, "a quoted field that is not closed before the end");
                    return;
                }
            } else {
                while (at < n && source[at] != ',' && source[at] != '\n' && source[at] != '\r' &&
                       source[at] != '"') {
                    field += source[at++];
                }
            }
            // What may follow a field: a comma, the record's end (CR LF or LF), the source's end.
            if (at == n) {
                ended = true;
            } else if (source[at] == ',') {
                ++at;
            } else if (source[at] == '\n' ||
                       (source[at] == '\r' && at + 1 < n && source[at + 1] == '\n')) {
                at += source[at] == '\r' ? 2 : 1;
                ++line;
                ended = true;
            } else {
                if (!wrong) {
                    wrong = source[at] == '"' ? "a double quote inside a field that is not quoted"
                            : source[at] == '\r'
                                ? "a carriage return outside quotes, not before a line feed"
                                : "text after the quote that closes a field";
                }
                // The rest of the record is passed over up to its line's end.
                while (at < n && source[at] != '\n') {
                    ++at;
                }
                continue;
            }
            // A header row's fields are all kept, to be shown; a row's first three.
            if (header ? count < 16 : count < 3) {
                if (fields.size() <= count) {
                    fields.emplace_back();
                }
                fields[count] = field;
            }
            ++count;
        }
        if (wrong) {
            problems.refuse(recordLine, *wrong);
        } else if (header) {
            if (count != 3 || fields[0] != "table" || fields[1] != "key" || fields[2] != "text") {
                std::string given;
                for (std::size_t i = 0; i < std::min<std::size_t>(count, 16); ++i) {
                    given += (i == 0 ? "" : ",") + fields[i];
                }
                problems.refuse(recordLine,
                                "the header row is " + quoted(given) + ", not table,key,text");
            }
        } else {
            handOn(recordLine, count, fields, problems, sink);
        }
        header = false;
    }
}

void readSourceText(std::string_view source, Problems& problems, const RowSink& sink) {
    formats::SourceRead read = formats::readSource(source);
    for (formats::SourceRow& row : read.rows) {
        if (problems.done()) {
            return;
        }
        SourceRow built;
        built.line = row.line;
        built.table = std::move(row.table);
        built.text = std::move(row.text);
        if (row.key) {
            char digits[8];
            writeKeyText(*row.key, digits);
            built.key.assign(digits, sizeof digits);
        } else {
            built.key = std::move(row.name);
            built.keyIsName = true;
        }
        sink(std::move(built));
    }
    if (read.refusal) {
        problems.refuse(read.refusal->line, read.refusal->message);
    }
}

void readSource(SourceFormat format, std::string_view source, Problems& problems,
                const RowSink& sink) {
    switch (format) {
        case SourceFormat::Tsv:
            return readTsv(source, problems, sink);
        case SourceFormat::Csv:
            return readCsv(source, problems, sink);
        case SourceFormat::Jsonl:
            return readJsonl(source, problems, sink);
        case SourceFormat::Source:
            return readSourceText(source, problems, sink);
    }
}

}  // namespace quorvel::build
