// Character tables: the standard one, the built-in code pages, table files; conversion and case
// classes.
#include "quorvel/characters.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <variant>
#include <vector>

#include "quorvel/bytes.h"
#include "quorvel/errors.h"
#include "quorvel/find.h"
#include "quorvel/text.h"
#include "utf8.h"
#include "utf8_lines.h"

namespace quorvel {

using detail::hexValue;
using detail::nextCodePoint;

namespace {

// Marks a byte that a built-in code page leaves undefined. fromCodePoints skips such bytes, so
// they keep what the standard table shows for them. U+FFFF is a Unicode noncharacter, so the mark
// cannot be mistaken for a real mapping.
constexpr char32_t kUnassigned = 0xFFFF;

struct CodePage {
    int number;
    std::array<char32_t, 256> codePoints;
};

constexpr CodePage kCodePages[] = {
#include "code_pages.inc"
};

// Worked out at compile time and sized from kCodePages, so codePages() can hand out a span over
// static storage, and the numbers keep the order of the pages.
constexpr std::array<int, std::size(kCodePages)> makeNumbers() {
    std::array<int, std::size(kCodePages)> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = kCodePages[i].number;
    }
    return numbers;
}
constexpr auto kCodePageNumbers = makeNumbers();

struct FoldPair {
    char32_t from;
    char32_t to;
};

// Must stay sorted by `from`, in rising order: foldCodePoint finds its entry by binary search and
// would miss entries that are out of place.
constexpr FoldPair kFolding[] = {
#include "case_folding.inc"
};

std::string hexByte(unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// The result is a view into s, so it lives no longer than the text behind it. A text of nothing
// but blanks gives an empty view.
std::string_view trimmed(std::string_view s) noexcept {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// What a byte shows as, written "U+" and one to six hex digits: that code point (nothing when
// the text is not so written; 0 when the code point is no character).
std::optional<char32_t> writtenCodePoint(std::string_view text) noexcept {
    // The sizes 3 to 8 are "U+" with one to six digits. Anything else, such as a bare "U+", gives
    // nothing, and parseLine then takes it as literal characters.
    if (text.size() < 3 || text.size() > 8 || (text[0] != 'U' && text[0] != 'u') ||
        text[1] != '+') {
        return std::nullopt;
    }
    char32_t c = 0;
    for (const char digit : text.substr(2)) {
        const int v = hexValue(digit);
        if (v < 0) {
            return std::nullopt;
        }
        // Six digits fill at most 24 bits, so the shift cannot overflow. "U+20AC" goes 0x2, 0x20,
        // 0x20A, 0x20AC.
        c = c << 4 | static_cast<char32_t>(v);
    }
    // Zero stands for a well-formed number that is refused: U+0000 itself, a value above U+10FFFF,
    // or a surrogate. Keeping it apart from nullopt lets parseLine report it instead of reading
    // the text literally.
    return c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0} : c;
}

std::string hexUnit(char16_t unit) {
    return hexByte(static_cast<unsigned char>(unit >> 8)) +
           hexByte(static_cast<unsigned char>(unit & 0xFF));
}

// One parsed line of a table: a byte, or a 16-bit code unit, and what it shows as.
struct TableLine {
    // True for a code of four hex digits, false for one of two. It decides whether `code` is a
    // 16-bit unit or a byte, so "41" and "0041" are different entries.
    bool unit;
    char16_t code;
    std::u32string text;

    // How messages name what the line lists.
    std::string what() const {
        return unit ? "code unit " + hexUnit(code)
                    : "byte " + hexByte(static_cast<unsigned char>(code));
    }
};

// Parses a line that is neither blank nor a comment; returns the line or its problem.
std::variant<TableLine, std::string> parseLine(std::string_view line) {
    const std::string_view kForm =
        "not a byte or a code unit and a character (a line is two hex digits for a byte or four "
        "for a 16-bit code unit, either after an optional 0x, then '=', a tab or blanks, then "
        "the character)";
    std::string_view rest = line;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
    }
    std::size_t digits = 0;
    unsigned code = 0;
    // Counting stops at the fifth digit, which is enough to tell that the run is too long and
    // keeps `code` within 20 bits however long the line is.
    while (digits < rest.size() && digits < 5 && hexValue(rest[digits]) >= 0) {
        code = code << 4 | static_cast<unsigned>(hexValue(rest[digits]));
        ++digits;
    }
    // The size test comes before rest[digits] is read, so a line that ends right after its digits
    // is refused without reading past the view.
    if ((digits != 2 && digits != 4) || rest.size() <= digits ||
        !(isBlank(rest[digits]) || rest[digits] == '=')) {
        return std::string(kForm);
    }
    TableLine parsed{digits == 4, static_cast<char16_t>(code), {}};
    rest = trimmed(rest.substr(digits));
    // One '=' at most is taken as the separator. "3D==" therefore lists '=' for byte 3D, while "3D
    // =" leaves no text and is reported below as having no character.
    if (!rest.empty() && rest.front() == '=') {
        rest = trimmed(rest.substr(1));
    }
    // The text runs to the first blank, so a '#' counts as a comment only after a blank that
    // follows the text. "23 #" lists '#' itself, and "41=A#b" lists the three characters "A#b".
    const std::size_t end = std::find_if(rest.begin(), rest.end(), isBlank) - rest.begin();
    const std::string_view shown = rest.substr(0, end);
    const std::string_view after = trimmed(rest.substr(end));
    if (shown.empty()) {
        return "no character for " + parsed.what();
    }
    if (!after.empty() && after.front() != '#') {
        return "more than one text for " + parsed.what() +
               " (a blank is written U+0020; a comment starts with '#')";
    }
    if (const std::optional<char32_t> c = writtenCodePoint(shown)) {
        if (*c == 0) {
            return std::string(shown) + " is not a character";
        }
        parsed.text.push_back(*c);
        return parsed;
    }
    for (std::size_t at = 0; at < shown.size();) {
        parsed.text.push_back(static_cast<char32_t>(nextCodePoint(shown, at)));
    }
    // This limit is what keeps a byte's text inside the fixed arrays that set() and finish() fill,
    // since neither checks the length. It holds for code units too, although their texts are kept
    // in strings.
    if (parsed.text.size() > Characters::kLongestText) {
        return "more than " + std::to_string(Characters::kLongestText) + " characters for " +
               parsed.what();
    }
    return parsed;
}

// The first class of the texts of several characters (or beyond the plane): above every code
// point, so that it meets no unit's own class.
constexpr char32_t kFirstLongClass = 0x110000;

}  // namespace

// What a table says about 16-bit code units. It is held through a shared pointer, so copies of a
// table share one instance, and the pointer stays null for a table that lists no units. Every user
// of units_ must allow for that null, which means that units show as plain UTF-16.
struct Characters::Units {
    struct Listed {
        char16_t unit;
        std::u32string text;
        std::u16string utf16;
        std::string utf8;
        // The UTF-16 and UTF-8 forms are derived from `text`, so comparing them as well would add
        // nothing.
        bool operator==(const Listed& other) const {
            return unit == other.unit && text == other.text;
        }
    };
    std::vector<Listed> listed;  // by unit
    // Each unit's place in `listed` plus one; 0 for a unit not listed.
    std::array<std::uint32_t, 0x10000> slot{};
    // The class of each unit for comparisons that ignore case: a folded unit below 0x10000, or a
    // number from kFirstLongClass up for a unit whose folded text is one of longTexts.
    std::array<char32_t, 0x10000> classes{};
    // The folded texts of several characters (or of one beyond the plane) and their classes,
    // longest first.
    std::vector<std::pair<std::u32string, char32_t>> longTexts;
};

// Maps one code point to exactly one, so folding keeps the number of characters in a text.
// finish() relies on this when it copies folded texts into arrays of fixed size. A code point
// without an entry comes back unchanged.
char32_t foldCodePoint(char32_t c) noexcept {
    const auto* end = std::end(kFolding);
    const auto* at = std::lower_bound(std::begin(kFolding), end, c,
                                      [](const FoldPair& p, char32_t v) { return p.from < v; });
    return at != end && at->from == c ? at->to : c;
}

namespace {

// The standard table: Windows-1252, or on Windows the system's ANSI code page (kWindows1252 is
// built from it there).
std::string standardDescription() {
#ifdef _WIN32
    const UINT ansi = ::GetACP();
    return ansi == 1252 ? "Windows-1252" : "ANSI code page " + std::to_string(ansi);
#else
    return "Windows-1252";
#endif
}

}  // namespace

// Fills all 256 bytes, so the builders that start from this table have a text for every byte
// before they replace some. finish() has to come after the last set(), because it derives the case
// classes and the longest lengths from the texts.
Characters::Characters() : description_(standardDescription()) {
    for (int b = 0; b < 256; ++b) {
        const char32_t c = kWindows1252[static_cast<std::size_t>(b)];
        set(static_cast<unsigned char>(b), std::u32string_view(&c, 1));
    }
    finish();
}

const Characters& Characters::standard() {
    // Built on the first call and shared from then on; the language makes that first
    // initialisation happen once even when threads race for it.
    static const Characters table;
    return table;
}

std::span<const int> Characters::codePages() noexcept {
    return kCodePageNumbers;
}

// An unknown number raises an error that lists the numbers there are, so the caller need not check
// codePages() first.
Characters Characters::codePage(int number) {
    for (const CodePage& page : kCodePages) {
        if (page.number == number) {
            return fromCodePoints(page.codePoints, "code page " + std::to_string(number));
        }
    }
    std::string known;
    for (const int n : kCodePageNumbers) {
        known += (known.empty() ? "" : ", ") + std::to_string(n);
    }
    throw CharactersError("no built-in code page " + std::to_string(number) + " (there are " +
                          known + ")");
}

Characters Characters::fromCodePoints(const std::array<char32_t, 256>& codePoints,
                                      std::string description) {
    // Starts as the standard table, which is why an unassigned byte still shows as something.
    // finish() has then already run once in the constructor and must run again after the changes.
    Characters table;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = codePoints[static_cast<std::size_t>(b)];
        if (c != kUnassigned) {
            table.set(static_cast<unsigned char>(b), std::u32string_view(&c, 1));
        }
    }
    table.description_ = std::move(description);
    table.finish();
    return table;
}

Characters Characters::fromFile(const std::string& path) {
    if (FolderExists(path)) {
        throw CharactersError(path + ": a folder, not a character table");
    }
    // Held until fromText returns, because the text passed to it is a view into these bytes. A
    // failed read is raised again as a CharactersError with the path in front, so callers have one
    // type to catch.
    SharedBytes bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const RunTimeError& e) {
        throw CharactersError(path + ": " + e.what());
    }
    return fromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                    path);
}

// Starts from a copy of the standard table, so a file needs to list only the bytes that differ.
// Bytes are set as their lines are read, while units are collected first and handed to listUnits
// together at the end.
Characters Characters::fromText(std::string_view text, const std::string& label) {
    Characters table = standard();
    std::array<std::size_t, 256> listedOn{};  // the line a byte was listed on, 0 for none
    // A UTF-8 byte order mark is dropped here; otherwise it would stick to the first line, which
    // would then be neither a comment nor a valid entry.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::map<char16_t, std::pair<std::u32string, std::size_t>> units;  // text, line
    detail::Utf8Lines<CharactersError> lines(text, label);
    while (const std::optional<std::string_view> read = lines.next()) {
        const std::string_view line = trimmed(*read);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto parsed = parseLine(line);
        if (const auto* problem = std::get_if<std::string>(&parsed)) {
            lines.fail(*problem);
        }
        // A reference into `parsed`, which lives for this turn of the loop. std::get relies on the
        // failure branch above not coming back, since it throws when the variant holds a problem
        // text.
        const TableLine& listed = std::get<TableLine>(parsed);
        const auto twice = [&](std::size_t first) {
            lines.fail(listed.what() + " listed twice (first on line " + std::to_string(first) +
                       ")");
        };
        if (listed.unit) {
            // try_emplace leaves an earlier entry untouched, so on a repeat `at` still holds the
            // line number of the first listing for the message.
            const auto [at, added] = units.try_emplace(listed.code, listed.text, lines.number());
            if (!added) {
                twice(at->second.second);
            }
            continue;
        }
        const auto byte = static_cast<unsigned char>(listed.code);
        if (const std::size_t first = listedOn[byte]) {
            twice(first);
        }
        listedOn[byte] = lines.number();
        table.set(byte, listed.text);
    }
    table.description_ = label;
    table.finish();
    // Without unit lines units_ stays null, and the conversions keep to plain UTF-16.
    if (!units.empty()) {
        table.listUnits(units);
    }
    return table;
}

void Characters::listUnits(
    const std::map<char16_t, std::pair<std::u32string, std::size_t>>& lines) {
    auto units = std::make_shared<Units>();
    // Each unit starts in its own folded class; the loop over the lines below then replaces the
    // classes of the listed units.
    for (std::size_t u = 0; u < 0x10000; ++u) {
        units->classes[u] = quorvel::foldUnit(static_cast<char16_t>(u));
    }
    std::map<std::u32string, char32_t> longClasses;
    maxUnitUtf16_ = 1;
    // The map yields the units in rising order whatever order the file had. This keeps `listed`
    // sorted by unit, so showsAlike can compare two tables entry by entry.
    for (const auto& [unit, line] : lines) {
        Units::Listed listed{unit, line.first, {}, {}};
        std::u32string folded;
        for (const char32_t c : listed.text) {
            char out[4];
            listed.utf8.append(out, detail::putUtf8(c, out));
            char16_t out16[2];
            listed.utf16.append(out16, detail::putUtf16(c, out16));
            folded.push_back(foldCodePoint(c));
        }
        maxUnitUtf16_ = std::max(maxUnitUtf16_, listed.utf16.size());
        units->listed.push_back(std::move(listed));
        // Taken after the push, so the size is already the place plus one: the first listed unit
        // gets slot 1, and 0 stays free to mean not listed.
        units->slot[unit] = static_cast<std::uint32_t>(units->listed.size());
        // A unit that shows as one character of the basic plane joins that character's class. One
        // listed as "A" folds to "a" and gets the class 0x61, so it matches a plain 'a' in a
        // search.
        if (folded.size() == 1 && folded[0] < 0x10000) {
            units->classes[unit] = quorvel::foldUnit(static_cast<char16_t>(folded[0]));
        } else {
            // The size is read before the insertion, so the first new text gets 0x110000 and the
            // next 0x110001. Units with equal folded texts share a class, and a repeat uses up no
            // number.
            const auto [at, added] = longClasses.try_emplace(
                folded, kFirstLongClass + static_cast<char32_t>(longClasses.size()));
            units->classes[unit] = at->second;
        }
    }
    units->longTexts.assign(longClasses.begin(), longClasses.end());
    // foldedUnits takes the first text that fits, so longer ones must come first: with both "ffi"
    // and "ff" listed, a query "ffi" has to meet the former. The stable sort keeps the map's order
    // among texts of equal length.
    std::stable_sort(units->longTexts.begin(), units->longTexts.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    units_ = std::move(units);
}

std::string Characters::unitsToUtf8(std::string_view bytes) const {
    if (!units_) {
        return utf16LeToUtf8(bytes);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Whole units only; an odd last byte is left out.
    const std::size_t n = bytes.size() / 2;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < n;) {
        // The low byte comes first: the bytes AC 20 give 0x20AC.
        const auto unit = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
        // The table is asked first, even for a surrogate, so a listed one shows as its own text
        // instead of being paired. An unlisted unit goes to nextUnitCodePoint, which has to move
        // `i` on itself, as this loop has no step of its own.
        if (const std::uint32_t slot = units_->slot[unit]) {
            out += units_->listed[slot - 1].utf8;
            ++i;
        } else {
            char utf8[4];
            out.append(utf8, detail::putUtf8(detail::nextUnitCodePoint(p, n, i), utf8));
        }
    }
    return out;
}

// An empty view means that the unit is not listed, which is unambiguous because parseLine refuses
// an entry without text. The view points into the table's shared units and must not outlive them.
std::string_view Characters::unitUtf8(char16_t unit) const noexcept {
    if (!units_) {
        return {};
    }
    const std::uint32_t slot = units_->slot[unit];
    return slot == 0 ? std::string_view() : std::string_view(units_->listed[slot - 1].utf8);
}

// Writes without checking the space, so `out` must have the room that unitsUtf16Room gives for n
// bytes. The result is the end of what was written. A table without units takes the same path with
// slot 0 throughout.
char16_t* Characters::writeUnitsUtf16(const char* in, std::size_t n, char16_t* out) const noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    const std::size_t units = n / 2;
    for (std::size_t i = 0; i < units;) {
        const auto unit = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
        const std::uint32_t slot = units_ ? units_->slot[unit] : 0;
        if (slot != 0) {
            const std::u16string& shown = units_->listed[slot - 1].utf16;
            out = std::copy(shown.begin(), shown.end(), out);
            ++i;
        } else {
            out = detail::putUtf16(detail::nextUnitCodePoint(p, units, i), out);
        }
    }
    return out;
}

std::u16string Characters::unitsToUtf16(std::string_view bytes) const {
    std::u16string out(unitsUtf16Room(bytes.size()), u'\0');
    const char16_t* end = writeUnitsUtf16(bytes.data(), bytes.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

char32_t Characters::foldUnit(char16_t unit) const noexcept {
    return units_ ? units_->classes[unit] : quorvel::foldUnit(unit);
}

// Gives the query as unit classes, to be compared with foldUnit of each unit. The query is first
// decoded and folded as a whole, then cut into pieces: a long text if one fits, otherwise the
// units of a single character. With "ffi" listed for one unit, "ffix" becomes that unit's class
// followed by 'x'.
std::u32string Characters::foldedUnits(std::string_view utf8Query) const {
    std::u32string query;
    for (std::size_t at = 0; at < utf8Query.size();) {
        const std::int32_t c = nextCodePoint(utf8Query, at);
        // Both malformed UTF-8 and U+0000 give an empty result, the same as an empty query, so
        // callers cannot tell these apart. foldedBytes differs: it lets U+0000 through.
        if (c <= 0) {
            return {};
        }
        query.push_back(foldCodePoint(static_cast<char32_t>(c)));
    }
    std::u32string folded;
    for (std::size_t at = 0; at < query.size();) {
        bool met = false;
        if (units_) {
            for (const auto& [text, unitClass] : units_->longTexts) {
                if (std::u32string_view(query).substr(at).starts_with(text)) {
                    folded.push_back(unitClass);
                    at += text.size();
                    met = true;
                    break;
                }
            }
        }
        if (met) {
            continue;
        }
        // A character as its units, each folded as an unlisted unit is (the query's characters
        // are folded already; folding a unit again changes nothing but keeps surrogates).
        char16_t units[2];
        const char16_t* end = detail::putUtf16(query[at++], units);
        for (const char16_t* u = units; u != end; ++u) {
            folded.push_back(quorvel::foldUnit(*u));
        }
    }
    return folded;
}

// Compares what the tables show and not their descriptions, so a file that repeats the standard
// table counts as alike.
bool Characters::showsAlike(const Characters& other) const noexcept {
    for (int b = 0; b < 256; ++b) {
        if (utf8(static_cast<unsigned char>(b)) != other.utf8(static_cast<unsigned char>(b))) {
            return false;
        }
    }
    // Equal pointers settle it at once, whether both are null or both are shared by copies. Past
    // this point a single null means that just one table lists units, so the answer is no.
    if (units_ == other.units_) {
        return true;
    }
    return units_ && other.units_ && units_->listed == other.units_->listed;
}

// Replaces the byte's text but none of the data derived from it, so finish() must follow before
// the table is used. The text must hold at most kLongestText characters, as the arrays are written
// without a check.
void Characters::set(unsigned char byte, std::u32string_view text) {
    Shown& s = shown_[byte];
    char* u8 = s.utf8;
    char16_t* u16 = s.utf16;
    for (const char32_t c : text) {
        u8 = detail::putUtf8(c, u8);
        u16 = detail::putUtf16(c, u16);
    }
    s.utf8Length = static_cast<unsigned char>(u8 - s.utf8);
    s.utf16Length = static_cast<unsigned char>(u16 - s.utf16);
}

// Rebuilds all that is derived from the 256 byte texts: the longest lengths, the ASCII flag and
// the case classes. In Windows-1252 the bytes 0x41 and 0x61 both fold to "a", so they form a class
// named 0x41, and fold_ gives 0x41 for both.
void Characters::finish() {
    maxUtf8_ = 1;
    maxUtf16_ = 1;
    longestFolded_ = 1;
    asciiAsItself_ = true;
    // Bytes grouped by their folded texts; each group is a class, named by its lowest byte.
    std::map<std::u32string, std::string> groups;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const Shown& s = shown_[byte];
        maxUtf8_ = std::max<std::size_t>(maxUtf8_, s.utf8Length);
        maxUtf16_ = std::max<std::size_t>(maxUtf16_, s.utf16Length);
        // A single ASCII byte that shows as anything else clears the flag for the whole table.
        if (b < 0x80 && (s.utf8Length != 1 || s.utf8[0] != static_cast<char>(b))) {
            asciiAsItself_ = false;
        }
        std::u32string folded;
        const std::string_view u8 = utf8(byte);
        for (std::size_t at = 0; at < u8.size();) {
            folded.push_back(foldCodePoint(static_cast<char32_t>(nextCodePoint(u8, at))));
        }
        longestFolded_ = std::max(longestFolded_, folded.size());
        // Bytes are added in rising order, so the front of each group is its lowest byte, which
        // names the class below.
        groups[folded].push_back(static_cast<char>(byte));
    }
    std::size_t next = 0;
    // finish() can run more than once on a table, so texts of earlier classes must go. A length of
    // 0 then marks a byte that names no class, and foldedBytes passes over it.
    classText_ = {};
    classTextLength_ = {};
    for (const auto& [folded, bytes] : groups) {
        const auto lowest = static_cast<unsigned char>(bytes.front());
        // Each class takes one unbroken run of classBytes_. A start is at most 255 and fits a
        // byte, but a size can reach 256, when all bytes show alike, and needs the wider type.
        classStart_[lowest] = static_cast<unsigned char>(next);
        classSize_[lowest] = static_cast<unsigned short>(bytes.size());
        // A byte shows as at most kLongestText characters, and folding keeps their number.
        std::copy(folded.begin(), folded.end(), classText_[lowest].begin());
        classTextLength_[lowest] = static_cast<unsigned char>(folded.size());
        for (const char b : bytes) {
            fold_[static_cast<unsigned char>(b)] = lowest;
            classBytes_[next++] = static_cast<unsigned char>(b);
        }
    }
}

// `folded` must be the name of a class, as fold_ gives it: the start and size are set only for
// those bytes.
std::span<const unsigned char> Characters::sameAs(unsigned char folded) const noexcept {
    return std::span<const unsigned char>(classBytes_)
        .subspan(classStart_[folded], classSize_[folded]);
}

// Turns a query into class names, one byte per piece, to be compared with text folded through
// fold_. In Windows-1252 "ab" becomes the bytes 0x41 0x42. Nothing is returned when the query is
// malformed UTF-8 or has a piece that no byte shows, which differs from the empty string that an
// empty query gives.
std::optional<std::string> Characters::foldedBytes(std::string_view utf8Query) const {
    std::u32string query;
    for (std::size_t at = 0; at < utf8Query.size();) {
        const std::int32_t c = nextCodePoint(utf8Query, at);
        if (c < 0) {
            return std::nullopt;
        }
        query.push_back(foldCodePoint(static_cast<char32_t>(c)));
    }
    // The query's pieces matched against the classes' folded texts, longest first.
    std::string folded;
    for (std::size_t at = 0; at < query.size();) {
        std::optional<unsigned char> met;
        // Tries the longest piece first, limited by the longest folded text and by what is left of
        // the query. The starting length is worked out once, so moving `at` inside the loop does
        // not disturb it, and `met` ends the loop.
        for (std::size_t length = std::min(longestFolded_, query.size() - at); length > 0 && !met;
             --length) {
            const std::u32string_view piece = std::u32string_view(query).substr(at, length);
            for (std::size_t b = 0; b < 256; ++b) {
                if (classTextLength_[b] == length &&
                    std::equal(piece.begin(), piece.end(), classText_[b].begin())) {
                    met = static_cast<unsigned char>(b);
                    at += length;
                    break;
                }
            }
        }
        if (!met) {
            return std::nullopt;
        }
        folded.push_back(static_cast<char>(*met));
    }
    return folded;
}

char* Characters::writeUtf8(const char* in, std::size_t n, char* out) const noexcept {
    // Copies a fixed number of bytes per character and then advances by the true length, which
    // avoids a copy of varying size. The last copy can therefore write past the returned end, so
    // `out` needs the full utf8Room and not just the length of the result.
    if (maxUtf8_ <= 4) {
        for (std::size_t i = 0; i < n; ++i) {
            const Shown& s = shown_[static_cast<unsigned char>(in[i])];
            std::memcpy(out, s.utf8, 4);
            out += s.utf8Length;
        }
        return out;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Shown& s = shown_[static_cast<unsigned char>(in[i])];
        std::memcpy(out, s.utf8, kUtf8Room);
        out += s.utf8Length;
    }
    return out;
}

char16_t* Characters::writeUtf16(const char* in, std::size_t n, char16_t* out) const noexcept {
    // With a longest text of one unit, each byte gives exactly one, so the lengths need not be
    // read. The general loop below copies the whole array each time and, like writeUtf8, can write
    // beyond the end it returns.
    if (maxUtf16_ == 1) {
        for (std::size_t i = 0; i < n; ++i) {
            *out++ = shown_[static_cast<unsigned char>(in[i])].utf16[0];
        }
        return out;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Shown& s = shown_[static_cast<unsigned char>(in[i])];
        std::memcpy(out, s.utf16, sizeof s.utf16);
        out += s.utf16Length;
    }
    return out;
}

std::string Characters::toUtf8(std::string_view bytes) const {
    // Allocated for the longest case, which also covers the overhang of writeUtf8's fixed copies,
    // and then cut to what was really written.
    std::string out(utf8Room(bytes.size()), '\0');
    const char* end = writeUtf8(bytes.data(), bytes.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::u16string Characters::toUtf16(std::string_view bytes) const {
    std::u16string out(utf16Room(bytes.size()), u'\0');
    const char16_t* end = writeUtf16(bytes.data(), bytes.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

}  // namespace quorvel
