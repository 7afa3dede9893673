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

#include "quorvel/bytes.h"
#include "quorvel/errors.h"
#include "quorvel/text.h"
#include "utf8.h"
#include "utf8_lines.h"

namespace quorvel {

using detail::hexValue;
using detail::nextCodePoint;

namespace {

constexpr char32_t kUnassigned = 0xFFFF;

struct CodePage {
    int number;
    std::array<char32_t, 256> codePoints;
};

constexpr CodePage kCodePages[] = {
#include "code_pages.inc"
};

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
        c = c << 4 | static_cast<char32_t>(v);
    }
    return c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? char32_t{0} : c;
}

// One parsed line of a table: a byte and what it shows as.
struct TableLine {
    unsigned char byte;
    std::u32string text;
};

// Parses a line that is neither blank nor a comment; returns the line or its problem.
std::variant<TableLine, std::string> parseLine(std::string_view line) {
    const std::string_view kForm =
        "not a byte and a character (a line is two hex digits or 0x and two, then '=', a tab or "
        "blanks, then the character)";
    std::string_view rest = line;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
    }
    if (rest.size() < 3 || hexValue(rest[0]) < 0 || hexValue(rest[1]) < 0 ||
        !(isBlank(rest[2]) || rest[2] == '=')) {
        return std::string(kForm);
    }
    const auto byte = static_cast<unsigned char>(hexValue(rest[0]) << 4 | hexValue(rest[1]));
    rest = trimmed(rest.substr(2));
    if (!rest.empty() && rest.front() == '=') {
        rest = trimmed(rest.substr(1));
    }
    const std::size_t end = std::find_if(rest.begin(), rest.end(), isBlank) - rest.begin();
    const std::string_view shown = rest.substr(0, end);
    const std::string_view after = trimmed(rest.substr(end));
    if (shown.empty()) {
        return "no character for byte " + hexByte(byte);
    }
    if (!after.empty() && after.front() != '#') {
        return "more than one text for byte " + hexByte(byte) +
               " (a blank is written U+0020; a comment starts with '#')";
    }
    TableLine parsed{byte, {}};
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
    if (parsed.text.size() > Characters::kLongestText) {
        return "more than " + std::to_string(Characters::kLongestText) + " characters for byte " +
               hexByte(byte);
    }
    return parsed;
}

}  // namespace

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

Characters::Characters() : description_(standardDescription()) {
    for (int b = 0; b < 256; ++b) {
        const char32_t c = kWindows1252[static_cast<std::size_t>(b)];
        set(static_cast<unsigned char>(b), std::u32string_view(&c, 1));
    }
    finish();
}

const Characters& Characters::standard() {
    static const Characters table;
    return table;
}

std::span<const int> Characters::codePages() noexcept {
    return kCodePageNumbers;
}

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
    SharedBytes bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const RunTimeError& e) {
        throw CharactersError(path + ": " + e.what());
    }
    return fromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                    path);
}

Characters Characters::fromText(std::string_view text, const std::string& label) {
    Characters table = standard();
    std::array<std::size_t, 256> listedOn{};  // the line a byte was listed on, 0 for none
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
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
        const TableLine& listed = std::get<TableLine>(parsed);
        if (const std::size_t first = listedOn[listed.byte]) {
            lines.fail("byte " + hexByte(listed.byte) + " listed twice (first on line " +
                       std::to_string(first) + ")");
        }
        listedOn[listed.byte] = lines.number();
        table.set(listed.byte, listed.text);
    }
    table.description_ = label;
    table.finish();
    return table;
}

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
        if (b < 0x80 && (s.utf8Length != 1 || s.utf8[0] != static_cast<char>(b))) {
            asciiAsItself_ = false;
        }
        std::u32string folded;
        const std::string_view u8 = utf8(byte);
        for (std::size_t at = 0; at < u8.size();) {
            folded.push_back(foldCodePoint(static_cast<char32_t>(nextCodePoint(u8, at))));
        }
        longestFolded_ = std::max(longestFolded_, folded.size());
        groups[folded].push_back(static_cast<char>(byte));
    }
    std::size_t next = 0;
    classText_ = {};
    classTextLength_ = {};
    for (const auto& [folded, bytes] : groups) {
        const auto lowest = static_cast<unsigned char>(bytes.front());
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

std::span<const unsigned char> Characters::sameAs(unsigned char folded) const noexcept {
    return std::span<const unsigned char>(classBytes_)
        .subspan(classStart_[folded], classSize_[folded]);
}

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
