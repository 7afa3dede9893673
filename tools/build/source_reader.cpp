// The tsv and csv sources, and the choice among the three formats.
#include "source_reader.h"

#include <quorvel/gxt.h>
#include <quorvel/source_text.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

// What one pass over a tsv line finds: where it ends (its line feed, or the source's end), its
// tabs (how many, and where the first two are, from the line's start), its carriage returns
// (how many, and whether the last byte is one) and whether it holds a backslash.
struct LineMarks {
    std::size_t end = 0;
    std::size_t tabs = 0;
    std::size_t tab[2] = {};
    std::size_t carriageReturns = 0;
    std::size_t lastCarriageReturn = 0;
    bool backslash = false;
};

// Notes one of the bytes looked for at `at` from the line's start; true at the line feed.
inline bool note(LineMarks& marks, std::size_t at, char c) noexcept {
    switch (c) {
        case '\n':
            return true;
        case '\t':
            if (marks.tabs < 2) {
                marks.tab[marks.tabs] = at;
            }
            ++marks.tabs;
            break;
        case '\r':
            ++marks.carriageReturns;
            marks.lastCarriageReturn = at;
            break;
        case '\\':
            marks.backslash = true;
            break;
        default:
            break;
    }
    return false;
}

// The line that starts at `from`, in one pass: sixteen bytes at a time where the processor has
// the instructions for it, only the bytes looked for taken one by one.
LineMarks marksOf(std::string_view source, std::size_t from) noexcept {
    LineMarks marks;
    const char* const p = source.data();
    const std::size_t n = source.size();
    std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; n - i >= 16; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i found = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, lineFeed), _mm_cmpeq_epi8(x, tab)),
            _mm_or_si128(_mm_cmpeq_epi8(x, carriageReturn), _mm_cmpeq_epi8(x, backslash)));
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(found)); bits != 0;
             bits &= bits - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
            if (note(marks, at - from, p[at])) {
                marks.end = at;
                return marks;
            }
        }
    }
#endif
    for (; i < n; ++i) {
        if (note(marks, i - from, p[i])) {
            marks.end = i;
            return marks;
        }
    }
    marks.end = n;
    return marks;
}

}  // namespace

void readTsv(std::string_view source, Problems& problems, const RowSink& sink) {
    source = withoutByteOrderMark(source);
    // One row for all lines: the sink keeps nothing of it, and its fields keep their room.
    SourceRow row;
    std::string* const fields[3] = {&row.table, &row.key, &row.text};
    for (std::size_t line = 1, at = 0; at < source.size() && !problems.done(); ++line) {
        const LineMarks marks = marksOf(source, at);
        std::string_view text = source.substr(at, marks.end - at);
        const bool lineFeed = marks.end < source.size();
        at = marks.end + 1;
        // The dump writes a carriage return as \r: one before the line feed is a line end that
        // an editor or git's autocrlf wrote, and any other is refused, not taken into a text.
        std::size_t carriageReturns = marks.carriageReturns;
        if (lineFeed && text.ends_with('\r')) {
            text.remove_suffix(1);
            --carriageReturns;
        }
        if (carriageReturns != 0) {
            problems.refuse(line,
                            "a carriage return that is not written \\r, nor before a line feed");
            continue;
        }
        const std::size_t count = 1 + marks.tabs;
        if (count != 3) {
            problems.refuse(line, fieldCount(count));
            continue;
        }
        const std::string_view raw[3] = {
            text.substr(0, marks.tab[0]),
            text.substr(marks.tab[0] + 1, marks.tab[1] - marks.tab[0] - 1),
            text.substr(marks.tab[1] + 1),
        };
        bool bad = false;
        for (std::size_t index = 0; index < 3 && !bad; ++index) {
            if (!marks.backslash) {
                fields[index]->assign(raw[index]);
            } else if (const auto wrong = unescapeTsv(raw[index], *fields[index])) {
                problems.refuse(line, std::string(kFieldNames[index]) + ": " + *wrong);
                bad = true;
            }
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
