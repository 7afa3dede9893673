// quorvel-build --like FILE, run as a process beside quorvel-dump: for files of every layout
// made in each of the ways the family's files are made, the dump's rows built as the file is
// built give the file back byte for byte; a changed text, an added entry and an added table
// change only what they must; a file that follows no convention gets the nearest, with a
// warning; and the usage errors and unreadable files.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "quorvel/layout.h"

namespace {

namespace fs = std::filesystem;
using quorvel::Layout;
using namespace std::string_view_literals;

// The status stays -1 when the run yields no exit status, a value that none of the expected
// results here equals.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program named by the first argument to its end. A problem in running it fails the test
// at once but still returns an outcome, so the caller's own checks go on and report as well.
Outcome runProgram(std::vector<std::string> args) {
    const quorvel::testing::Finished finished =
        quorvel::testing::runToEnd({.args = std::move(args)});
    if (!finished.problem.empty()) {
        ADD_FAILURE() << finished.problem;
    }
    return {finished.status.value_or(-1), finished.output, finished.error};
}

// A file that is missing or cannot be opened reads as an empty string, not as an error, so a build
// that wrote nothing shows up as a mismatch of bytes.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- Files composed part by part, each part as the layout names it ----

enum class TdatSize { Exact, Rounded, Zero };

// Which of key and name counts depends on the file's layout: compose writes one and ignores the
// other. The text must already be encoded in the width of that layout, since it is copied as it
// stands.
struct FixEntry {
    std::uint32_t key = 0;  // the hashed layouts
    std::string name;       // the name-keyed ones: the record's 8-byte field as it stands
    std::string text;       // raw: 8-bit bytes, or UTF-16LE units, without the zero
};

// The order must be empty or name every entry exactly once. A partial one would be filled up from
// entry 0 and could repeat an entry.
struct FixTable {
    std::string nameField;  // the directory record's 8 bytes (none in bare and lettered files)
    std::string lead;       // the bytes before the key-block size
    std::vector<FixEntry> entries;
    std::vector<std::size_t> textOrder;  // the entries by their texts' places; empty: in order
};

// The switches are independent of each other, so a test can combine any placing of blocks with any
// TDAT size and any ending. The block order follows the same rule as the text order: empty, or
// every table once.
struct FixFile {
    Layout layout = Layout::Hashed;
    bool aligned = true;  // blocks on 4-byte boundaries with zero bytes before them, or packed
    TdatSize tdat = TdatSize::Exact;
    bool lastPadding = false;
    std::vector<FixTable> tables;
    std::vector<std::size_t> blockOrder;  // the tables by their blocks' places; empty: in order
};

// Appends the lowest byte first, whatever the byte order of the machine running the test.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Fills up with zeros or cuts to 8 bytes. A name of exactly 8 letters fills the field and leaves
// no zero in it.
std::string field8(std::string_view bytes) {
    std::string field(bytes);
    field.resize(8, '\0');
    return field;
}

// A name field with bytes after its zero, as some files have them.
std::string junkAfterZero(std::string_view name) {
    // "A" becomes the letter, a zero, the two odd bytes and four z. A name of up to 5 letters
    // keeps the zero and both odd bytes: "OTHER" uses exactly 8 and gets no z.
    std::string field(name);
    field += '\0';
    field += "\x7Fq";
    field.resize(8, 'z');
    return field;
}

std::string tagged() {
    return "TKEY";
}
std::string nameBeforeTag(std::string_view name) {
    return field8(name) + "TKEY";
}

// Units are split without looking at pairs, low byte first, so a lone surrogate passes through
// unchanged.
std::string utf16(std::u16string_view text) {
    std::string out;
    for (const char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Rounds up to a multiple of 4: 115 becomes 116, and 116 stays 116.
std::uint64_t up4(std::uint64_t at) {
    return (at + 3) & ~std::uint64_t{3};
}

// Builds the bytes in one pass over the blocks. The directory comes first with zero offsets,
// because a block's place is known only once the blocks before it are written; each offset is then
// patched in. Tests compose the file they feed in and the file they expect with this same
// function, so an expectation is stated as a changed FixFile.
std::string compose(const FixFile& file) {
    const bool names = quorvel::keysAreNames(file.layout);
    const bool wide = quorvel::textWidthOf(file.layout) == quorvel::TextWidth::Bits16;
    const std::size_t n = file.tables.size();
    std::string out;
    switch (file.layout) {
        case Layout::Hashed:
            // The explicit length is needed because the literal holds zero bytes, at the first of
            // which a plain conversion to a string would stop.
            out = std::string("\x04\x00\x08\x00TABL", 8);
            break;
        case Layout::Wide:
            out = std::string("\x04\x00\x10\x00TABL", 8);
            break;
        case Layout::Named:
            out = "TABL";
            break;
        case Layout::Bare:
            break;
        case Layout::Lettered:
            out = std::string("GBLE\x64\x00", 6);
            break;
    }
    // Without a directory nothing records a table's name or place, so the name fields of such
    // files are ignored.
    const bool directory = file.layout != Layout::Bare && file.layout != Layout::Lettered;
    // Position of the first directory record, just past the 4-byte directory size; in the hashed
    // layout that is 12.
    const std::size_t records = out.size() + 4;
    if (directory) {
        putU32(out, static_cast<std::uint32_t>(12 * n));
        for (const FixTable& table : file.tables) {
            out += table.nameField;
            putU32(out, 0);
        }
    }
    std::vector<std::size_t> blocks = file.blockOrder;
    for (std::size_t t = 0; blocks.size() < n; ++t) {
        blocks.push_back(t);
    }
    for (std::size_t k = 0; k < n; ++k) {
        const FixTable& table = file.tables[blocks[k]];
        // Padding belongs between blocks only. The first block directly follows whatever precedes
        // it, even after the 6-byte start of the lettered layout.
        if (k != 0 && file.aligned) {
            out.resize(up4(out.size()), '\0');
        }
        if (directory) {
            std::string offset;
            putU32(offset, static_cast<std::uint32_t>(out.size()));
            // Records keep the order of the tables while blocks follow their own, so the patch
            // goes by table number. In a hashed file, table 2 has its offset at 12 + 24 + 8 = 44.
            out.replace(records + 12 * blocks[k] + 8, 4, offset);
        }
        std::vector<std::size_t> order = table.textOrder;
        for (std::size_t e = 0; order.size() < table.entries.size(); ++e) {
            order.push_back(e);
        }
        // Offsets are indexed by entry, not by place. With the 8-bit MAIN texts in the order 2, 0,
        // 3, 1, the texts take 12, 4, 2 and 1 bytes with their zeros, so entries 0 to 3 get the
        // offsets 12, 18, 0 and 16.
        std::vector<std::uint32_t> offsets(table.entries.size());
        std::string texts;
        for (const std::size_t e : order) {
            offsets[e] = static_cast<std::uint32_t>(texts.size());
            texts += table.entries[e].text;
            texts.append(wide ? 2 : 1, '\0');
        }
        out += table.lead;
        // The size is in bytes, not entries: each record is a 4-byte text offset followed by an
        // 8-byte name or a 4-byte hash.
        putU32(out, static_cast<std::uint32_t>((names ? 12 : 8) * table.entries.size()));
        for (std::size_t e = 0; e < table.entries.size(); ++e) {
            putU32(out, offsets[e]);
            if (names) {
                out += table.entries[e].name;
            } else {
                putU32(out, table.entries[e].key);
            }
        }
        out += "TDAT";
        // Only the number changes with the convention; no bytes are added here. For 19 bytes of
        // text it is 19, 20 or 0, and a rounded size may therefore reach beyond the texts
        // themselves.
        putU32(out, static_cast<std::uint32_t>(file.tdat == TdatSize::Exact     ? texts.size()
                                               : file.tdat == TdatSize::Rounded ? up4(texts.size())
                                                                                : 0));
        out += texts;
    }
    if (file.lastPadding) {
        out.resize(up4(out.size()), '\0');
    }
    return out;
}

// ---- The files: each layout, each convention ----

FixTable table(std::string nameField, std::string lead, std::vector<FixEntry> entries) {
    FixTable t;
    t.nameField = std::move(nameField);
    t.lead = std::move(lead);
    t.entries = std::move(entries);
    return t;
}

// The caller encodes the text, so the same helper serves 8-bit and 16-bit hashed files.
FixEntry hashed(std::uint32_t key, std::string text) {
    FixEntry e;
    e.key = key;
    e.text = std::move(text);
    return e;
}

FixEntry named(std::string nameField, std::u16string_view text) {
    FixEntry e;
    e.name = std::move(nameField);
    e.text = utf16(text);
    return e;
}

FixFile fileOf(Layout layout, bool aligned, TdatSize tdat, bool lastPadding,
               std::vector<FixTable> tables) {
    FixFile f;
    f.layout = layout;
    f.aligned = aligned;
    f.tdat = tdat;
    f.lastPadding = lastPadding;
    f.tables = std::move(tables);
    return f;
}

// Two tables and an empty one; texts of odd lengths, so that alignment shows.
std::vector<FixTable> hashedTables(bool wide) {
    // Widening goes character by character, which is right for the plain ASCII texts below.
    const auto t = [wide](std::string_view s) {
        return wide ? utf16(std::u16string(s.begin(), s.end())) : std::string(s);
    };
    // The 8-bit texts of MAIN take 19 bytes and those of OTHER 11, so neither area ends on a
    // 4-byte boundary. The last key of MAIN has its top bit set and comes last only when keys are
    // ordered as unsigned numbers.
    return {
        table(field8("MAIN"), tagged(),
              {hashed(1, t("one")), hashed(2, t("")), hashed(0x10, t("sixteen ~k~")),
               hashed(0xFFFFFFF0, t("x"))}),
        table(field8("EMPTY"), nameBeforeTag("EMPTY"), {}),
        table(field8("OTHER"), nameBeforeTag("OTHER"),
              {hashed(5, t("five")), hashed(6, t("sixes"))}),
    };
}

std::vector<FixTable> namedTables() {
    return {
        table(field8("MAIN"), tagged(),
              {named(field8("A"), u"alpha"), named(field8("B_1"), u""),
               named(field8("ZZ"), u"zed ~k~")}),
        table(field8("EMPTY"), nameBeforeTag("EMPTY"), {}),
        table(field8("OTHER"), nameBeforeTag("OTHER"), {named(field8("HI"), u"hi")}),
    };
}

// The options go to both programs because the build must read the rows through the same characters
// that the dump wrote them with.
struct Case {
    std::string label;
    FixFile file;
    std::vector<std::string> options;  // for the dump and the build alike
};

// Also writes the characters file that one case names in its options, so the directory must exist
// beforehand and last until the cases have run.
std::vector<Case> cases(const fs::path& dir) {
    std::vector<Case> all;
    // The returned reference points into the vector and is good only until the next call, which
    // may move the elements. Every adjustment of a case must be made before another is added.
    const auto add = [&all](std::string label, FixFile file,
                            std::vector<std::string> options = {}) -> FixFile& {
        all.push_back({std::move(label), std::move(file), std::move(options)});
        return all.back().file;
    };
    for (const Layout layout : {Layout::Hashed, Layout::Wide}) {
        const bool wide = layout == Layout::Wide;
        add("aligned, exact, key order",
            fileOf(layout, true, TdatSize::Exact, false, hashedTables(wide)));
        add("packed, rounded, last padding, source order",
            fileOf(layout, false, TdatSize::Rounded, true, hashedTables(wide)))
            .tables[0]
            .textOrder = {3, 2, 1, 0};
        FixFile& other =
            add("aligned, TDAT 0, other order, last padding, names with bytes after their zero, "
                "an untagged lead of its own, blocks in another order",
                fileOf(layout, true, TdatSize::Zero, true, hashedTables(wide)));
        // OTHER's block comes first, then MAIN's and EMPTY's, while the directory still lists
        // MAIN, EMPTY, OTHER.
        other.blockOrder = {2, 0, 1};
        other.tables[0].textOrder = {2, 0, 3, 1};
        other.tables[0].nameField = junkAfterZero("MAIN");
        other.tables[2].nameField = junkAfterZero("OTHER");
        // The literal is split because the "a" of "any" is a hex digit and would otherwise be read
        // as part of the escape before it. The lead is 12 bytes, as long as a name with its tag.
        other.tables[2].lead =
            "\x01\x02\x03\x04"
            "any lead";
    }
    // Two tables of one name, apart and side by side, and a key twice in one table.
    add("two tables of one name, a key twice",
        fileOf(Layout::Hashed, true, TdatSize::Exact, false,
               {table(field8("MAIN"), tagged(),
                      {hashed(1, "a"), hashed(1, "a again"), hashed(3, "c")}),
                table(field8("SAME"), nameBeforeTag("SAME"), {hashed(1, "first"), hashed(4, "d")}),
                table(field8("SAME"), nameBeforeTag("SAME"), {hashed(2, "second"), hashed(9, "i")}),
                table(field8("X"), nameBeforeTag("X"), {hashed(1, "x")}),
                table(field8("MAIN"), tagged(), {hashed(0, "another main")})}));
    // The characters show two bytes as one letter, which the plain build writes as the lowest;
    // and 16-bit texts with a surrogate that is not part of a pair.
    const fs::path characters = dir / "lossy.txt";
    writeFile(characters, "80=\xC3\xA9\n");  // 0x80 shows as U+00E9, as 0xE9 does
    // Both bytes reach the rows as the same letter, so the rows alone cannot tell them apart; the
    // right byte can come only from the file given to --like. The table name mixes the two bytes
    // as well.
    add("lossy characters",
        fileOf(Layout::Hashed, false, TdatSize::Exact, false,
               {table(field8("MAIN"), tagged(), {hashed(1, "caf\xE9"), hashed(2, "caf\x80")}),
                table(field8("\xE9T\x80"), nameBeforeTag("\xE9T\x80"), {hashed(1, "\x80\xE9")})}),
        {"--characters", characters.string()});
    // UTF-8 has no valid form for a lone surrogate. The third text holds a genuine U+FFFD, the
    // usual replacement character, which must come back as itself.
    add("unpaired surrogates",
        fileOf(Layout::Wide, true, TdatSize::Exact, true,
               {table(field8("MAIN"), tagged(),
                      {hashed(1, utf16(u"a\xD800z")), hashed(2, utf16(u"\xDC00")),
                       hashed(3, utf16(u"\xFFFD"))})}));

    // The name-keyed layouts.
    add("aligned, exact", fileOf(Layout::Named, true, TdatSize::Exact, false, namedTables()));
    FixFile& packed =
        add("packed, rounded, last padding, other order, name fields with bytes "
            "after their zero, MAIN's name before its tag",
            fileOf(Layout::Named, false, TdatSize::Rounded, true, namedTables()));
    packed.blockOrder = {1, 2, 0};
    packed.tables[0].textOrder = {1, 2, 0};
    packed.tables[0].entries[0].name = junkAfterZero("A");
    packed.tables[2].nameField = junkAfterZero("OTHER");
    packed.tables[0].lead = nameBeforeTag("MAIN");
    // The table has no text order of its own, so the pushed entry needs no further change: its
    // record and its text both come last.
    add("TDAT 0, a name twice", fileOf(Layout::Named, true, TdatSize::Zero, false, namedTables()))
        .tables[2]
        .entries.push_back(named(field8("HI"), u"hi twice"));
    // Bare and lettered files have no directory, hence a single table with an empty name field.
    const auto lone = [](std::vector<FixEntry> entries) {
        return std::vector<FixTable>{table("", tagged(), std::move(entries))};
    };
    // The three names cover a field padded with zeros, one with other bytes after its zero, and
    // one with no zero at all.
    const std::vector<FixEntry> entries = {named(field8("A"), u"one"),
                                           named(junkAfterZero("B"), u"two \xD801"),
                                           named(field8("EIGHTCHR"), u"")};
    add("exact, last padding", fileOf(Layout::Bare, true, TdatSize::Exact, true, lone(entries)));
    // The texts take 8 + 12 + 2 = 22 bytes and the size says 24. With no padding at the end, the
    // size reaches 2 bytes past the end of the file.
    add("rounded, reverse order",
        fileOf(Layout::Bare, true, TdatSize::Rounded, false, lone(entries)))
        .tables[0]
        .textOrder = {2, 1, 0};
    add("TDAT 0, no padding", fileOf(Layout::Lettered, true, TdatSize::Zero, false, lone(entries)));
    // An empty table still has its tag, a key-block size of 0 and a TDAT size of 0: 22 bytes in
    // all, padded to 24.
    add("no entries", fileOf(Layout::Lettered, true, TdatSize::Exact, true, lone({})));
    return all;
}

const char* const kFormats[] = {"tsv", "csv", "jsonl", "source"};

// Gives each test a fresh directory of its own, so files left by one test cannot satisfy another.
class Like : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvel-like-test.XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why the pattern is a writable string and
        // becomes the directory's name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // quorvel-dump --all FILE (its rows edited by `sed` when given) into quorvel-build --like
    // FILE -o OUT -.
    Outcome roundTrip(const std::string& format, const fs::path& file, const fs::path& out,
                      const std::vector<std::string>& options = {}, const std::string& sed = "") {
        // Options are pasted into the script between single quotes, so an option must not contain
        // a single quote itself.
        std::string extra;
        for (const std::string& option : options) {
            extra += " '" + option + "'";
        }
        const std::string edit = sed.empty() ? "" : " | sed -e \"$5\"";
        // Paths, format and sed script travel as the shell's $0 to $5, so they need no quoting of
        // their own. The status is that of the build, the last command of the pipe, but standard
        // error is shared: a test that expects it empty also catches complaints from the dump and
        // from sed.
        return runProgram({"/bin/sh", "-c",
                           "\"$0\" --format=\"$1\" --all" + extra + " \"$2\"" + edit +
                               " | \"$3\" --format \"$1\"" + extra + " --like \"$2\" -o \"$4\" -",
                           QUORVEL_DUMP_PATH, format, file.string(), QUORVEL_BUILD_PATH,
                           out.string(), sed});
    }

    fs::path dir_;
};

TEST_F(Like, EveryLayoutAndConventionComesBackByteForByte) {
    for (const Case& c : cases(dir_)) {
        const std::string bytes = compose(c.file);
        const fs::path file = dir_ / "file.gxt";
        writeFile(file, bytes);
        for (const std::string format : kFormats) {
            SCOPED_TRACE(std::string(quorvel::layoutName(c.file.layout)) + ": " + c.label + ", " +
                         format);
            const fs::path built = dir_ / "built.gxt";
            // Without this, a build that writes nothing would pass on the correct file left by the
            // format before it.
            fs::remove(built);
            const Outcome run = roundTrip(format, file, built, c.options);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(readFile(built), bytes);
        }
    }
}

// What the source changes is all that changes: a changed text in its place among the texts, an
// added entry among the keys with its text after the file's, an added table after the file's.
TEST_F(Like, ChangesTakeTheirPlacesAndTheRestStays) {
    // Made anew for each change, so that no change carries over into the next. Texts and blocks
    // are out of order on purpose, so that a build that sorted them would be noticed.
    const auto original = [] {
        FixFile f = fileOf(Layout::Hashed, true, TdatSize::Rounded, true, hashedTables(false));
        f.tables[0].textOrder = {2, 0, 3, 1};
        f.blockOrder = {2, 0, 1};
        return f;
    };
    struct Change {
        const char* label;
        const char* sed;
        void (*expect)(FixFile& file);
    };
    // The scripts rely on GNU sed, which knows the tab escape and takes the text of the a command
    // on the same line. Added rows land after the last row, away from the other rows of their
    // table, and must still find their place.
    const Change changes[] = {
        {"a changed text", "s/\\tone$/\\tone, longer now/",
         [](FixFile& f) { f.tables[0].entries[0].text = "one, longer now"; }},
        {"an added entry", "$aOTHER\\t00000007\\tseven",
         [](FixFile& f) { f.tables[2].entries.push_back(hashed(7, "seven")); }},
        {"an added entry before the others", "$aMAIN\\t00000000\\tzero",
         [](FixFile& f) {
             // Inserting at the front moves every entry up by one, so the old order 2, 0, 3, 1
             // becomes 3, 1, 4, 2. The new entry, now number 0, comes first among the keys but
             // last among the texts.
             f.tables[0].entries.insert(f.tables[0].entries.begin(), hashed(0, "zero"));
             f.tables[0].textOrder = {3, 1, 4, 2, 0};
         }},
        {"an added table", "$aNEW\\t00000001\\tnew",
         [](FixFile& f) {
             f.tables.push_back(table(field8("NEW"), nameBeforeTag("NEW"), {hashed(1, "new")}));
             // The order must grow with the tables: left at three, it would be filled up with
             // table 0, whose block would then be written twice.
             f.blockOrder.push_back(3);
         }},
        {"a removed entry", "/\\tsixes$/d", [](FixFile& f) { f.tables[2].entries.pop_back(); }},
    };
    const fs::path file = dir_ / "file.gxt";
    writeFile(file, compose(original()));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.label);
        FixFile expected = original();
        // All sizes and offsets follow from composing again. Removing "sixes" cuts OTHER's texts
        // from 11 bytes to 5, so its rounded size drops from 12 to 8 and MAIN's block moves from
        // 100 to 88.
        change.expect(expected);
        const fs::path built = dir_ / "built.gxt";
        const Outcome run = roundTrip("tsv", file, built, {}, change.sed);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(built), compose(expected));
    }
}

TEST_F(Like, ATextWhoseTokensDifferIsWarnedAbout) {
    const fs::path file = dir_ / "file.gxt";
    writeFile(file,
              compose(fileOf(Layout::Hashed, true, TdatSize::Exact, false, hashedTables(false))));
    const Outcome run = roundTrip("tsv", file, dir_ / "built.gxt", {}, "s/~k~/~j~/");
    EXPECT_EQ(run.status, 0);
    // The edited text has key 10 in hex, the third row of MAIN and so the third line of the input.
    // The difference is only a warning: the status stays 0.
    EXPECT_EQ(run.err, "standard input:3: warning: text: its ~ tokens differ from those of " +
                           file.string() + "'s text for the same key\n");
}

// A file that follows none of the conventions is built as the nearest one, which a warning
// names; everything else stays as the file has it.
TEST_F(Like, AFileOfNoConventionGetsTheNearestWithAWarning) {
    // The common base of the cases below, which then alter single bytes, since compose itself
    // writes only files that follow a convention.
    const FixFile plain = fileOf(Layout::Hashed, true, TdatSize::Exact, true, hashedTables(false));
    struct Odd {
        const char* label;
        std::string bytes;  // the file
        std::string expected;
        std::string warning;
    };
    std::vector<Odd> odds;
    {
        // Bytes that are not zero in the gaps between blocks.
        std::string bytes = compose(plain);
        const std::string expected = bytes;
        // The search includes the tag so that it skips EMPTY's directory record and finds its
        // block. MAIN's block ends at 115 and EMPTY's starts at 116, so the gap is this one byte.
        const std::size_t gap = bytes.find("EMPTY\0\0\0TKEY"sv) - 1;
        bytes[gap] = '\xFF';
        odds.push_back({"bytes between blocks", bytes, expected,
                        "warning: the bytes between blocks are neither zero bytes up to a 4-byte "
                        "boundary nor absent: the blocks are written on 4-byte boundaries, with "
                        "zero bytes between"});
    }
    {
        // Two records share a text (the last table's, whose second copy is left out): each
        // entry gets its own.
        FixFile shared = plain;
        // The file must end with the last text's zero, so that cutting bytes from the end removes
        // exactly the second copy.
        shared.lastPadding = false;
        shared.tables[2].entries[1].text = shared.tables[2].entries[0].text;
        std::string bytes = compose(shared);
        // Skips the 12-byte lead, the key-block size and the first 8-byte record, which leaves the
        // text offset of OTHER's second entry.
        const std::size_t record = bytes.find("OTHER\0\0\0TKEY"sv) + 12 + 4 + 8;
        bytes.replace(record, 4, std::string("\0\0\0\0", 4));  // its text offset: the first text's
        // Drops "five" and its zero. The TDAT size then goes from 10 to 5, for which changing its
        // lowest byte is enough.
        bytes.resize(bytes.size() - 5);
        bytes[bytes.rfind("TDAT") + 4] = 5;
        odds.push_back({"a shared text", bytes, compose(shared),
                        "warning: the texts of table \"OTHER\" share bytes or leave bytes between "
                        "them: each entry is written its own text, one right after the other, in "
                        "the order of their positions"});
    }
    {
        // A TDAT size of its own.
        std::string bytes = compose(plain);
        // The first TDAT is MAIN's, whose true size is 19. EMPTY's 0 fits every convention, but
        // OTHER's 11 fits only the exact one, which gives the 2 of 3 in the warning.
        const std::size_t tdat = bytes.find("TDAT") + 4;
        bytes[tdat] = 99;
        odds.push_back({"a TDAT size of its own", bytes, compose(plain),
                        "warning: the sizes after TDAT are neither the text areas' exact sizes, "
                        "nor those rounded up to 4, nor 0: written exact, as 2 of 3 tables have "
                        "them"});
    }
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.label);
        const fs::path file = dir_ / "odd.gxt";
        writeFile(file, odd.bytes);
        const fs::path built = dir_ / "built.gxt";
        const Outcome run = roundTrip("tsv", file, built);
        EXPECT_EQ(run.status, 0);
        // The whole of standard error is compared, so a second warning would fail the test too.
        EXPECT_EQ(run.err, file.string() + ": " + odd.warning + "\n");
        EXPECT_EQ(readFile(built), odd.expected);
    }
}

TEST_F(Like, UsageErrorsAndFilesThatCannotBeRead) {
    const fs::path file = dir_ / "file.gxt";
    writeFile(file,
              compose(fileOf(Layout::Hashed, true, TdatSize::Exact, false, hashedTables(false))));
    // Names the --like file by another path, so comparing the two paths as text would not show
    // that they are the same file.
    const fs::path link = dir_ / "link.gxt";
    fs::create_symlink(file, link);
    const fs::path rows = dir_ / "rows.tsv";
    writeFile(rows, "MAIN\t00000001\tone\n");
    const fs::path shortFile = dir_ / "short.gxt";
    writeFile(shortFile, "TABL\0"sv);
    const fs::path badBlock = dir_ / "bad-block.gxt";
    std::string bad =
        compose(fileOf(Layout::Hashed, true, TdatSize::Exact, false, hashedTables(false)));
    // EMPTY is the second record, so its offset field is at 32. The new offset is 240, while the
    // file is 191 bytes long.
    bad.replace(12 + 12 + 8, 4, std::string("\xF0\0\0\0", 4));  // EMPTY's block past the end
    writeFile(badBlock, bad);
    // Mistakes on the command line end with 64, files that cannot be read with 2. Only the start
    // of the message is given, because the usage text may follow it.
    struct Wrong {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    const std::string out = (dir_ / "out.gxt").string();
    const Wrong wrongs[] = {
        {{"--like", file.string(), "--layout", "named", "-o", out, rows.string()},
         64,
         "quorvel-build: --like takes FILE's layout: no --layout with it\nusage:"},
        {{"--like", file.string(), "-o", link.string(), rows.string()},
         64,
         "quorvel-build: OUT \"" + link.string() + "\" is the --like file itself\nusage:"},
        {{"--like", file.string(), "--like", file.string(), "-o", out, rows.string()},
         64,
         "quorvel-build: --like given twice\n"},
        {{"--like", (dir_ / "none.gxt").string(), "-o", out, rows.string()},
         2,
         (dir_ / "none.gxt").string() + ": File not found.\n"},
        {{"--like", shortFile.string(), "-o", out, rows.string()},
         2,
         shortFile.string() + ": Bad GXT file\n"},
        {{"--like", badBlock.string(), "-o", out, rows.string()},
         2,
         badBlock.string() + ": EMPTY: Bad offset, file is too short!\n"},
    };
    for (const Wrong& wrong : wrongs) {
        std::vector<std::string> args = wrong.args;
        args.insert(args.begin(), QUORVEL_BUILD_PATH);
        const Outcome run = runProgram(args);
        SCOPED_TRACE(wrong.err);
        EXPECT_EQ(run.status, wrong.status);
        EXPECT_EQ(run.err.substr(0, wrong.err.size()), wrong.err);
        // Checked after every case, so no failure may leave even an empty or partial output file
        // behind.
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(readFile(file), readFile(link));  // the --like file is left as it was
}

}  // namespace
