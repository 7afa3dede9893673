// The row formats: the three formats' escaping, the 8-bit to UTF-8 conversion and the buffered
// hand-over of full chunks to a sink.
#include "quorvel/row_formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "quorvel/gxt.h"
#include "quorvel/source_text.h"

namespace quorvel::formats {

namespace {

// The formats written through the per-byte tables below (source escapes by position instead).
constexpr std::size_t kFormats = 3;

// Source has no table list and no comparison lines of its own: those are tsv's.
Format linesOf(Format format) noexcept {
    return format == Format::Source ? Format::Tsv : format;
}

// What one byte becomes on output, at most kOutRoom bytes. Those bytes are always copied (or the
// first eight of them, where no byte takes more) and `length` of them kept, so that the copy has
// no branch.
constexpr std::size_t kOutRoom = 32;
struct OutChar {
    char bytes[kOutRoom];
    unsigned char length;
};

OutChar outChar(std::string_view text) {
    OutChar o{};
    std::memcpy(o.bytes, text.data(), text.size());
    o.length = static_cast<unsigned char>(text.size());
    return o;
}

// How a character below 0x80 is written in each format; every other character is written as
// its UTF-8 bytes. This is the one statement of the escape rules, for the 8-bit texts of rows
// and for the UTF-8 names alike.
OutChar asciiOut(Format format, unsigned char c) {
    switch (format) {
        case Format::Tsv:
            switch (c) {
                case '\\':
                    return outChar("\\\\");
                case '\t':
                    return outChar("\\t");
                case '\n':
                    return outChar("\\n");
                case '\r':
                    return outChar("\\r");
                default:
                    break;
            }
            break;
        case Format::Csv:
            if (c == '"') {
                return outChar("\"\"");
            }
            break;
        case Format::Jsonl:
            if (c == '"' || c == '\\') {
                const char escaped[] = {'\\', static_cast<char>(c)};
                return outChar(std::string_view(escaped, 2));
            }
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                return outChar(escaped);
            }
            break;
        case Format::Source:
            break;
    }
    const char self = static_cast<char>(c);
    return outChar(std::string_view(&self, 1));
}

// A csv field is quoted when it holds one of these.
constexpr unsigned char kCsvQuoteFor[] = {',', '"', '\r', '\n'};

bool isCsvQuoteFor(unsigned char c) noexcept {
    return std::find(std::begin(kCsvQuoteFor), std::end(kCsvQuoteFor), c) != std::end(kCsvQuoteFor);
}

}  // namespace

// Each format's output of every byte under one character table, and the most bytes any of them
// takes.
struct OutTables {
    std::array<std::array<OutChar, 256>, kFormats> chars;
    std::array<std::size_t, kFormats> widest;
    // Whether the byte's text holds a character that makes a csv field quoted.
    std::array<bool, 256> quoteFor;
    // Each byte below 0x80 shows as itself and no other byte shows an ASCII character: the text
    // is copied eight bytes at a time where none of them needs more.
    bool asciiCopied;

    // For 16-bit texts, which go through the units the characters list. Each ASCII character in
    // each format, as the escape rules write it.
    std::array<std::array<OutChar, 0x80>, kFormats> ascii;
    // Each unit below 0x80 in each format: its listed text, or the character it encodes; the
    // most bytes one of them takes, and whether it makes a csv field quoted.
    std::array<std::array<OutChar, 0x80>, kFormats> unitChars;
    std::array<std::size_t, kFormats> unitAsciiWidest;
    std::array<bool, 0x80> unitQuoteFor;
    // The most bytes any unit takes in each format (a pair of surrogates takes four for two).
    std::array<std::size_t, kFormats> unitWidest;
    // No unit below 0x80 is listed: eight such units are written as eight bytes where none of
    // them needs more.
    bool unitsAsciiCopied;
};

namespace {

OutTables makeOutTables(const Characters& characters) {
    OutTables tables{};
    tables.asciiCopied = characters.asciiAsItself();
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const std::string_view shown = characters.utf8(c);
        for (const char ch : shown) {
            const auto u = static_cast<unsigned char>(ch);
            tables.quoteFor[c] = tables.quoteFor[c] || isCsvQuoteFor(u);
            tables.asciiCopied = tables.asciiCopied && (b < 0x80 || u >= 0x80);
        }
        for (std::size_t f = 0; f < kFormats; ++f) {
            OutChar o{};
            for (const char ch : shown) {
                const auto u = static_cast<unsigned char>(ch);
                const OutChar piece = u < 0x80 ? asciiOut(static_cast<Format>(f), u)
                                               : outChar(std::string_view(&ch, 1));
                std::memcpy(o.bytes + o.length, piece.bytes, piece.length);
                o.length = static_cast<unsigned char>(o.length + piece.length);
            }
            tables.chars[f][c] = o;
            tables.widest[f] = std::max<std::size_t>(tables.widest[f], o.length);
        }
    }
    for (std::size_t f = 0; f < kFormats; ++f) {
        for (int c = 0; c < 0x80; ++c) {
            tables.ascii[f][c] = asciiOut(static_cast<Format>(f), static_cast<unsigned char>(c));
        }
    }
    // A unit's text, escaped: at most four characters of at most six bytes each.
    const auto escaped = [&tables](std::size_t f, std::string_view utf8) {
        OutChar o{};
        for (const char ch : utf8) {
            const auto u = static_cast<unsigned char>(ch);
            const OutChar piece = u < 0x80 ? tables.ascii[f][u] : outChar(std::string_view(&ch, 1));
            std::memcpy(o.bytes + o.length, piece.bytes, piece.length);
            o.length = static_cast<unsigned char>(o.length + piece.length);
        }
        return o;
    };
    tables.unitsAsciiCopied = true;
    for (std::size_t f = 0; f < kFormats; ++f) {
        tables.unitWidest[f] = 3;  // an unlisted unit from 0x80 on: two or three bytes
    }
    for (int u = 0; u < 0x80; ++u) {
        const char self = static_cast<char>(u);
        const std::string_view listed = characters.unitUtf8(static_cast<char16_t>(u));
        const std::string_view shown = listed.empty() ? std::string_view(&self, 1) : listed;
        tables.unitsAsciiCopied = tables.unitsAsciiCopied && listed.empty();
        tables.unitQuoteFor[u] = std::any_of(shown.begin(), shown.end(), [](char ch) {
            return isCsvQuoteFor(static_cast<unsigned char>(ch));
        });
        for (std::size_t f = 0; f < kFormats; ++f) {
            const OutChar o = escaped(f, shown);
            tables.unitChars[f][u] = o;
            tables.unitAsciiWidest[f] = std::max<std::size_t>(tables.unitAsciiWidest[f], o.length);
            tables.unitWidest[f] = std::max<std::size_t>(tables.unitWidest[f], o.length);
        }
    }
    if (characters.listsUnits()) {
        for (std::size_t u = 0x80; u < 0x10000; ++u) {
            const std::string_view listed = characters.unitUtf8(static_cast<char16_t>(u));
            for (std::size_t f = 0; f < kFormats && !listed.empty(); ++f) {
                tables.unitWidest[f] =
                    std::max<std::size_t>(tables.unitWidest[f], escaped(f, listed).length);
            }
        }
    }
    return tables;
}

std::shared_ptr<const OutTables> standardOutTables() {
    static const auto tables =
        std::make_shared<const OutTables>(makeOutTables(Characters::standard()));
    return tables;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Non-zero when one of the eight bytes is below 0x20, or equal to c. Either is exact about
// whether such a byte is there (the lowest lane flagged always is one).
inline std::uint64_t controlIn(std::uint64_t x) noexcept {
    return (x - kOnes * 0x20) & ~x & kHighBits;
}
inline std::uint64_t byteIn(std::uint64_t x, unsigned char c) noexcept {
    const std::uint64_t y = x ^ (kOnes * c);
    return (y - kOnes) & ~y & kHighBits;
}

// True when none of the eight bytes needs more than a copy in format F: the bytes tested are
// the ones its table may change (and a few it leaves alone, which then go through the table).
template <Format F>
inline bool allPlain(std::uint64_t x) noexcept {
    std::uint64_t special = x & kHighBits;
    if constexpr (F == Format::Tsv) {
        special |= controlIn(x) | byteIn(x, '\\');
    } else if constexpr (F == Format::Csv) {
        special |= byteIn(x, '"');
    } else {
        special |= controlIn(x) | byteIn(x, '"') | byteIn(x, '\\');
    }
    return special == 0;
}

// Non-zero when one of the eight bytes is one of kCsvQuoteFor.
inline std::uint64_t csvQuoteIn(std::uint64_t x) noexcept {
    std::uint64_t found = 0;
    for (const unsigned char c : kCsvQuoteFor) {
        found |= byteIn(x, c);
    }
    return found;
}

bool csvNeedsQuotes(std::string_view field) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(field.data());
    const unsigned char* const end = p + field.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        if (csvQuoteIn(x) != 0) {
            return true;
        }
    }
    return std::any_of(p, end, isCsvQuoteFor);
}

// A UTF-8 name as a field of the format (for jsonl, the inside of its string).
std::string field(Format format, std::string_view utf8) {
    const bool quoted = format == Format::Csv && csvNeedsQuotes(utf8);
    std::string out;
    out.reserve(utf8.size() + 2);
    if (quoted) {
        out += '"';
    }
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            const OutChar o = asciiOut(format, u);
            out.append(o.bytes, o.length);
        } else {
            out += c;
        }
    }
    if (quoted) {
        out += '"';
    }
    return out;
}

// Converts n bytes at p into out; returns the end. With csvQuote, also tells whether the text
// holds a character that makes a csv field quoted, found in the same pass. W: the bytes copied
// for each byte that goes through the table.
template <Format F, std::size_t W>
inline char* appendText(const OutTables& tables, char* out, const unsigned char* p, std::size_t n,
                        bool* csvQuote) noexcept {
    const std::array<OutChar, 256>& table = tables.chars[static_cast<std::size_t>(F)];
    const auto put = [&table](char* to, unsigned char c) {
        const OutChar& o = table[c];
        std::memcpy(to, o.bytes, W);
        return to + o.length;
    };
    const unsigned char* const end = p + n;
    std::uint64_t quoteFor = 0;
    if (tables.asciiCopied) {
        while (end - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            if (csvQuote != nullptr) {
                quoteFor |= csvQuoteIn(x);
            }
            if (allPlain<F>(x)) {
                std::memcpy(out, p, 8);
                out += 8;
            } else {
                for (int i = 0; i < 8; ++i) {
                    out = put(out, p[i]);
                }
            }
            p += 8;
        }
    }
    while (p < end) {
        if (csvQuote != nullptr && tables.quoteFor[*p]) {
            quoteFor = 1;
        }
        out = put(out, *p++);
    }
    if (csvQuote != nullptr) {
        *csvQuote = quoteFor != 0;
    }
    return out;
}

// Whether an 8-bit text makes a csv field quoted once converted.
bool textNeedsQuotes(const OutTables& tables, std::string_view text) noexcept {
    if (tables.asciiCopied) {
        return csvNeedsQuotes(text);
    }
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return tables.quoteFor[static_cast<unsigned char>(c)]; });
}

// Longest piece of a text converted into one reservation; a long text is done piece by piece,
// so that the buffer never has to hold more than a few of them.
constexpr std::size_t kTextPiece = std::size_t{1} << 14;
constexpr std::size_t kUnitPiece = kTextPiece / 2;

// The unit of UTF-16LE bytes at unit i.
inline char16_t unitAt(const unsigned char* p, std::size_t i) noexcept {
    return static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
}

// The code point of `units` units at p from unit i, moving i past it, as the reader takes them:
// a pair of surrogates as one, an unpaired one as U+FFFD.
inline char32_t nextUnitCodePoint(const unsigned char* p, std::size_t units,
                                  std::size_t& i) noexcept {
    const char32_t u = unitAt(p, i++);
    if (u < 0xD800 || u > 0xDFFF) {
        return u;
    }
    if (u <= 0xDBFF && i < units) {
        const char32_t low = unitAt(p, i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return 0xFFFD;
}

// The UTF-8 of a code point from 0x80 on, which no format escapes.
inline char* putUtf8(char32_t c, char* out) noexcept {
    if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Four units below 0x80 (little-endian in x) as their four low bytes.
inline std::uint64_t packUnits(std::uint64_t x) noexcept {
    const std::uint64_t y = x | (x >> 8);
    return (y & 0xFFFF) | ((y >> 16) & 0xFFFF0000);
}

// Writes the units of a 16-bit text from unit i up to `stop` (or one past it, where a pair of
// surrogates straddles it) as characters of format F at out, escaped, in one pass: the units
// the characters list as their texts, the others as the characters they encode, as
// Characters::unitsToUtf8 converts them. With quoteFor, also sets it non-zero when the text
// holds a character that makes a csv field quoted. listing: the characters, when they list
// units. W: the bytes copied for each unit below 0x80 that goes through the table.
template <Format F, std::size_t W>
inline char* appendUnits(const OutTables& tables, const Characters* listing, char* out,
                         const unsigned char* p, std::size_t units, std::size_t& i,
                         std::size_t stop, std::uint64_t* quoteFor) noexcept {
    const std::array<OutChar, 0x80>& table = tables.unitChars[static_cast<std::size_t>(F)];
    const std::array<OutChar, 0x80>& ascii = tables.ascii[static_cast<std::size_t>(F)];
    const auto putAscii = [&table, &tables, quoteFor](char* to, char16_t u) {
        const OutChar& o = table[u];
        std::memcpy(to, o.bytes, W);
        if (quoteFor != nullptr && tables.unitQuoteFor[u]) {
            *quoteFor = 1;
        }
        return to + o.length;
    };
    const auto one = [&](char* to) {
        const char16_t u = unitAt(p, i);
        if (u < 0x80) {
            ++i;
            return putAscii(to, u);
        }
        if (listing != nullptr) {
            if (const std::string_view listed = listing->unitUtf8(u); !listed.empty()) {
                ++i;
                for (const char ch : listed) {
                    const auto c = static_cast<unsigned char>(ch);
                    if (c >= 0x80) {
                        *to++ = ch;
                        continue;
                    }
                    const OutChar& o = ascii[c];
                    std::memcpy(to, o.bytes, 8);  // no ASCII escape is longer
                    to += o.length;
                    if (quoteFor != nullptr && isCsvQuoteFor(c)) {
                        *quoteFor = 1;
                    }
                }
                return to;
            }
        }
        return putUtf8(nextUnitCodePoint(p, units, i), to);
    };
    if constexpr (std::endian::native == std::endian::little) {
        if (tables.unitsAsciiCopied) {
            constexpr std::uint64_t kHigh = 0xFF80FF80FF80FF80ULL;
            while (i + 8 <= stop) {
                std::uint64_t a;
                std::uint64_t b;
                std::memcpy(&a, p + 2 * i, 8);
                std::memcpy(&b, p + 2 * i + 8, 8);
                if (((a | b) & kHigh) != 0) {
                    // A unit from 0x80 on: these eight one at a time.
                    for (const std::size_t until = i + 8; i < until;) {
                        out = one(out);
                    }
                    continue;
                }
                const std::uint64_t x = packUnits(a) | packUnits(b) << 32;
                if (quoteFor != nullptr) {
                    *quoteFor |= csvQuoteIn(x);
                }
                if (allPlain<F>(x)) {
                    std::memcpy(out, &x, 8);
                    out += 8;
                } else {
                    for (std::size_t k = 0; k < 8; ++k) {
                        out = putAscii(out, unitAt(p, i + k));
                    }
                }
                i += 8;
            }
        }
    }
    while (i < stop) {
        out = one(out);
    }
    return out;
}

// Whether a 16-bit text makes a csv field quoted once converted, its units taken as
// appendUnits takes them.
bool unitsNeedQuotes(const OutTables& tables, const Characters* listing, const unsigned char* p,
                     std::size_t units) noexcept {
    for (std::size_t i = 0; i < units;) {
        const char16_t u = unitAt(p, i);
        if (u < 0x80) {
            if (tables.unitQuoteFor[u]) {
                return true;
            }
            ++i;
            continue;
        }
        const std::string_view listed =
            listing != nullptr ? listing->unitUtf8(u) : std::string_view();
        if (listed.empty()) {
            nextUnitCodePoint(p, units, i);
            continue;
        }
        if (csvNeedsQuotes(listed)) {
            return true;
        }
        ++i;
    }
    return false;
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
    if (name == "source") {
        return Format::Source;
    }
    if (name == "tsv") {
        return Format::Tsv;
    }
    if (name == "csv") {
        return Format::Csv;
    }
    if (name == "jsonl") {
        return Format::Jsonl;
    }
    return std::nullopt;
}

std::string tsvField(std::string_view utf8) {
    return field(Format::Tsv, utf8);
}

std::string headerLine(Format format, bool names, bool withTable, bool keyNames) {
    if (format != Format::Csv) {
        return {};
    }
    if (names) {
        return "table\r\n";
    }
    return std::string(withTable ? "table," : "") +
           (keyNames ? "key,name,text\r\n" : "key,text\r\n");
}

std::string nameLine(Format format, std::size_t index, std::string_view name) {
    format = linesOf(format);
    switch (format) {
        case Format::Tsv:
        case Format::Source:
            return field(format, name) + "\n";
        case Format::Csv:
            // An empty line would read back as no record at all.
            return (name.empty() ? std::string("\"\"") : field(format, name)) + "\r\n";
        case Format::Jsonl:
            break;
    }
    return "{\"index\":" + std::to_string(index) + ",\"table\":\"" + field(format, name) + "\"}\n";
}

std::string rowPrefix(Format format, std::optional<std::string_view> tableName) {
    switch (format) {
        case Format::Source:
            return sourceTableSuffix(tableName);
        case Format::Tsv:
            return tableName ? field(format, *tableName) + "\t" : "";
        case Format::Csv:
            return tableName ? field(format, *tableName) + "," : "";
        case Format::Jsonl:
            break;
    }
    return tableName ? "{\"table\":\"" + field(format, *tableName) + "\",\"key\":\""
                     : "{\"key\":\"";
}

std::string compareHeaderLine(Format format, bool keyNames) {
    if (format != Format::Csv) {
        return {};
    }
    return keyNames ? "kind,table,key,name,text,other_text\r\n"
                    : "kind,table,key,text,other_text\r\n";
}

std::string summaryHeaderLine(Format format) {
    return format == Format::Csv ? "kind,count,table\r\n" : "";
}

std::string comparePrefix(Format format, std::string_view kind, std::string_view table) {
    format = linesOf(format);
    switch (format) {
        case Format::Tsv:
        case Format::Source:
            return field(format, kind) + "\t" + field(format, table) + "\t";
        case Format::Csv:
            return field(format, kind) + "," + field(format, table) + ",";
        case Format::Jsonl:
            break;
    }
    return "{\"kind\":\"" + field(format, kind) + "\",\"table\":\"" + field(format, table) +
           "\",\"key\":\"";
}

std::string compareTextLine(Format format, std::string_view kind, std::string_view table,
                            std::string_view text, std::string_view otherText, bool keyNames) {
    format = linesOf(format);
    switch (format) {
        case Format::Tsv:
        case Format::Source:
            return field(format, kind) + "\t" + field(format, table) +
                   (keyNames ? "\t\t\t" : "\t\t") + field(format, text) + "\t" +
                   field(format, otherText) + "\n";
        case Format::Csv:
            return field(format, kind) + "," + field(format, table) + (keyNames ? ",,," : ",,") +
                   field(format, text) + "," + field(format, otherText) + "\r\n";
        case Format::Jsonl:
            break;
    }
    return comparePrefix(format, kind, table) + (keyNames ? "\",\"name\":\"" : "") +
           "\",\"text\":\"" + field(format, text) + "\",\"other_text\":\"" +
           field(format, otherText) + "\"}\n";
}

std::string summaryLine(Format format, std::string_view kind, std::uint64_t count,
                        std::optional<std::string_view> table) {
    // Appended piece by piece: GCC 12's optimizer warns falsely (-Wrestrict) about a literal
    // put before a temporary string.
    const std::string number = std::to_string(count);
    std::string line;
    format = linesOf(format);
    switch (format) {
        case Format::Tsv:
        case Format::Source:
            line = field(format, kind) + "\t" + number;
            if (table) {
                line += '\t';
                line += field(format, *table);
            }
            line += '\n';
            return line;
        case Format::Csv:
            line = field(format, kind) + "," + number + ",";
            // A table's empty name is written "" to tell it from the totals' empty field.
            if (table) {
                line += table->empty() ? std::string("\"\"") : field(format, *table);
            }
            line += "\r\n";
            return line;
        case Format::Jsonl:
            break;
    }
    line = "{\"kind\":\"" + field(format, kind) + "\",\"count\":" + number;
    if (table) {
        line += ",\"table\":\"";
        line += field(format, *table);
        line += '"';
    }
    line += "}\n";
    return line;
}

namespace {

// The process's standard table, shared without being owned.
std::shared_ptr<const Characters> standardCharacters() {
    return {std::shared_ptr<const Characters>(), &Characters::standard()};
}

}  // namespace

OutputBuffer::OutputBuffer(OutputSink& sink, std::size_t capacity)
    : sink_(&sink),
      capacity_(capacity),
      data_(new char[capacity]),
      tables_(standardOutTables()),
      characters_(standardCharacters()) {}

OutputBuffer::OutputBuffer(std::string& into, std::size_t capacity)
    : into_(&into),
      capacity_(capacity),
      data_(new char[capacity]),
      tables_(standardOutTables()),
      characters_(standardCharacters()) {}

OutputBuffer::~OutputBuffer() = default;

void OutputBuffer::setCharacters(const Characters& characters) {
    tables_ = std::make_shared<const OutTables>(makeOutTables(characters));
    characters_ = std::make_shared<const Characters>(characters);
}

template <Format F>
std::size_t OutputBuffer::convertedRoom(std::size_t n) const noexcept {
    return tables_->widest[static_cast<std::size_t>(F)] * n + kOutRoom;
}

template <Format F>
std::size_t OutputBuffer::unitsRoom(std::size_t units) const noexcept {
    // One unit more: a pair of surrogates may straddle the piece's end.
    return tables_->unitWidest[static_cast<std::size_t>(F)] * (units + 1) + kOutRoom;
}

char* OutputBuffer::reserve(std::size_t n) {
    if (capacity_ - used_ < n) {
        flush();
        if (capacity_ < n) {
            data_.reset(new char[n]);
            capacity_ = n;
        }
    }
    return data_.get() + used_;
}

void OutputBuffer::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), capacity_);
        char* out = reserve(n);
        std::memcpy(out, bytes.data(), n);
        commit(out + n);
        bytes.remove_prefix(n);
    }
}

// Each format's separators: after the key (before the text; with a name, before the name and
// after it), between the two texts of a compare row, and at the line's end.
template <Format F>
struct Separators {
    static constexpr std::string_view beforeName = F == Format::Tsv   ? "\t"
                                                   : F == Format::Csv ? ","
                                                                      : "\",\"name\":\"";
    static constexpr std::string_view afterKey = F == Format::Tsv   ? "\t"
                                                 : F == Format::Csv ? ","
                                                                    : "\",\"text\":\"";
    static constexpr std::string_view beforeOther = F == Format::Tsv   ? "\t"
                                                    : F == Format::Csv ? ","
                                                                       : "\",\"other_text\":\"";
    static constexpr std::string_view lineEnd = F == Format::Tsv   ? "\n"
                                                : F == Format::Csv ? "\r\n"
                                                                   : "\"}\n";
};

std::string compareShownLine(Format format, std::string_view prefix, std::string_view key,
                             std::optional<std::string_view> listedName, std::string_view text,
                             std::string_view otherText) {
    const auto line = [&]<Format F>(std::integral_constant<Format, F>) {
        using S = Separators<F>;
        std::string out(prefix);
        out += field(F, key);
        if (listedName) {
            out += S::beforeName;
            out += field(F, *listedName);
        }
        out += S::afterKey;
        out += field(F, text);
        out += S::beforeOther;
        out += field(F, otherText);
        out += S::lineEnd;
        return out;
    };
    switch (format) {
        case Format::Tsv:
            return line(std::integral_constant<Format, Format::Tsv>{});
        case Format::Csv:
            return line(std::integral_constant<Format, Format::Csv>{});
        case Format::Jsonl:
        // Source prints no compare rows (the dump tool refuses the two together).
        case Format::Source:
            break;
    }
    return line(std::integral_constant<Format, Format::Jsonl>{});
}

char* OutputBuffer::startRow(std::string_view prefix, std::uint32_t key, std::string_view afterKey,
                             std::size_t room) {
    char* out = reserve(prefix.size() + 8 + afterKey.size() + room);
    std::memcpy(out, prefix.data(), prefix.size());
    out += prefix.size();
    writeKeyText(key, out);
    out += 8;
    std::memcpy(out, afterKey.data(), afterKey.size());
    return out + afterKey.size();
}

template <Format F>
char* OutputBuffer::appendTextField(char* out, std::string_view text, std::size_t after) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    std::size_t piece = std::min(left, kTextPiece);
    // Whether a csv text is quoted is found while it is converted, and the text moved one byte on
    // when it is: one pass over it. A text of several pieces is looked through first instead,
    // since its first piece may be written before the rest is seen.
    const bool onePiece = piece == left;
    bool quoted = F == Format::Csv && !onePiece && textNeedsQuotes(*tables_, text);
    bool* const findQuote = F == Format::Csv && onePiece ? &quoted : nullptr;
    if (quoted) {
        *out++ = '"';
    }
    char* const textStart = out;
    for (;;) {
        out = tables_->widest[static_cast<std::size_t>(F)] <= 8
                  ? appendText<F, 8>(*tables_, out, p, piece, findQuote)
                  : appendText<F, kOutRoom>(*tables_, out, p, piece, findQuote);
        p += piece;
        left -= piece;
        if (left == 0) {
            break;
        }
        commit(out);
        piece = std::min(left, kTextPiece);
        out = reserve(convertedRoom<F>(piece) + 1 + after);
    }
    if (findQuote != nullptr && quoted) {
        std::memmove(textStart + 1, textStart, static_cast<std::size_t>(out - textStart));
        *textStart = '"';
        ++out;
    }
    if (quoted) {
        *out++ = '"';
    }
    return out;
}

template <Format F>
char* OutputBuffer::appendUnitsField(char* out, std::string_view text, std::size_t after) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t units = text.size() / 2;  // an odd last byte is no unit
    const Characters* const listing = characters_->listsUnits() ? characters_.get() : nullptr;
    std::size_t stop = std::min(units, kUnitPiece);
    // As appendTextField decides it: found in the one pass, or looked for first in a text of
    // several pieces.
    const bool onePiece = stop == units;
    bool quoted = F == Format::Csv && !onePiece && unitsNeedQuotes(*tables_, listing, p, units);
    std::uint64_t found = 0;
    std::uint64_t* const findQuote = F == Format::Csv && onePiece ? &found : nullptr;
    if (quoted) {
        *out++ = '"';
    }
    char* const textStart = out;
    const bool narrow = tables_->unitAsciiWidest[static_cast<std::size_t>(F)] <= 8;
    std::size_t i = 0;
    for (;;) {
        out = narrow
                  ? appendUnits<F, 8>(*tables_, listing, out, p, units, i, stop, findQuote)
                  : appendUnits<F, kOutRoom>(*tables_, listing, out, p, units, i, stop, findQuote);
        if (i >= units) {
            break;
        }
        commit(out);
        stop = std::min(units, i + kUnitPiece);
        out = reserve(unitsRoom<F>(stop - i) + 1 + after);
    }
    if (found != 0) {
        std::memmove(textStart + 1, textStart, static_cast<std::size_t>(out - textStart));
        *textStart = '"';
        ++out;
        quoted = true;
    }
    if (quoted) {
        *out++ = '"';
    }
    return out;
}

std::string_view OutputBuffer::namedAfterKey(std::string_view name) {
    afterKey_.clear();
    const auto compose = [&](auto separators, Format f) {
        using S = decltype(separators);
        afterKey_ += S::beforeName;
        afterKey_ += field(f, name);
        afterKey_ += S::afterKey;
    };
    switch (format_) {
        case Format::Tsv:
        case Format::Source:  // source's rows take no separators: tsv's, for its compare rows
            compose(Separators<Format::Tsv>{}, Format::Tsv);
            break;
        case Format::Csv:
            compose(Separators<Format::Csv>{}, Format::Csv);
            break;
        case Format::Jsonl:
            compose(Separators<Format::Jsonl>{}, Format::Jsonl);
            break;
    }
    return afterKey_;
}

template <Format F>
void OutputBuffer::appendRowAs(std::string_view prefix, std::uint32_t key,
                               std::string_view afterKey, std::string_view text) {
    using S = Separators<F>;
    // prefix, key, what follows it, the first piece, the line's end (each with a quote if need be)
    const std::size_t piece = std::min(text.size(), kTextPiece);
    char* out = startRow(prefix, key, afterKey, 2 + convertedRoom<F>(piece) + S::lineEnd.size());
    out = appendTextField<F>(out, text, S::lineEnd.size());
    std::memcpy(out, S::lineEnd.data(), S::lineEnd.size());
    commit(out + S::lineEnd.size());
}

void OutputBuffer::appendRow(std::string_view prefix, std::uint32_t key, std::string_view text) {
    switch (format_) {
        case Format::Tsv:
            return appendRowAs<Format::Tsv>(prefix, key, Separators<Format::Tsv>::afterKey, text);
        case Format::Csv:
            return appendRowAs<Format::Csv>(prefix, key, Separators<Format::Csv>::afterKey, text);
        case Format::Jsonl:
            return appendRowAs<Format::Jsonl>(prefix, key, Separators<Format::Jsonl>::afterKey,
                                              text);
        case Format::Source:
            return appendSourceRow(prefix, sourceKeyLabel(key), {}, text);
    }
}

void OutputBuffer::appendSourceRow(std::string_view prefix, std::string_view label,
                                   std::string_view comment, std::string_view text) {
    sourceText_.resize(characters_->utf8Room(text.size()));
    const char* end = characters_->writeUtf8(text.data(), text.size(), sourceText_.data());
    sourceText_.resize(static_cast<std::size_t>(end - sourceText_.data()));
    sourceLines_.clear();
    appendSourceEntry(sourceLines_, label, prefix, comment, sourceText_);
    append(sourceLines_);
}

void OutputBuffer::appendNamedRow(std::string_view prefix, std::uint32_t key, std::string_view name,
                                  std::string_view text) {
    if (format_ == Format::Source) {
        if (isSourceLabelName(name)) {
            return appendSourceRow(prefix, sourceNameLabel(name), {}, text);
        }
        // A name that cannot be the label is still shown, where a comment can hold it.
        return appendSourceRow(prefix, sourceKeyLabel(key), isSourceComment(name) ? name : "",
                               text);
    }
    const std::string_view afterKey = namedAfterKey(name);
    switch (format_) {
        case Format::Tsv:
            return appendRowAs<Format::Tsv>(prefix, key, afterKey, text);
        case Format::Csv:
            return appendRowAs<Format::Csv>(prefix, key, afterKey, text);
        case Format::Jsonl:
            return appendRowAs<Format::Jsonl>(prefix, key, afterKey, text);
        case Format::Source:
            break;
    }
}

template <Format F>
void OutputBuffer::appendEntryRowAs(std::string_view prefix, std::uint32_t key,
                                    std::optional<std::string_view> name, std::string_view afterKey,
                                    std::string_view text, TextWidth width) {
    using S = Separators<F>;
    if (width == TextWidth::Bits16) {
        // The row's start and the text's first piece in one reservation, as appendRowAs has it.
        const std::size_t piece = std::min(text.size() / 2, kUnitPiece);
        const std::size_t room = 2 + unitsRoom<F>(piece) + S::lineEnd.size();
        // Written out here rather than through startRow, which the 8-bit rows' path keeps
        // inlined only while it has that one caller.
        const std::size_t nameRoom = name ? 2 + convertedRoom<F>(name->size()) : 8;
        char* out = reserve(prefix.size() + nameRoom + afterKey.size() + room);
        std::memcpy(out, prefix.data(), prefix.size());
        out += prefix.size();
        if (name) {
            // A name is at most 8 bytes: one piece.
            out = appendTextField<F>(out, *name, afterKey.size() + room);
        } else {
            writeKeyText(key, out);
            out += 8;
        }
        std::memcpy(out, afterKey.data(), afterKey.size());
        out += afterKey.size();
        out = appendUnitsField<F>(out, text, S::lineEnd.size());
        std::memcpy(out, S::lineEnd.data(), S::lineEnd.size());
        commit(out + S::lineEnd.size());
        return;
    }
    append(prefix);
    if (name) {
        // A name is at most 8 bytes: one piece.
        char* out = reserve(2 + convertedRoom<F>(name->size()));
        commit(appendTextField<F>(out, *name, 0));
    } else {
        char digits[8];
        writeKeyText(key, digits);
        append(std::string_view(digits, sizeof digits));
    }
    append(afterKey);
    const std::size_t piece = std::min(text.size(), kTextPiece);
    char* out = reserve(2 + convertedRoom<F>(piece) + S::lineEnd.size());
    commit(appendTextField<F>(out, text, S::lineEnd.size()));
    append(S::lineEnd);
}

void OutputBuffer::appendEntryRow(std::string_view prefix, std::uint32_t key,
                                  std::optional<std::string_view> name, std::string_view text,
                                  TextWidth width, std::optional<std::string_view> listedName) {
    if (!name && width == TextWidth::Bits8) {
        if (listedName) {
            appendNamedRow(prefix, key, *listedName, text);
        } else {
            appendRow(prefix, key, text);
        }
        return;
    }
    if (format_ == Format::Source) {
        return appendSourceEntryRow(prefix, key, name, text, width, listedName);
    }
    switch (format_) {
        case Format::Tsv:
            return appendEntryRowAs<Format::Tsv>(
                prefix, key, name,
                listedName ? namedAfterKey(*listedName) : Separators<Format::Tsv>::afterKey, text,
                width);
        case Format::Csv:
            return appendEntryRowAs<Format::Csv>(
                prefix, key, name,
                listedName ? namedAfterKey(*listedName) : Separators<Format::Csv>::afterKey, text,
                width);
        case Format::Jsonl:
            return appendEntryRowAs<Format::Jsonl>(
                prefix, key, name,
                listedName ? namedAfterKey(*listedName) : Separators<Format::Jsonl>::afterKey, text,
                width);
        case Format::Source:
            break;
    }
}

void OutputBuffer::appendSourceEntryRow(std::string_view prefix, std::uint32_t key,
                                        std::optional<std::string_view> name, std::string_view text,
                                        TextWidth width,
                                        std::optional<std::string_view> listedName) {
    // The label: the entry's own name as the characters show it, or the listed name, where it
    // can be a label; the key's digits otherwise.
    std::string label;
    if (name) {
        std::string shown(characters_->utf8Room(name->size()), '\0');
        shown.resize(static_cast<std::size_t>(
            characters_->writeUtf8(name->data(), name->size(), shown.data()) - shown.data()));
        label = isSourceLabelName(shown) ? sourceNameLabel(shown) : sourceKeyLabel(key);
    } else if (listedName && isSourceLabelName(*listedName)) {
        label = sourceNameLabel(*listedName);
    } else {
        label = sourceKeyLabel(key);
    }
    if (width == TextWidth::Bits16) {
        sourceText_ = characters_->unitsToUtf8(text);
    } else {
        sourceText_.resize(characters_->utf8Room(text.size()));
        const char* end = characters_->writeUtf8(text.data(), text.size(), sourceText_.data());
        sourceText_.resize(static_cast<std::size_t>(end - sourceText_.data()));
    }
    sourceLines_.clear();
    appendSourceEntry(sourceLines_, label, prefix, {}, sourceText_);
    append(sourceLines_);
}

template <Format F>
void OutputBuffer::appendCompareRowAs(std::string_view prefix, std::uint32_t key,
                                      std::string_view afterKey, std::string_view text,
                                      std::string_view otherText) {
    using S = Separators<F>;
    // The key's line up to the end of the first text, then the second text's field on room of
    // its own.
    const std::size_t piece = std::min(text.size(), kTextPiece);
    char* out =
        startRow(prefix, key, afterKey, 2 + convertedRoom<F>(piece) + S::beforeOther.size());
    out = appendTextField<F>(out, text, S::beforeOther.size());
    std::memcpy(out, S::beforeOther.data(), S::beforeOther.size());
    commit(out + S::beforeOther.size());
    const std::size_t otherPiece = std::min(otherText.size(), kTextPiece);
    out = reserve(2 + convertedRoom<F>(otherPiece) + S::lineEnd.size());
    out = appendTextField<F>(out, otherText, S::lineEnd.size());
    std::memcpy(out, S::lineEnd.data(), S::lineEnd.size());
    commit(out + S::lineEnd.size());
}

void OutputBuffer::appendCompareRow(std::string_view prefix, std::uint32_t key,
                                    std::optional<std::string_view> text,
                                    std::optional<std::string_view> otherText) {
    const std::string_view mine = text.value_or(std::string_view());
    const std::string_view theirs = otherText.value_or(std::string_view());
    switch (format_) {
        case Format::Tsv:
        case Format::Source:
            return appendCompareRowAs<Format::Tsv>(prefix, key, Separators<Format::Tsv>::afterKey,
                                                   mine, theirs);
        case Format::Csv:
            return appendCompareRowAs<Format::Csv>(prefix, key, Separators<Format::Csv>::afterKey,
                                                   mine, theirs);
        case Format::Jsonl:
            return appendCompareRowAs<Format::Jsonl>(
                prefix, key, Separators<Format::Jsonl>::afterKey, mine, theirs);
    }
}

void OutputBuffer::appendNamedCompareRow(std::string_view prefix, std::uint32_t key,
                                         std::string_view name,
                                         std::optional<std::string_view> text,
                                         std::optional<std::string_view> otherText) {
    const std::string_view mine = text.value_or(std::string_view());
    const std::string_view theirs = otherText.value_or(std::string_view());
    const std::string_view afterKey = namedAfterKey(name);
    switch (format_) {
        case Format::Tsv:
        case Format::Source:
            return appendCompareRowAs<Format::Tsv>(prefix, key, afterKey, mine, theirs);
        case Format::Csv:
            return appendCompareRowAs<Format::Csv>(prefix, key, afterKey, mine, theirs);
        case Format::Jsonl:
            return appendCompareRowAs<Format::Jsonl>(prefix, key, afterKey, mine, theirs);
    }
}

void OutputBuffer::flush() {
    if (failed_) {
        throw *failed_;
    }
    const std::string_view bytes(data_.get(), used_);
    used_ = 0;
    if (into_ != nullptr) {
        into_->append(bytes);
        return;
    }
    try {
        sink_->write(bytes);
    } catch (const IoError& e) {
        failed_ = e;
        throw;
    }
}

}  // namespace quorvel::formats
