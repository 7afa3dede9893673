#include "viewer_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <quorvel/gxt.h>

namespace quorvel::model {

namespace {

const std::string kLoading = "Loading, please wait...";
const std::string kLoadingValues = "Loading values, please wait...";
const std::string kRangeError = "Range check error.";

struct DirectoryPastTheEnd {};

std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool startsWithIgnoringCase(const std::string& name, const std::string& prefix) {
    if (prefix.size() > name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// The UTF-8 of one code point.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The code points of valid UTF-8 text.
std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            c = c << 6 | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        }
        out.push_back(c);
        at += length;
    }
    return out;
}

locale_t utf8Locale() {
    static const locale_t utf8 = [] {
        const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (l == locale_t{}) {
            throw std::runtime_error("the C library has no C.UTF-8 locale");
        }
        return l;
    }();
    return utf8;
}

char32_t smallLetter(char32_t c) {
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8Locale()));
}

// A letter folded to one case as the C library's UTF-8 locale has it: the small letter of its
// capital, so that a final sigma and a sigma, or the micro sign and mu, are one letter. (It
// differs from a simple case folding only for the dotted and dotless i, of code page 1254, which
// the runs never choose.)
char32_t foldLetter(char32_t c) {
    return smallLetter(static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8Locale())));
}

std::u32string foldedText(std::string_view utf8) {
    std::u32string out = codePoints(utf8);
    for (char32_t& c : out) {
        c = foldLetter(c);
    }
    return out;
}

// Each byte of a code page as the C library's iconv converts it; nothing for a byte the code
// page leaves unassigned.
std::array<std::optional<char32_t>, 256> iconvCodePage(int codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    const iconv_t convert = iconv_open("WCHAR_T", name.c_str());
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv has no " + name);
    }
    std::array<std::optional<char32_t>, 256> out{};
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        wchar_t c = 0;
        char* from = &in;
        std::size_t fromLeft = 1;
        char* to = reinterpret_cast<char*>(&c);
        std::size_t toLeft = sizeof c;
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
        if (iconv(convert, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1) &&
            toLeft == 0) {
            out[static_cast<std::size_t>(b)] = static_cast<char32_t>(c);
        }
    }
    iconv_close(convert);
    return out;
}

// What a choice of Characters... makes each byte show: Windows-1252 as iconv has it, its five
// unassigned bytes as the C1 controls of their values; a code page as iconv has it, its
// unassigned bytes as in Windows-1252; the letters table as its file lists it (written out here
// again), every other byte as in Windows-1252.
ByteTexts byteTextsOf(CharactersTable table) {
    ByteTexts t;
    const auto standard = iconvCodePage(1252);
    for (int b = 0; b < 256; ++b) {
        t.shown[static_cast<std::size_t>(b)] =
            utf8Of(standard[static_cast<std::size_t>(b)].value_or(static_cast<char32_t>(b)));
    }
    if (const int page = codePageOf(table)) {
        const auto chosen = iconvCodePage(page);
        for (std::size_t b = 0; b < 256; ++b) {
            if (chosen[b]) {
                t.shown[b] = utf8Of(*chosen[b]);
            }
        }
    } else if (table == CharactersTable::Letters) {
        t.shown[0xC0] = t.shown[0xC1] = "\u0416";
        t.shown[0xE0] = t.shown[0xE1] = "\u0436";
        t.shown[0xC2] = "\u03a9\u03bb";
    }
    for (std::size_t b = 0; b < 256; ++b) {
        t.folded[b] = foldedText(t.shown[b]);
    }
    return t;
}

// A grid row's two cells ("KEY=text"): no key, neither digits nor a pool's name, holds '='.
std::string keyCell(const std::string& row) {
    return row.substr(0, row.find('='));
}
std::string valueCell(const std::string& row) {
    return row.substr(row.find('=') + 1);
}

// A row's text as a line of a table copied: backslash, tab, line feed and carriage return
// written as escapes.
std::string tableLine(const std::string& row) {
    std::string line = keyCell(row) + '\t';
    for (const char c : valueCell(row)) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
    return line + '\n';
}

// A key as eight hexadecimal digits.
std::string hexKey(std::uint32_t key) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int d = 7; d >= 0; --d, key >>= 4) {
        out[static_cast<std::size_t>(d)] = kDigits[key & 0xF];
    }
    return out;
}

// Whether four bytes at `at` lie in the file and are `tag`.
bool tagAt(const std::vector<unsigned char>& bytes, std::uint64_t at, std::string_view tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

// Whether "TKEY" stands at `block`, and "TDAT" behind the key block whose size follows it.
bool keyAndTextTags(const std::vector<unsigned char>& bytes, std::uint64_t block) {
    return tagAt(bytes, block, "TKEY") && block + 8 <= bytes.size() &&
           tagAt(bytes, block + 8 + u32At(bytes, block + 4), "TDAT");
}

// "GBL", an ASCII letter, then the u16 100.
bool letteredHeader(const std::vector<unsigned char>& b) {
    const auto letter = b.size() >= 6 ? b[3] : 0;
    return b.size() >= 6 && std::memcmp(b.data(), "GBL", 3) == 0 &&
           ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && b[4] == 100 &&
           b[5] == 0;
}

}  // namespace

// The first test a file's first bytes pass, in this order: bare, lettered, named, wide; anything
// else is hashed. Each reads only bytes it has found to lie in the file.
ViewerModel::FileLayout ViewerModel::layoutOf(const std::vector<unsigned char>& b) {
    using L = FileLayout;
    if (keyAndTextTags(b, 0)) {
        return L::Bare;
    }
    if (letteredHeader(b) && keyAndTextTags(b, 6)) {
        return L::Lettered;
    }
    if (tagAt(b, 0, "TABL") && b.size() >= 8) {
        const std::uint64_t s = u32At(b, 4);
        if (s >= 12 && 8 + s <= b.size()) {
            const std::uint64_t t = u32At(b, 16);
            if (tagAt(b, t, "TKEY") || tagAt(b, t + 8, "TKEY")) {
                return L::Named;
            }
        }
    }
    if (b.size() >= 8 && b[0] == 4 && b[1] == 0 && b[2] == 16 && b[3] == 0 && tagAt(b, 4, "TABL")) {
        return L::Wide;
    }
    return L::Hashed;
}

namespace {

// A 16-bit text's code units, each its two bytes, little-endian.
std::u16string unitsOf(std::string_view bytes) {
    std::u16string out;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                            static_cast<unsigned char>(bytes[at + 1]) << 8));
    }
    return out;
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// A 16-bit text as its characters: a high surrogate and a low one behind it are one, any other
// surrogate is U+FFFD.
std::string unitsText(std::string_view bytes) {
    const std::u16string units = unitsOf(bytes);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            out += utf8Of(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            out += utf8Of(isSurrogate(u) ? char32_t{0xFFFD} : u);
        }
    }
    return out;
}

// A UTF-8 text's code units.
std::u16string utf16Of(std::string_view utf8) {
    std::u16string out;
    for (const char32_t c : codePoints(utf8)) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Code units with their letters folded one unit at a time; a surrogate, or a unit whose folded
// letter takes two, stays as it is.
std::u16string foldedUnits(std::u16string units) {
    for (char16_t& u : units) {
        const char32_t f = isSurrogate(u) ? u : foldLetter(u);
        u = f < 0x10000 && !isSurrogate(f) ? static_cast<char16_t>(f) : u;
    }
    return units;
}

// Text with its ASCII letters in upper case, every other byte as it is.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Whether a query can be an entry's name, whose key Find finds: ASCII letters, digits and '_'.
bool canBeAName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// What a names list holds: its names in the order written, or, for a list that cannot be read,
// what its message says after the list's path.
struct NamesRead {
    std::vector<std::string> names;
    std::string problem;
};

NamesRead namesIn(NamesList list) {
    switch (list) {
        case NamesList::Greetings:
            return {{"HELLO", "hello_1", "TWIN_ECYLWTXZ", "Shop_Opening_Hours"}, ""};
        case NamesList::More:
            return {{"TWIN_EPDNNDZU", "hello", "Cr\u00e8me_br\u00fbl\u00e9e"}, ""};
        case NamesList::Comments:
            return {};
        case NamesList::Binary:
            return {{}, ":2: a zero byte: not a text file"};
        case NamesList::NotUtf8:
            return {{}, ":1: not UTF-8 text"};
        case NamesList::LongName:
            return {{}, ":3: a name of more than 255 bytes"};
        case NamesList::Missing:
            return {{}, ": File not found"};
        case NamesList::Folder:
            return {{}, ": a folder, not a names list"};
    }
    return {};
}

// The reader's rows as they come, each with its key's digits and its text's bytes, and its
// messages.
class RawRows final : public ReaderOutput {
public:
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> messages;

    void clearTableList() override {}
    void appendTableName(std::string_view) override {}
    void appendRow(const TableRow& row) override {
        char keyText[8];
        writeKeyText(row.entry.key, keyText);
        rows.emplace_back(std::string(keyText, 8), std::string(row.text));
    }
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

// What the message of a table that cannot be read says after its path; nothing for the others.
std::string charactersProblem(CharactersTable table) {
    switch (table) {
        case CharactersTable::Twice:
            return ":3: byte C0 listed twice (first on line 1)";
        case CharactersTable::NotAByte:
            return ":2: not a byte or a code unit and a character (a line is two hex digits for "
                   "a byte or four for a 16-bit code unit, either after an optional 0x, then "
                   "'=', a tab or blanks, then the character)";
        case CharactersTable::TooLong:
            return ":1: more than 4 characters for byte C2";
        case CharactersTable::NoCharacter:
            return ":2: no character for byte C0";
        case CharactersTable::TwoTexts:
            return ":1: more than one text for byte C0 (a blank is written U+0020; a comment "
                   "starts with '#')";
        case CharactersTable::NotUtf8:
            return ":1: not UTF-8 text";
        case CharactersTable::Missing:
            return ": File not found";
        case CharactersTable::Folder:
            return ": a folder, not a character table";
        case CharactersTable::Standard:
        case CharactersTable::Cyrillic:
        case CharactersTable::Greek:
        case CharactersTable::Letters:
            return "";
    }
    return "";
}

}  // namespace

ViewerModel::ViewerModel(std::string folder, Coverage* coverage)
    : folder_(std::move(folder)),
      coverage_(coverage),
      characters_(byteTextsOf(CharactersTable::Standard)) {
    for (int slot = 0; slot < kAllSlots; ++slot) {
        files_[static_cast<std::size_t>(slot)] = firstContent(slot);
    }
}

std::string ViewerModel::path(int slot) const {
    return folder_ + '/' + slotName(slot);
}

void ViewerModel::note(const std::string& outcome) {
    if (coverage_ != nullptr) {
        ++(*coverage_)[outcome];
    }
}

void ViewerModel::show(Shown::Kind kind, std::string text) {
    if (kind == Shown::Kind::Message || kind == Shown::Kind::Error) {
        note((kind == Shown::Kind::Message ? "message: " : "error: ") + text);
    }
    shown_.push_back({kind, std::move(text), status_});
}

bool ViewerModel::fileExists(const std::string& name) const {
    for (int slot = 0; slot < kAllSlots; ++slot) {
        if (name == path(slot)) {
            return files_[static_cast<std::size_t>(slot)].has_value();
        }
    }
    return false;  // the folder, or no name at all
}

// The I/O error of opening a name for reading, if it fails: "File not found." for a name that
// is no file, the system's "I/O error 21." (is a directory) for the folder, "File access
// denied." for an unreadable file.
std::optional<std::string> ViewerModel::openError(const std::string& name) const {
    if (name == path(kFolderSlot)) {
        return "I/O error 21.";
    }
    for (int slot = 0; slot < kAllSlots; ++slot) {
        if (name == path(slot)) {
            const auto s = static_cast<std::size_t>(slot);
            if (!files_[s]) {
                break;
            }
            if (unreadable_[s]) {
                return "File access denied.";
            }
            return std::nullopt;
        }
    }
    return "File not found.";
}

// ---------------------------------------------------------------------------------------------
// Steps

void ViewerModel::run(const Step& step) {
    shown_.clear();
    waiting_.assign(step.inner.begin(), step.inner.end());
    switch (step.kind) {
        case StepKind::OpenConfirm:
            note("step: open, confirm");
            open(step.slot);
            break;
        case StepKind::OpenCancel:
            note("step: open, cancel");
            open(std::nullopt);
            break;
        case StepKind::Click:
            note("step: click");
            click(step.row);
            break;
        case StepKind::Key:
            note(std::string("step: key ") + navKeyName(step.key));
            key(step.key);
            break;
        case StepKind::Type:
            note("step: type");
            type(step.ch, step.delayMs);
            break;
        case StepKind::Backspace:
            note("step: Backspace");
            backspace(step.delayMs);
            break;
        case StepKind::About:
            note("step: About");
            about();
            break;
        case StepKind::Rewrite:
            note("step: rewrite a file");
            files_[static_cast<std::size_t>(step.slot)] = step.content;
            unreadable_[static_cast<std::size_t>(step.slot)] = false;
            break;
        case StepKind::Remove:
            note("step: remove a file");
            files_[static_cast<std::size_t>(step.slot)].reset();
            unreadable_[static_cast<std::size_t>(step.slot)] = false;
            break;
        case StepKind::Lock:
            note("step: make a file unreadable");
            unreadable_[static_cast<std::size_t>(step.slot)] =
                files_[static_cast<std::size_t>(step.slot)].has_value();
            break;
        case StepKind::Exit:
            note("step: File > Exit");
            exit();
            break;
        case StepKind::Start:
            note("step: start with a name");
            start(step.slot);
            break;
        case StepKind::Find:
            note(step.query < 0
                     ? (step.backward ? "step: Shift+F3" : "step: F3")
                     : (step.backward ? "step: find, Shift+Enter" : "step: find, Enter"));
            find(step.query, step.backward);
            break;
        case StepKind::FindClose:
            note("step: Escape in the find field");
            closeFind();
            break;
        case StepKind::Copy:
            note(std::string("step: ") + copyKindName(step.copy));
            copy(step.copy);
            break;
        case StepKind::KeyNames:
            note("step: Key names");
            keyNames(step.names);
            break;
        case StepKind::Characters:
            note("step: Characters");
            chooseCharacters(step.characters);
            break;
    }
    // Input that no handling of waiting messages met is handled once the step is over; the
    // first such command meets the rest. Once the program has ended, nothing more runs.
    while (!waiting_.empty() && visible_) {
        const InnerStep inner = waiting_.front();
        waiting_.pop_front();
        note("meets: nothing, runs after the step");
        runInner(inner);
    }
    waiting_.clear();
}

void ViewerModel::runInner(const InnerStep& step) {
    ++innerRunning_;
    runInnerStep(step, *this);
    --innerRunning_;
}

// The one place inside a command where other input is handled: right after the status text is
// set. A second step waiting runs there, to its end, before the command goes on.
void ViewerModel::handleWaitingMessages() {
    while (!waiting_.empty()) {
        const InnerStep inner = waiting_.front();
        waiting_.pop_front();
        static const char* const kOuter[] = {"open", "table choice", "About", "find"};
        const bool findsRead = commands_.size() >= 2 && commands_.back() == Context::Choice &&
                               commands_[commands_.size() - 2] == Context::Find;
        note(std::string("meets: ") + innerKindName(inner.kind) + " in " +
             (findsRead ? "a find's table read" : kOuter[static_cast<int>(commands_.back())]));
        if (innerRunning_ > 0) {
            note("meets: a second step inside the first one's command");
        }
        runInner(inner);
    }
}

void ViewerModel::beginCommand(Context context) {
    commands_.push_back(context);
}

// A command ends; when it was the outermost one, a File > Exit met inside it ends the program.
void ViewerModel::endCommand() {
    commands_.pop_back();
    if (commands_.empty() && exitRequested_) {
        exitRequested_ = false;
        visible_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// File > Open

void ViewerModel::open(std::optional<int> slot) {
    beginCommand(Context::Open);
    show(Shown::Kind::Dialog, fileName_);
    if (slot) {
        fileName_ = path(*slot);
    }
    if (!fileExists(fileName_)) {
        if (!slot) {
            note(fileName_.empty() ? "open: cancelled, no name yet"
                                   : "open: cancelled, the name is no file now");
        } else {
            note(*slot == kFolderSlot ? "open: a folder, ignored" : "open: no such file, ignored");
        }
        endCommand();
        return;
    }
    note(slot ? "open: a file" : "open: cancelled, the same file read again");
    readNamedFile();
    endCommand();
}

// The name on the command line: a file is opened as File > Open opens it once that name is
// confirmed; a name that is no file is only reported on standard error.
void ViewerModel::start(int slot) {
    const std::string name = path(slot);
    if (!fileExists(name)) {
        const bool folder = slot == kFolderSlot;
        note(folder ? "start: a folder, reported" : "start: no such file, reported");
        show(Shown::Kind::StandardError,
             "quorvel: " + name + ": " + (folder ? "Is a directory" : "No such file or directory") +
                 "\n");
        return;
    }
    beginCommand(Context::Open);
    fileName_ = name;
    readNamedFile();
    endCommand();
    note(shown_.empty() ? "start: a good file" : "start: a bad file, its box shown");
}

// Reads the file of the name confirmed last, which names a file, and lists its tables.
void ViewerModel::readNamedFile() {
    status_ = kLoading;
    const std::string checked = fileName_;
    handleWaitingMessages();
    if (fileName_ != checked) {
        note("open: reads the name an Open met inside it confirmed");
    }
    // The file read is the one named now: an Open met just above may have confirmed another
    // name, which need not be a file at all. When the open fails, the loaded bytes, the
    // directory and the list stay as they were.
    if (const std::optional<std::string> error = openError(fileName_)) {
        show(Shown::Kind::Error, *error);
        note("open: ended by the I/O error");
        return;
    }
    for (int s = 0; s < kAllSlots; ++s) {
        if (fileName_ == path(s)) {
            bytes_ = contentBytes(*files_[static_cast<std::size_t>(s)]);
            ++load_;
        }
    }
    try {
        readCats();
    } catch (const DirectoryPastTheEnd&) {
        show(Shown::Kind::Error, kRangeError);
        note("open: ended by the range error");
        return;
    }
    if (rows_.size() > 0 && rowsBytes_ != bytes_) {
        note("open: the grid keeps an earlier file's rows");
    }
    status_ = fileName_;
}

// The layout is told apart first. A hashed or wide header is checked; a named one was checked
// whole in telling the layout apart; a bare or lettered file has the one table MAIN. Once the
// list is made anew, the layout part names the layout it was read in.
void ViewerModel::readCats() {
    const FileLayout layout = layoutOf(bytes_);
    static const char* const kLayoutNames[] = {"hashed", "wide", "named", "bare", "lettered"};
    std::size_t directory = 12;
    std::uint32_t s = 0;
    if (layout == FileLayout::Hashed || layout == FileLayout::Wide) {
        if (bytes_.size() < 12) {
            show(Shown::Kind::Message, "Bad GXT file");
            return;
        }
        s = u32At(bytes_, 8);
        if (bytes_.size() < std::uint64_t{s} + 8) {
            show(Shown::Kind::Message, "Bad Header of GXT file");
            return;
        }
    } else if (layout == FileLayout::Named) {
        directory = 8;
        s = u32At(bytes_, 4);
    }
    catsLayout_ = layout;
    layoutPart_ = std::string(kLayoutNames[static_cast<int>(layout)]) +
                  (layout == FileLayout::Hashed ? " \u00b7 8-bit texts" : " \u00b7 16-bit texts");
    if (layout != FileLayout::Hashed) {
        note(std::string("open: a file of the ") + kLayoutNames[static_cast<int>(layout)] +
             " layout");
    }
    catsBytes_ = bytes_;
    names_.clear();
    chosen_ = -1;
    if (layout == FileLayout::Bare || layout == FileLayout::Lettered) {
        cats_.assign(1, Cat{{'M', 'A', 'I', 'N'}, layout == FileLayout::Bare ? 0u : 6u});
        names_.push_back(shownText("MAIN"));
        note("open: tables listed");
        return;
    }
    cats_.assign(s / 12, Cat{});
    note(cats_.empty() ? "open: no tables" : "open: tables listed");
    for (std::size_t i = 0; i < cats_.size(); ++i) {
        const std::size_t r = directory + 12 * i;
        if (r + 8 > bytes_.size()) {
            throw DirectoryPastTheEnd{};
        }
        std::memcpy(cats_[i].name.data(), bytes_.data() + r, 8);
        if (r + 12 > bytes_.size()) {
            throw DirectoryPastTheEnd{};
        }
        cats_[i].offset = u32At(bytes_, r + 8);
        const char* name = cats_[i].name.data();
        names_.push_back(shownText(std::string_view(name, strnlen(name, 8))));
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing a table

void ViewerModel::tableCommand() {
    beginCommand(Context::Choice);
    status_ = kLoadingValues;
    handleWaitingMessages();
    rows_.clear();
    rowEntries_.clear();
    current_ = 0;
    const int i = chosen_;
    shownTable_ = i;
    shownLoad_ = load_;
    if (i < 0 || static_cast<std::size_t>(i) >= cats_.size()) {
        show(Shown::Kind::Message, "Bad index in List Box");
        endCommand();
        return;
    }
    if (bytes_ != catsBytes_) {
        note("choice: a table of an earlier file read from new bytes");
    }
    const TableRead read = readTable(i);
    rows_ = read.rows;
    rowEntries_ = read.entries;
    if (!rows_.empty()) {
        rowsBytes_ = bytes_;
    }
    for (const std::string& message : read.messages) {
        show(Shown::Kind::Message, message);
    }
    if (catsLayout_ == FileLayout::Named && !read.messages.empty()) {
        note("choice: a named block refused, " + read.messages.front());
    }
    if (catsLayout_ != FileLayout::Hashed && read.rangeError) {
        note("choice: a 16-bit text without its end");
    }
    if (read.rangeError) {
        show(Shown::Kind::Error, kRangeError);
        note(rows_.empty() ? "choice: range error, grid empty"
                           : "choice: range error, the rows before it kept");
    } else if (read.finished) {
        note(rows_.empty() ? "choice: a table without rows" : "choice: rows shown");
        status_ = fileName_;
    }
    endCommand();
}

// Table i (inside the directory) of the loaded bytes, read in the layout the directory was read
// in: a hashed one by the reader into a recording window, the others by the model.
ViewerModel::TableRead ViewerModel::readTable(int i) const {
    if (catsLayout_ != FileLayout::Hashed) {
        return readOwnTable(i);
    }
    GxtState reader;
    auto buffer = std::make_shared<ByteBuffer>(bytes_.size());
    std::copy(bytes_.begin(), bytes_.end(), buffer->data());
    reader.loadedBytes = buffer;
    reader.tables.resize(cats_.size());
    for (std::size_t c = 0; c < cats_.size(); ++c) {
        reader.tables[c].name = cats_[c].name;
        reader.tables[c].offset = cats_[c].offset;
    }
    RawRows window;
    TableRead read;
    try {
        read.finished = reader.readEntries(i, window);
    } catch (const RangeError&) {
        read.rangeError = true;
    }
    for (auto& [key, text] : window.rows) {
        Entry entry;
        entry.key = static_cast<std::uint32_t>(std::stoul(key, nullptr, 16));
        entry.text = std::move(text);
        read.rows.push_back(rowOf(entry));
        read.entries.push_back(std::move(entry));
    }
    read.messages = std::move(window.messages);
    return read;
}

// A block of the wide, named, bare or lettered layout, with its checks in their order. Each row
// is shown before the next text is read, so the rows before a text without its end stay.
ViewerModel::TableRead ViewerModel::readOwnTable(int i) const {
    const std::vector<unsigned char>& b = bytes_;
    const std::uint64_t n = b.size();
    const std::uint64_t t = cats_[static_cast<std::size_t>(i)].offset;
    TableRead read;
    const auto refuse = [&](const char* message) {
        read.messages.push_back(message);
        return read;
    };
    // A 16-bit text: units up to the first zero unit, each read checked against the end.
    const auto textAt = [&](std::uint64_t at) -> std::optional<std::string> {
        std::string text;
        for (; at + 2 <= n; at += 2) {
            if (b[at] == 0 && b[at + 1] == 0) {
                return text;
            }
            text += static_cast<char>(b[at]);
            text += static_cast<char>(b[at + 1]);
        }
        return std::nullopt;
    };
    const auto add = [&](Entry entry, std::uint64_t textStart) {
        const std::optional<std::string> text = textAt(textStart);
        if (!text) {
            read.rangeError = true;
            return false;
        }
        entry.wide = true;
        entry.text = *text;
        read.rows.push_back(rowOf(entry));
        read.entries.push_back(std::move(entry));
        return true;
    };
    if (catsLayout_ == FileLayout::Wide) {
        // The hashed layout's block: tagged or untagged, m = K / 8 records of (offset, key).
        if (n < t + 12) {
            return refuse("Bad offset, file is too short!");
        }
        const std::uint64_t p = tagAt(b, t, "TKEY") ? t + 4 : t + 12;
        if (p + 4 > n) {
            read.rangeError = true;
            return read;
        }
        const std::uint64_t k = u32At(b, p);
        if (n < p + 4 + k) {
            return refuse("Bad data_offset, file is too short!");
        }
        const std::uint64_t m = k / 8;
        const std::uint64_t area = p + 4 + 8 * m + 8;
        for (std::uint64_t e = 0; e < m; ++e) {
            Entry entry;
            entry.key = u32At(b, p + 8 + 8 * e);
            if (!add(entry, area + u32At(b, p + 4 + 8 * e))) {
                return read;
            }
        }
        read.finished = true;
        return read;
    }
    // A named block: "TKEY" at T, or a table name and "TKEY" at T + 8; K bytes of records of
    // (offset, 8-byte name), "TDAT" and a size right behind them, then the text area.
    if (n < t + 8) {
        return refuse("Bad offset, file is too short!");
    }
    std::uint64_t r = t + 8;
    if (!tagAt(b, t, "TKEY")) {
        if (n < t + 16) {
            return refuse("Bad offset, file is too short!");
        }
        if (!tagAt(b, t + 8, "TKEY")) {
            return refuse("Bad data_offset, file is too short!");
        }
        r = t + 16;
    }
    const std::uint64_t k = u32At(b, r - 4);
    if (n < r + k + 8 || !tagAt(b, r + k, "TDAT")) {
        return refuse("Bad data_offset, file is too short!");
    }
    const std::uint64_t area = r + k + 8;
    for (std::uint64_t e = 0; e < k / 12; ++e) {
        const std::uint64_t record = r + 12 * e;
        const char* name = reinterpret_cast<const char*>(b.data() + record + 4);
        Entry entry;
        entry.name = std::string(name, strnlen(name, 8));
        entry.key = nameKey(*entry.name);
        if (!add(entry, area + u32At(b, record))) {
            return read;
        }
    }
    read.finished = true;
    return read;
}

// A row as the grid shows it: a named key through the chosen characters, a hashed one as its
// digits; an 8-bit text through the chosen characters, a 16-bit one as its characters.
std::string ViewerModel::rowOf(const Entry& entry) const {
    return (entry.name ? shownText(*entry.name) : hexKey(entry.key)) + '=' +
           (entry.wide ? unitsText(entry.text) : shownText(entry.text));
}

void ViewerModel::click(int row) {
    if (static_cast<std::size_t>(row) >= names_.size()) {
        note("click: beside the items");
    } else if (row == chosen_) {
        note("click: the chosen item, nothing runs");
    } else {
        note("click: another item");
        chosen_ = row;
        tableCommand();
    }
}

void ViewerModel::key(NavKey key) {
    const int n = static_cast<int>(names_.size());
    const std::string name = navKeyName(key);
    if (n == 0) {
        note("key: empty list, nothing runs");
        return;
    }
    // With nothing chosen every navigation key chooses the first item. The list is shorter than
    // a page, so a page up or down goes to the first or last item.
    int target = 0;
    if (chosen_ >= 0) {
        switch (key) {
            case NavKey::Up:
                target = std::max(chosen_ - 1, 0);
                break;
            case NavKey::Down:
                target = std::min(chosen_ + 1, n - 1);
                break;
            case NavKey::Home:
            case NavKey::PageUp:
                target = 0;
                break;
            case NavKey::End:
            case NavKey::PageDown:
                target = n - 1;
                break;
        }
    }
    if (target == chosen_) {
        note("key: at its end, nothing runs");
        return;
    }
    note(chosen_ < 0 ? "key " + name + ": from nothing chosen" : "key " + name + ": moves");
    chosen_ = target;
    tableCommand();
}

// A key typed in the list: the prefix starts afresh when 500 ms or more have passed since the
// previous one. Backspace counts as a typed key for this.
bool ViewerModel::startTyping(int delayMs) {
    nowMs_ += delayMs;
    const bool afresh = !lastKeyMs_ || nowMs_ - *lastKeyMs_ >= 500;
    if (afresh) {
        prefix_.clear();
    }
    lastKeyMs_ = nowMs_;
    return afresh;
}

int ViewerModel::findPrefix() const {
    for (std::size_t row = 0; row < names_.size(); ++row) {
        if (startsWithIgnoringCase(names_[row], prefix_)) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void ViewerModel::type(char ch, int delayMs) {
    const bool afresh = startTyping(delayMs);
    note(afresh ? "type: a fresh prefix" : "type: added to the prefix");
    prefix_ += ch;
    const int row = findPrefix();
    if (row < 0) {
        note("type: no name matches, nothing runs");
        return;
    }
    note(row == chosen_ ? "type: the chosen item again, runs again" : "type: chooses an item");
    chosen_ = row;
    tableCommand();
}

void ViewerModel::backspace(int delayMs) {
    startTyping(delayMs);
    if (!prefix_.empty()) {
        prefix_.pop_back();
    }
    if (prefix_.empty()) {
        if (names_.empty()) {
            note("Backspace: empty list, runs with nothing chosen");
        } else {
            note("Backspace: nothing left, the first item");
            chosen_ = 0;
        }
        tableCommand();
        return;
    }
    const int row = findPrefix();
    if (row < 0) {
        note("Backspace: what is left matches nothing");
        return;
    }
    note("Backspace: what is left chooses an item");
    chosen_ = row;
    tableCommand();
}

// ---------------------------------------------------------------------------------------------
// About and File > Exit

void ViewerModel::about() {
    beginCommand(Context::About);
    show(Shown::Kind::About, "");
    endCommand();
}

// File > Exit ends the program at once, or, met inside a command, once that command is over.
void ViewerModel::exit() {
    if (commands_.empty()) {
        note("exit: at once");
        visible_ = false;
    } else {
        note("exit: after the command in progress");
        exitRequested_ = true;
    }
    show(Shown::Kind::Exit, visible_ ? "visible" : "hidden");
}

// ---------------------------------------------------------------------------------------------
// Find

// With a query: Ctrl+F opens the bar with the field's text chosen, the query is typed over it
// (an edit clears the note), and Enter searches; without one, F3.
void ViewerModel::find(int query, bool backward) {
    if (query >= 0) {
        openFind();
        const std::string text = kFindQueries[query];
        if (!text.empty() || !field_.empty()) {
            note_.clear();
        }
        field_ = text;
    }
    findNext(backward);
}

void ViewerModel::openFind() {
    barShown_ = true;
}

void ViewerModel::closeFind() {
    note(barShown_ ? "find bar: closed" : "find bar: closed already");
    barShown_ = false;
}

void ViewerModel::findNext(bool backward) {
    const std::string text = barShown_ ? field_ : lastQuery_.value_or("");
    if (text.empty()) {
        note("find: no query, the bar opens");
        openFind();
        return;
    }
    beginCommand(Context::Find);
    const bool again = lastQuery_ == text;
    lastQuery_ = text;
    std::optional<Hit> hit;
    if (!cats_.empty()) {
        // From the current row of the table shown; a new query may find that row itself, the
        // same one again searches past it. With no table shown: from the first table (backward,
        // the last); with a table chosen whose rows the grid does not show: from its start
        // (backward, its end).
        std::size_t table = backward ? cats_.size() - 1 : 0;
        std::optional<std::size_t> row;
        if (chosen_ >= 0 && static_cast<std::size_t>(chosen_) < cats_.size()) {
            table = static_cast<std::size_t>(chosen_);
            if (gridShows(table, load_) && current_ < rows_.size()) {
                note(again ? "find: again, past the row found last"
                           : "find: a new query, from the current row itself");
                if (again) {
                    row = current_;
                } else if (!backward && current_ > 0) {
                    row = current_ - 1;
                } else if (backward && current_ + 1 < rows_.size()) {
                    row = current_ + 1;
                }
            } else {
                note("find: from the start of the table chosen");
            }
        } else {
            note("find: no table chosen, from the first or the last table");
        }
        hit = search(text, table, row, backward);
    }
    if (!hit) {
        note(holds(text) ? "find: not found" : "find: a query the code page cannot hold");
        if (!barShown_) {
            note("find: not found, the bar opens with the query");
            barShown_ = true;
            field_ = text;
        }
        note_ = "Not found";
        endCommand();
        return;
    }
    if (hit->wrapped) {
        note(backward ? "find: went on from the end" : "find: went on from the top");
    }
    note_ = !hit->wrapped ? "" : backward ? "Went on from the end" : "Went on from the top";
    goToHit(hit->table, hit->row);
    endCommand();
}

// Onward from `row` of `table` (without a row: from the table's start; backward, from its end),
// through the following tables in list order, round to the first one and back into `table` up
// to that row; backward the same way in reverse. The rows searched are those a choice of the
// table shows; a table whose block is bad has none.
std::optional<ViewerModel::Hit> ViewerModel::search(const std::string& text, std::size_t table,
                                                    std::optional<std::size_t> row, bool backward) {
    // 16-bit texts hold characters that no byte shows: there any query but the empty one may
    // find something.
    const bool wide = catsLayout_ != FileLayout::Hashed;
    if (!holds(text) && !(wide && !text.empty())) {
        return std::nullopt;
    }
    const std::u32string query = foldedText(text);
    const std::u16string queryUnits = foldedUnits(utf16Of(text));
    const std::size_t n = cats_.size();
    for (std::size_t k = 0; k <= n; ++k) {
        const std::size_t t = backward ? (table + n - k % n) % n : (table + k) % n;
        const TableRead read = readTable(static_cast<int>(t));
        const std::size_t rows = read.rows.size();
        for (std::size_t j = 0; j < rows; ++j) {
            const std::size_t r = backward ? rows - 1 - j : j;
            // The first round leaves out the rows up to `row`, the last takes only those.
            const bool beyond = !row || (backward ? r < *row : r > *row);
            if ((k == 0 && !beyond) || (k == n && beyond)) {
                continue;
            }
            // A named key is found by its name as the chosen characters show it, never by the
            // key made from it, a names list or digits, which nothing shows.
            const Entry& entry = read.entries[r];
            const bool byName = !entry.name && nameFinds(entry.key, text);
            const bool inKey =
                entry.name ? textHolds(*entry.name, query).has_value()
                           : foldedText(hexKey(entry.key)).find(query) != std::u32string::npos;
            const bool inUnits =
                !byName && !inKey && entry.wide &&
                foldedUnits(unitsOf(entry.text)).find(queryUnits) != std::u16string::npos;
            const std::optional<std::string> inText =
                byName || inKey || entry.wide ? std::nullopt : textHolds(entry.text, query);
            if (byName || inKey || inUnits || inText) {
                const bool wrapped = k == n || (backward ? t > table : t < table);
                const std::string rowText = valueCell(read.rows[r]);
                if (byName) {
                    note(canBeAName(text) && nameKey(text) == entry.key ? "find: a name's key"
                                                                        : "find: in a key's name");
                } else if (inKey) {
                    note(entry.name ? "find: in a named key" : "find: a key's digits");
                } else if (inUnits) {
                    note(holds(text) ? "find: in a 16-bit text"
                                     : "find: in a 16-bit text, a query no byte shows");
                } else {
                    if (table_ != CharactersTable::Standard) {
                        note(std::string("find: a text under ") + charactersTableName(table_));
                    }
                    noteTextHit(*inText, rowText, text);
                }
                return Hit{t, r, wrapped};
            }
        }
        if (k > 0 && k < n && (!read.messages.empty() || read.rangeError)) {
            note("find: passed over a table whose read ends early");
        }
    }
    return std::nullopt;
}

bool ViewerModel::gridShows(std::size_t table, int load) const {
    return shownTable_ >= 0 && static_cast<std::size_t>(shownTable_) == table &&
           shownLoad_ == load && load == load_;
}

// The grid shows the hit's table, or its table is chosen as a click chooses it (its status
// texts, its message or error, its rows); then the hit's row becomes the current one, unless
// input met while the table was read showed something else.
void ViewerModel::goToHit(std::size_t table, std::size_t row) {
    const int load = load_;
    if (gridShows(table, load)) {
        note("find: a hit in the table shown");
    } else {
        if (table >= names_.size()) {
            note("find: a hit in a table the list does not hold");
            return;
        }
        note(static_cast<int>(table) == chosen_ ? "find: the table chosen read again"
                                                : "find: a hit in another table, chosen");
        chosen_ = static_cast<int>(table);
        const std::size_t before = shown_.size();
        tableCommand();
        if (!gridShows(table, load)) {
            note("find: the hit is no longer shown once its table was read");
            return;
        }
        if (std::any_of(shown_.begin() + static_cast<std::ptrdiff_t>(before), shown_.end(),
                        [](const Shown& s) { return s.text == kRangeError; })) {
            note("find: the hit's table shown with its error");
        }
    }
    if (row >= rows_.size()) {
        note("find: the hit's row is not in the grid");
        return;
    }
    current_ = row;
}

// ---------------------------------------------------------------------------------------------
// Copy

void ViewerModel::copy(CopyKind kind) {
    const std::string name = copyKindName(kind);
    if (kind == CopyKind::KeyName) {
        if (!nameColumn_) {
            note(name + ": not in the menu without a names list");
        } else if (current_ >= rows_.size()) {
            note(name + ": no rows, nothing copied");
        } else if (const std::string keyName = nameOf(rowEntries_[current_].key); keyName.empty()) {
            note(name + ": a key without a name, nothing copied");
        } else {
            note(name + (keyName.find(" / ") != std::string::npos ? ": a key's two names"
                                                                  : ": the key's name"));
            clipboard_ = keyName;
        }
        return;
    }
    if (kind == CopyKind::Name) {
        if (chosen_ < 0) {
            note(name + ": nothing chosen, nothing copied");
            return;
        }
        note(name + ": the chosen table's name");
        if (table_ != CharactersTable::Standard) {
            note("copy: a table's name through a table other than the standard");
        }
        clipboard_ = names_.at(static_cast<std::size_t>(chosen_));
        return;
    }
    if (current_ >= rows_.size()) {
        note(name + ": no rows, nothing copied");
        return;
    }
    const std::string& row = rows_.at(current_);
    switch (kind) {
        case CopyKind::Text:
            clipboard_ = valueCell(row);
            break;
        case CopyKind::Key:
            clipboard_ = keyCell(row);
            break;
        case CopyKind::Row:
            clipboard_ = keyCell(row) + '\t' + valueCell(row);
            break;
        case CopyKind::Table:
            clipboard_.clear();
            for (const std::string& r : rows_) {
                clipboard_ += tableLine(r);
            }
            break;
        case CopyKind::Name:
        case CopyKind::KeyName:
            break;
    }
    note(name + (current_ > 0 ? ": a row other than the first" : ": the first row"));
    if (rowEntries_.at(current_).name) {
        note("copy: a row of a named key");
    }
    if (rowEntries_.at(current_).wide) {
        note("copy: a row of a 16-bit text");
    }
    if (table_ != CharactersTable::Standard) {
        note("copy: a text through a table other than the standard");
    }
}

// ---------------------------------------------------------------------------------------------
// Key names

// The dialog chooses a list (or is cancelled). A list read whole adds the names not met before
// and the grid shows the column Name from then on; a list that cannot be read adds nothing, and
// its message names the list's path (and the line).
void ViewerModel::keyNames(std::optional<NamesList> list) {
    show(Shown::Kind::NamesDialog, "");
    if (!list) {
        note("names: the dialog cancelled");
        return;
    }
    const NamesRead read = namesIn(*list);
    if (!read.problem.empty()) {
        note(std::string("names: a list that cannot be read, ") + namesListName(*list));
        shown_.push_back(
            {Shown::Kind::Message, folder_ + '/' + namesListFile(*list) + read.problem, status_});
        return;
    }
    note(read.names.empty() ? "names: a list without names" : "names: a list read");
    if (!nameColumn_) {
        note("names: the grid gains the column Name");
    }
    nameColumn_ = true;
    for (const std::string& name : read.names) {
        if (!namesMet_.insert(upperAscii(name)).second) {
            note("names: a name met before, kept as first written");
            continue;
        }
        std::vector<std::string>& names = keyNames_[nameKey(name)];
        if (!names.empty()) {
            note("names: a second name of a key");
        }
        names.push_back(name);
    }
}

std::string ViewerModel::nameOf(std::uint32_t key) const {
    const auto names = keyNames_.find(key);
    std::string joined;
    if (names != keyNames_.end()) {
        for (const std::string& name : names->second) {
            joined += (joined.empty() ? "" : " / ") + name;
        }
    }
    return joined;
}

// Whether a query finds a key by its names: a query that can be a name finds the key made from
// it; with names loaded, a query finds a key with a name holding it, ASCII letters in either
// case (other letters only as written).
bool ViewerModel::nameFinds(std::uint32_t key, const std::string& text) const {
    if (canBeAName(text) && nameKey(text) == key) {
        return true;
    }
    const auto names = keyNames_.find(key);
    if (text.empty() || names == keyNames_.end()) {
        return false;
    }
    const std::string upper = upperAscii(text);
    return std::any_of(names->second.begin(), names->second.end(), [&](const std::string& name) {
        return upperAscii(name).find(upper) != std::string::npos;
    });
}

// ---------------------------------------------------------------------------------------------
// Characters

// The dialog chooses a table (or is cancelled). A table that cannot be read changes nothing and
// its message names the file (and the line). A good one shows every name and text through it
// from then on: the list is read again from the loaded bytes, and the table chosen, if any, as a
// click reads it; with an empty list only the characters change.
void ViewerModel::chooseCharacters(std::optional<CharactersTable> table) {
    show(Shown::Kind::CharactersDialog, "");
    if (!table) {
        note("characters: the dialog cancelled");
        return;
    }
    if (const std::string problem = charactersProblem(*table); !problem.empty()) {
        note(std::string("characters: a table that cannot be read, ") +
             charactersTableName(*table));
        shown_.push_back(
            {Shown::Kind::Message, folder_ + '/' + charactersFile(*table) + problem, status_});
        return;
    }
    note(std::string("characters: ") + charactersTableName(*table) +
         (*table == table_ ? ", chosen again" : ""));
    table_ = *table;
    characters_ = byteTextsOf(*table);
    // The grid shows its rows' bytes (a named key's too) through the new table at once, also
    // rows of a table that the list no longer holds.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        rows_[r] = rowOf(rowEntries_[r]);
    }
    const bool gridKept = !rows_.empty();
    if (names_.empty()) {
        note(load_ == 0 ? "characters: before any file, only the characters change"
                        : "characters: an empty list, only the characters change");
        if (gridKept) {
            note("characters: the grid's rows shown through the new table");
        }
        return;
    }
    const int chosen = chosen_;
    try {
        readCats();
    } catch (const DirectoryPastTheEnd&) {
        show(Shown::Kind::Error, kRangeError);
        note("characters: the list read again ends in the range error");
        return;
    }
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= names_.size()) {
        note("characters: the list read again, no table chosen");
        if (gridKept) {
            note("characters: the grid's rows shown through the new table");
        }
        return;
    }
    note("characters: the list and the table chosen read again");
    chosen_ = chosen;
    tableCommand();
}

std::string ViewerModel::shownText(std::string_view bytes) const {
    std::string out;
    for (const char b : bytes) {
        out += characters_.shown[static_cast<unsigned char>(b)];
    }
    return out;
}

// Whether the query, its letters folded, is the folded texts of some bytes one after the other:
// otherwise no text can hold it.
bool ViewerModel::holds(const std::string& query) const {
    const std::u32string q = foldedText(query);
    std::vector<bool> reached(q.size() + 1, false);
    reached[0] = true;
    for (std::size_t at = 0; at < q.size(); ++at) {
        if (!reached[at]) {
            continue;
        }
        for (const std::u32string& piece : characters_.folded) {
            if (!piece.empty() && q.compare(at, piece.size(), piece) == 0) {
                reached[at + piece.size()] = true;
            }
        }
    }
    return !q.empty() && reached[q.size()];
}

// The first run of a text's bytes whose folded texts together are the query, if any: a match
// starts and ends between bytes, so a byte of several characters is met only by all of them.
std::optional<std::string> ViewerModel::textHolds(std::string_view bytes,
                                                  const std::u32string& query) const {
    for (std::size_t from = 0; from < bytes.size(); ++from) {
        std::u32string run;
        for (std::size_t to = from; to < bytes.size() && run.size() < query.size(); ++to) {
            run += characters_.folded[static_cast<unsigned char>(bytes[to])];
            if (run == query) {
                return std::string(bytes.substr(from, to - from + 1));
            }
        }
    }
    return std::nullopt;
}

void ViewerModel::noteTextHit(const std::string& matched, const std::string& rowText,
                              const std::string& query) {
    if (rowText.find(query) == std::string::npos &&
        std::any_of(query.begin(), query.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        note("find: a letter beyond ASCII in its other case");
    }
    for (const char c : matched) {
        const auto b = static_cast<unsigned char>(c);
        const std::u32string shown = codePoints(characters_.shown[b]);
        if (shown.size() > 1) {
            note("find: a byte of several characters");
        }
        if (std::any_of(shown.begin(), shown.end(),
                        [](char32_t l) { return foldLetter(l) != smallLetter(l); })) {
            note("find: a letter that folds to another than its small letter");
        }
        for (int other = 0; other < 256; ++other) {
            if (other != b &&
                characters_.shown[static_cast<std::size_t>(other)] == characters_.shown[b]) {
                note("find: a letter that another byte shows too");
                break;
            }
        }
    }
}

Observed ViewerModel::observed() const {
    Observed o;
    o.fileName = fileName_;
    o.bytes = bytes_;
    o.names = names_;
    o.chosen = chosen_;
    o.rows = rows_.empty() ? std::vector<std::string>{"="} : rows_;
    o.columns = nameColumn_ ? std::vector<std::string>{"Key", "Name", "Value"}
                            : std::vector<std::string>{"Key", "Value"};
    if (nameColumn_) {
        for (const Entry& entry : rowEntries_) {
            o.rowNames.push_back(nameOf(entry.key));
        }
        if (rows_.empty()) {
            o.rowNames.push_back("");
        }
    }
    o.status = status_;
    o.layout = layoutPart_;
    o.shown = shown_;
    o.visible = visible_;
    o.current = static_cast<int>(current_);
    o.findBar = barShown_ ? "field \"" + field_ + "\", note \"" + note_ + '"' : "hidden";
    o.clipboard = clipboard_;
    return o;
}

}  // namespace quorvel::model
