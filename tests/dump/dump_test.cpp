// Runs the built quorvel-dump as a separate process on small GXT fixtures and checks what it
// writes to standard output and standard error, and its exit status.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "gxt_builder.h"
#include "int_to_hex.h"
#include "quorvel/source_text.h"
#include "unprivileged.h"

namespace {

using quorvel::testing::GxtBuilder;
using quorvel::testing::IntToHex;
using quorvel::testing::makeGxt;
using quorvel::testing::TableSpec;
using Bytes = std::vector<unsigned char>;

// What one run of the tool left behind. The status stays -1 when the program gave none, for
// example because it could not be started; no case expects -1, so such a run cannot pass a check
// of its status.
struct RunResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};

// Starts the tool with the arguments and collects its output, errors and status: standard output
// goes into outputPath instead when one is given, and is not read then (a device such as
// /dev/full has no end to read). With a launcher, that program is started with the tool and the
// arguments after its own (such as prlimit); with a folder, it starts there.
RunResult runDump(const std::vector<std::string>& args, const std::string& outputPath,
                  const std::vector<std::string>& launcher, const std::string& folder) {
    // The launcher's words come first, so the front of the list is the launcher's program when
    // there is one and the tool itself otherwise. That front word decides which file is started.
    std::vector<std::string> all(launcher);
    all.push_back(QUORVEL_DUMP_PATH);
    all.insert(all.end(), args.begin(), args.end());
    const std::string program = all.front();
    // The command line in `args` includes its first word, the program's name as the child sees it;
    // `file` separately names what is started.
    const quorvel::testing::Finished finished =
        quorvel::testing::runToEnd({.args = all,
                                    .file = quorvel::testing::startablePath(program),
                                    .folder = folder,
                                    .outputPath = outputPath});
    // A problem with starting or waiting is a failure of the test itself, not a result of the
    // tool. ADD_FAILURE records it and goes on, which a function returning a value needs: the
    // ASSERT macros work only in functions that return void.
    if (!finished.problem.empty()) {
        ADD_FAILURE() << finished.problem;
    }
    return {finished.status.value_or(-1), finished.output, finished.error};
}

// ---------------------------------------------------------------------------------------------
// Fixtures.

Bytes bytesOf(const GxtBuilder& b) {
    // The bytes are copied before the full expression ends, so a chain of calls that starts from a
    // temporary builder can be passed straight in, as most one-line fixtures below do.
    return b.bytes;
}

// MAIN in the tagged form, EXTRA in the untagged form.
Bytes twoTables() {
    // The flag after the entries chooses the tagged or untagged form. The keys cover both ends of
    // the eight-digit output: 0xABCD must be padded to 0000ABCD, and 0xFFFFFFFF fills it. The last
    // text is empty, so its row ends right after the tab.
    return makeGxt({{"MAIN", {{1, "Hello"}, {2, "World"}}, true},
                    {"EXTRA", {{0xABCD, "x"}, {0xFFFFFFFF, ""}}, false}});
}

// A well-formed file with a directory of zero bytes. Listing its names succeeds and prints
// nothing, whereas asking for table 0 is an index error.
Bytes noTables() {
    return bytesOf(GxtBuilder().header(0));
}

// Texts that exercise every escape, the code page's upper half and the copying of plain runs
// (whole eight-byte groups, groups with one special byte at various places, short tails).
Bytes escapeTable() {
    // Text 3 has its special bytes at changing places of the eight-byte groups: the backslash is
    // third in the second group, the tab fourth in the third, and E9 fifth in the fourth, with the
    // carriage return ending a tail of seven bytes. Texts 4, 5 and 6 are eight, nine and sixteen
    // plain bytes: one group, one and a tail, and exactly two.
    return makeGxt({{"ESC",
                     {{1, "a\\b"},
                      {2, "\t\n\r\\"},
                      {3, "0123456789\\abcdefgh\tijklmnop\xE9qrstuvwxyz0123456\r"},
                      {4, "abcdefgh"},
                      {5, "abcdefghi"},
                      {6, "abcdefghijklmnop"},
                      {7, "\x80\x81\x9F\xA0\xE9\xFF\x7F\x01"},
                      {8, "\\\\\\\\\\\\\\\\\\"},
                      {9, "abcdefg\xE9"},
                      {10, "x=y; \"quoted\" 'single' ~!@#$%^&*()_+{}|:<>?"}}}});
}
// The tsv rows for escapeTable. Backslash, tab, line feed and carriage return are escaped, while
// the control byte 01 and 7F pass as they are. Upper bytes become UTF-8 through Windows-1252: 80
// is the euro sign (E2 82 AC), 9F is C5 B8, and 81, which has no character there, becomes U+0081
// (C2 81).
const char* const kEscapeRows =
    "00000001\ta\\\\b\n"
    "00000002\t\\t\\n\\r\\\\\n"
    "00000003\t0123456789\\\\abcdefgh\\tijklmnop\xC3\xA9qrstuvwxyz0123456\\r\n"
    "00000004\tabcdefgh\n"
    "00000005\tabcdefghi\n"
    "00000006\tabcdefghijklmnop\n"
    "00000007\t\xE2\x82\xAC\xC2\x81\xC5\xB8\xC2\xA0\xC3\xA9\xC3\xBF\x7F\x01\n"
    "00000008\t\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\n"
    "00000009\tabcdefg\xC3\xA9\n"
    "0000000A\tx=y; \"quoted\" 'single' ~!@#$%^&*()_+{}|:<>?\n";

// Table names that need escaping or conversion; the third is empty.
Bytes oddNames() {
    // The name field of a directory record is eight bytes wide, followed by a four-byte offset.
    // "ABCDEFGH" fills it, so no zero byte ends that name and a reader has to stop at the field's
    // end.
    return makeGxt(
        {{"T\\\tN\r\n\xE9", {{1, "one"}}}, {"ABCDEFGH", {{2, "two"}}}, {"", {{3, "three"}}}});
}

// One table of three entries whose third text starts far past the end of the file.
Bytes cutTable() {
    GxtBuilder b;
    // The file header takes 12 bytes and the single directory record another 12, so the key block
    // starts at 24.
    b.header(12).dirRecord("CUT", 24);
    // Pairs are text offset, then key. "Hello" and its zero byte take six bytes, which puts
    // "World" at 6. The third offset lies far outside the file, so reading stops after two good
    // rows.
    b.keyBlockTagged({{0, 1}, {6, 2}, {0xFFFFFFF0, 3}}).textArea({"Hello", "World"});
    return b.bytes;
}

// The third text has no zero byte before the end of the file.
Bytes unendedText() {
    GxtBuilder b;
    b.header(12).dirRecord("CUT", 24);
    // Offset 12 is just behind "World" and its zero byte, where "tail" is appended without a
    // terminator. The text thus starts inside the file, unlike the third one of cutTable, and the
    // failure comes from running into the end.
    b.keyBlockTagged({{0, 1}, {6, 2}, {12, 3}}).textArea({"Hello", "World"}).raw("tail");
    return b.bytes;
}

// 32 bytes with a directory of 24: the first record is read, the second's offset is past the end.
Bytes cutDirectory() {
    // The directory claims two records of 12 bytes. After the header and MAIN's record the file
    // has eight bytes left, enough for a second name but not for the offset that should follow it.
    return bytesOf(GxtBuilder().header(24).dirRecord("MAIN", 0).raw("ABCDEFGH"));
}

// Four bytes of tag, four of size and three more: one byte short of the 12-byte header, which
// makes this the longest file that is still too short.
Bytes elevenBytes() {
    return bytesOf(GxtBuilder().raw("TABL").u32(0).raw("xyz"));
}

// The directory claims nearly 4 GiB in a file of 24 bytes. This gives a message about the header,
// status 1, while a directory that merely breaks off in a record (cutDirectory) gives a range
// error, status 2.
Bytes badHeader() {
    return bytesOf(GxtBuilder().header(0xFFFFFFF8).dirRecord("MAIN", 0));
}

// MAIN's block lies past the end of the file.
Bytes badOffset() {
    // The file has 44 bytes: the header, one record and 20 zeros. The directory itself is sound,
    // so the names can be listed and the message appears when the table is opened.
    return bytesOf(GxtBuilder().header(12).dirRecord("MAIN", 5000).zeros(20));
}

// MAIN's key block claims more bytes than the file has.
Bytes badDataOffset() {
    GxtBuilder b;
    b.header(12).dirRecord("MAIN", 24);
    // The block's place, 24, is inside the file, so reading gets as far as the block's own size
    // field. It claims 1000 bytes, where the file ends 16 bytes after that field.
    b.raw("TKEY").u32(1000).u32(0).u32(1).zeros(8);
    return b.bytes;
}

// Four tables for --all: rows, a block past the end (a message), rows cut by the range error,
// rows again.
Bytes mixedTables() {
    GxtBuilder b;
    // A directory of 48 bytes holds four records. The offsets given as 0 are placeholders, filled
    // in below once the place of each block is known; BADOFF keeps its 90000.
    b.header(48).dirRecord("GOOD1", 0).dirRecord("BADOFF", 90000).dirRecord("CUT", 0);
    b.dirRecord("GOOD2", 0);
    // Records start at 12 and are 12 bytes long, with the offset 8 bytes into each, so 12 + 8 is
    // GOOD1's offset field. The patch must come before the block is appended, as the builder's
    // size is then the place where the block will start.
    b.patchU32(12 + 8, static_cast<std::uint32_t>(b.size()));
    b.keyBlockTagged({{0, 0x10}, {2, 0x11}}).textArea({"a", "b"});
    b.patchU32(36 + 8, static_cast<std::uint32_t>(b.size()));
    // The second entry points outside the file. The third is sound again but must not appear in
    // the output: a table's rows end at its first error. The untagged block also stands between
    // two tagged ones, so the form is told for each table anew.
    b.keyBlockUntagged({{0, 0x20}, {0x7FFFFFFF, 0x21}, {0, 0x22}}).textArea({"c"});
    b.patchU32(48 + 8, static_cast<std::uint32_t>(b.size()));
    b.keyBlockTagged({{0, 0x30}}).textArea({"d"});
    return b.bytes;
}

// Three tables for --all where two stop with messages and none with an error.
Bytes messageTables() {
    // The tab in the first name shows that names are escaped in messages as in rows: the expected
    // line starts with a backslash and a "t" between A and B.
    GxtBuilder b;
    b.header(36).dirRecord("A\tB", 90000).dirRecord("GOOD", 0).dirRecord("BADDATA", 0);
    b.patchU32(24 + 8, static_cast<std::uint32_t>(b.size()));
    b.keyBlockTagged({{0, 1}}).textArea({"ok"});
    b.patchU32(36 + 8, static_cast<std::uint32_t>(b.size()));
    // The block claims 1 MiB and is followed by eight bytes, which gives the message about
    // data_offset rather than the one about the block's own offset.
    b.raw("TKEY").u32(0x100000).zeros(8);
    return b.bytes;
}

// ---------------------------------------------------------------------------------------------
// The work folder of one test: fixture files and the captured output.

class DumpTest : public ::testing::Test {
protected:
    // Gives every test a folder of its own with a name nobody else uses, so tests may run side by
    // side as separate processes without touching each other's fixtures.
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "quorvel-dump-XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer. The
        // result goes to dir_ only after success.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error: a folder that
        // cannot be removed should not turn a passed test into a failed one.
        std::filesystem::remove_all(dir_, ignored);
    }

    // Joins the name to the work folder without creating anything; tests also use it for names
    // they create themselves, such as a socket.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Puts the bytes into an empty builder, whatever made them, so well-formed, damaged and empty
    // fixtures are written the same way. The path returned is meant for run's `file`.
    std::string write(const Bytes& bytes, const std::string& name = "file.gxt") const {
        GxtBuilder b;
        b.bytes = bytes;
        b.writeTo(path(name));
        return path(name);
    }

    // "@" in the arguments stands for the fixture file, "@dir" for the work folder. Standard
    // output is collected unless it goes to the given outputPath.
    RunResult run(std::vector<std::string> args, const std::string& file = "",
                  const std::string& outputPath = "", const std::vector<std::string>& launcher = {},
                  const std::string& folder = "") const {
        // The list was taken by value, so the caller's arguments keep their "@". The replacement
        // is for whole arguments alone: "--names=@" stays as it is. Each "@" becomes the same
        // file, so two of them, as in the compare usage cases, name one fixture twice.
        for (auto& a : args) {
            if (a == "@") {
                a = file;
            } else if (a == "@dir") {
                a = dir_;
            }
        }
        return runDump(args, outputPath, launcher, folder);
    }

    // The work folder without a trailing slash. Tests that pass it to run as the start folder can
    // use bare file names, which keeps the names in the expected messages short.
    std::string dir_;
};

// ---------------------------------------------------------------------------------------------
// One run, one fixture, the exact output, errors and status.

struct DumpCase {
    // Becomes part of the test's name, so it must be unique within its table and consist of
    // letters, digits and underscores.
    const char* name;
    // Builds the fixture when the test runs. With nullptr no file is written, which suits the
    // cases about missing files, devices, help and hashes; those must not use "@", as it would
    // become an empty argument.
    std::function<Bytes()> file;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    // The tool's statuses, as the tables below expect them: 0 for success, 1 for a message about
    // the contents, 2 for a range or I/O error, and 64 for a usage error. Compare uses 1 for rows
    // found as well.
    int status;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it a failure would print the bytes of the struct.
void PrintTo(const DumpCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter to the work folder fixture. Several tables below are instantiated on this one
// class, each under its own prefix, so they share the single test body that follows.
class DumpCaseTest : public DumpTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(DumpCaseTest, PrintsExactly) {
    const DumpCase& c = GetParam();
    const std::string file = c.file ? write(c.file()) : "";
    const RunResult r = run(c.args, file);
    // Output, errors and status are checked without stopping at the first difference, so one
    // failure shows the complete result of the run.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// Expected by the plain --all cases and by the one that asks for tsv by name, which ties the
// default format to tsv. Being a std::string built at start-up, it has to stand above the tables
// that copy it.
const std::string kAllTwo =
    "MAIN\t00000001\tHello\nMAIN\t00000002\tWorld\n"
    "EXTRA\t0000ABCD\tx\nEXTRA\tFFFFFFFF\t\n";

// Each line pairs a fixture and a command line with the exact result. A cut directory is treated
// differently by mode: listing keeps the names before the cut, while opening a table or --all
// prints nothing. In --all a bad table does not stop the others; its message is led by the table's
// name, and a range error (2) outweighs a message (1). Whole numbers too large for 64 bits are
// still numbers, so they are a bad index with status 1, not a usage error.
const DumpCase kCases[] = {
    // Table names.
    {"NamesInListOrder", twoTables, {"@"}, "MAIN\nEXTRA\n", "", 0},
    {"NamesEscapedAndConverted", oddNames, {"@"}, "T\\\\\\tN\\r\\n\xC3\xA9\nABCDEFGH\n\n", "", 0},
    {"NoTablesNoNames", noTables, {"@"}, "", "", 0},
    {"DirectoryCutShortKeepsNamesBefore", cutDirectory, {"@"}, "MAIN\n", "Range check error.\n", 2},
    {"EmptyFile", [] { return Bytes{}; }, {"@"}, "", "Bad GXT file\n", 1},
    {"ElevenBytes", elevenBytes, {"@"}, "", "Bad GXT file\n", 1},
    {"BadHeader", badHeader, {"@"}, "", "Bad Header of GXT file\n", 1},

    // One table's rows.
    {"RowsTaggedForm", twoTables, {"@", "0"}, "00000001\tHello\n00000002\tWorld\n", "", 0},
    {"RowsUntaggedFormFullKeysEmptyText",
     twoTables,
     {"@", "1"},
     "0000ABCD\tx\nFFFFFFFF\t\n",
     "",
     0},
    {"IndexWithLeadingZeros", twoTables, {"@", "001"}, "0000ABCD\tx\nFFFFFFFF\t\n", "", 0},
    {"IndexMinusZero", twoTables, {"@", "-0"}, "00000001\tHello\n00000002\tWorld\n", "", 0},
    {"RowsEscapedAndConverted", escapeTable, {"@", "0"}, kEscapeRows, "", 0},
    {"TableCutShortKeepsRowsBefore",
     cutTable,
     {"@", "0"},
     "00000001\tHello\n00000002\tWorld\n",
     "Range check error.\n",
     2},
    {"TextWithoutEndKeepsRowsBefore",
     unendedText,
     {"@", "0"},
     "00000001\tHello\n00000002\tWorld\n",
     "Range check error.\n",
     2},
    {"DirectoryCutShortBeforeTable", cutDirectory, {"@", "0"}, "", "Range check error.\n", 2},
    {"DirectoryMessageBeforeTable", badHeader, {"@", "7"}, "", "Bad Header of GXT file\n", 1},
    {"EmptyFileBeforeTable", [] { return Bytes{}; }, {"@", "0"}, "", "Bad GXT file\n", 1},
    {"BadOffset", badOffset, {"@", "0"}, "", "Bad offset, file is too short!\n", 1},
    {"BadDataOffset", badDataOffset, {"@", "0"}, "", "Bad data_offset, file is too short!\n", 1},
    {"IndexPastLast", twoTables, {"@", "2"}, "", "Bad index in List Box\n", 1},
    {"IndexMinusOne", twoTables, {"@", "-1"}, "", "Bad index in List Box\n", 1},
    {"IndexLowest64Bit",
     twoTables,
     {"@", "-9223372036854775808"},
     "",
     "Bad index in List Box\n",
     1},
    {"IndexPast64Bit",
     twoTables,
     {"@", "99999999999999999999999"},
     "",
     "Bad index in List Box\n",
     1},
    {"IndexBelow64Bit",
     twoTables,
     {"@", "-99999999999999999999999"},
     "",
     "Bad index in List Box\n",
     1},
    {"IndexZeroWithoutTables", noTables, {"@", "0"}, "", "Bad index in List Box\n", 1},

    // Every table.
    {"AllBeforeFile", twoTables, {"--all", "@"}, kAllTwo, "", 0},
    {"AllAfterFile", twoTables, {"@", "--all"}, kAllTwo, "", 0},
    {"AllWithoutTables", noTables, {"--all", "@"}, "", "", 0},
    {"AllNamesEscapedAndConverted",
     oddNames,
     {"--all", "@"},
     "T\\\\\\tN\\r\\n\xC3\xA9\t00000001\tone\nABCDEFGH\t00000002\ttwo\n\t00000003\tthree\n",
     "",
     0},
    {"AllGoesOnAfterMessageAndError",
     mixedTables,
     {"--all", "@"},
     "GOOD1\t00000010\ta\nGOOD1\t00000011\tb\nCUT\t00000020\tc\nGOOD2\t00000030\td\n",
     "BADOFF: Bad offset, file is too short!\nCUT: Range check error.\n",
     2},
    {"AllMessagesOnly",
     messageTables,
     {"--all", "@"},
     "GOOD\t00000001\tok\n",
     "A\\tB: Bad offset, file is too short!\nBADDATA: Bad data_offset, file is too short!\n",
     1},
    {"AllTableCutShort",
     cutTable,
     {"--all", "@"},
     "CUT\t00000001\tHello\nCUT\t00000002\tWorld\n",
     "CUT: Range check error.\n",
     2},
    {"AllDirectoryCutShort", cutDirectory, {"--all", "@"}, "", "Range check error.\n", 2},
    {"AllDirectoryMessage", badHeader, {"@", "--all"}, "", "Bad Header of GXT file\n", 1},

    // Names that are no file.
    {"MissingFile", nullptr, {"/nonexistent/quorvel/file.gxt"}, "", "File not found.\n", 2},
    {"MissingFileWithIndex", nullptr, {"/nonexistent.gxt", "0"}, "", "File not found.\n", 2},
    {"MissingFileWithAll", nullptr, {"--all", "/nonexistent.gxt"}, "", "File not found.\n", 2},
    {"FolderIsNoFile", nullptr, {"@dir"}, "", "File not found.\n", 2},
    {"EmptyNameIsNoFile", nullptr, {""}, "", "File not found.\n", 2},
    {"EmptyNameAfterOptionsEnd", nullptr, {"--", ""}, "", "File not found.\n", 2},

    // Standard input (here /dev/null) and a device are read to their end.
    {"StandardInputEmpty", nullptr, {"-"}, "", "Bad GXT file\n", 1},
    {"StandardInputAfterOptionsEnd", nullptr, {"--all", "--", "-"}, "", "Bad GXT file\n", 1},
    {"DeviceReadToItsEnd", nullptr, {"/dev/null", "0"}, "", "Bad GXT file\n", 1},

    // Help and version.
    {"Version", nullptr, {"--version"}, "quorvel-dump " QUORVEL_VERSION "\n", "", 0},
    {"ShortVersion", nullptr, {"-V"}, "quorvel-dump " QUORVEL_VERSION "\n", "", 0},
    {"OptionsEnd", twoTables, {"--", "@", "0"}, "00000001\tHello\n00000002\tWorld\n", "", 0},
    {"ShortOptionAfterOptionsEndIsAFile", nullptr, {"--", "-h"}, "", "File not found.\n", 2},
};

// Runs the table through DumpCaseTest. The prefix keeps these tests apart from those of the other
// tables on the same class.
INSTANTIATE_TEST_SUITE_P(Contract, DumpCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                             // Without this function the tests would be numbered; with it a
                             // failing case is shown, and can be chosen by a filter, under its own
                             // name.
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Usage: --help prints it; every usage error prints one line saying what is wrong, then it.

TEST_F(DumpTest, HelpPrintsTheUsage) {
    // Help was asked for, so it goes to standard output with status 0. A usage error prints the
    // same text to standard error with status 64.
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Looks for the forms one by one instead of comparing the whole text, so the wording around
    // them can change without a change here.
    for (const char* form : {"quorvel-dump FILE ", "quorvel-dump FILE INDEX ",
                             "quorvel-dump --all FILE ", "quorvel-dump --help | --version\n"}) {
        EXPECT_NE(r.out.find(form), std::string::npos) << form;
    }
}

TEST_F(DumpTest, ShortHelpIsHelp) {
    // Compares with the long form's output, not with a copy of the text, so the two cannot drift
    // apart unnoticed.
    const RunResult longForm = run({"--help"});
    const RunResult shortForm = run({"-h"});
    EXPECT_EQ(shortForm.status, 0);
    EXPECT_EQ(shortForm.err, "");
    EXPECT_EQ(shortForm.out, longForm.out);
}

// A file whose name starts with "-" is reached after "--" or by a path; alone it is an option.
TEST_F(DumpTest, FileNamedLikeAnOption) {
    // The tests below run inside the work folder because a name with the folder in front would
    // start with a slash and not look like an option at all.
    write(twoTables(), "-x");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--", "-x"}, {"./-x"}, {"--format=csv", "--", "-x", "1"}}) {
        const RunResult r = run(args, "", "", {}, dir_);
        // The csv command line is also the one that gives an index, so it expects a header and
        // EXTRA's rows, where the other two expect the list of names.
        const bool csv = args[0] == "--format=csv";
        EXPECT_EQ(r.out, csv ? "key,text\r\n0000ABCD,x\r\nFFFFFFFF,\r\n" : "MAIN\nEXTRA\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    const RunResult r = run({"-x"}, "", "", {}, dir_);
    EXPECT_EQ(r.status, 64);
    // Only the first line is compared; UsageTest checks that the usage follows it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "quorvel-dump: unknown option -x");
}

// A command line that must be refused before any work is done. Its status and the usage text are
// the same for all cases, so they stand in the test body instead of here.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says = nullptr;  // when given: what the first line says after "quorvel-dump: "
};

// As for DumpCase: shows the case by its name in failures.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

// Like DumpCaseTest, shared by several tables, each adding the wrong command lines of one group of
// options.
class UsageTest : public DumpTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, SaysWhatIsWrongThenTheUsage) {
    // The tool's own help is the expected usage, so no copy of it has to be kept here.
    const std::string usage = run({"--help"}).out;
    // If help printed nothing, the last comparison would accept an error without any usage text;
    // so the test ends here in that case.
    ASSERT_FALSE(usage.empty());
    // The fixture is a good file, so what fails can only be the arguments.
    const std::string file = write(twoTables());
    const RunResult r = run(GetParam().args, file);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    const std::size_t lineEnd = r.err.find('\n');
    // Must end the test: with no line feed, lineEnd + 1 would wrap round to 0 and the checks below
    // would compare the wrong parts.
    ASSERT_NE(lineEnd, std::string::npos) << r.err;
    // rfind with position 0 looks at the start alone, which makes it a test of the prefix.
    EXPECT_EQ(r.err.rfind("quorvel-dump: ", 0), 0u) << r.err;
    EXPECT_GT(lineEnd, std::strlen("quorvel-dump: ")) << r.err;
    if (GetParam().says) {
        EXPECT_EQ(r.err.substr(0, lineEnd), std::string("quorvel-dump: ") + GetParam().says);
    }
    // The rest must be the usage and nothing more, which also proves that the message is one line.
    // For the index "1\n2" a raw line feed would end the first line early, and its remainder would
    // show up here before the usage.
    EXPECT_EQ(r.err.substr(lineEnd + 1), usage);
}

// An index is an optional minus and decimal digits, nothing else: no blanks, plus sign, hex or
// fraction. An argument such as "-1x" starts like a negative index but is not one, so it is
// reported as an unknown option, while "-1" in the table above is an index out of range. The case
// with /nonexistent.gxt shows that the arguments are checked before the file is looked for: the
// result is 64, not "File not found." with 2.
const UsageCase kUsageCases[] = {
    {"NoArguments", {}},
    {"IndexNotANumber", {"@", "abc"}},
    {"IndexTrailingJunk", {"@", "1x"}},
    {"IndexEmpty", {"@", ""}},
    {"IndexMinusOnly", {"@", "-"}},
    {"IndexLeadingSpace", {"@", " 1"}},
    {"IndexTrailingSpace", {"@", "1 "}},
    {"IndexPlusSign", {"@", "+1"}},
    {"IndexHex", {"@", "0x10"}},
    {"IndexFraction", {"@", "1.0"}},
    {"IndexWithLineFeedStaysOneLine", {"@", "1\n2"}},
    {"TooManyArguments", {"@", "0", "1"}},
    {"UnknownOption", {"--bogus", "@"}},
    {"AllWithIndex", {"--all", "@", "0"}},
    {"AllTwice", {"--all", "@", "--all"}},
    {"AllWithoutFile", {"--all"}},
    {"HelpWithFile", {"--help", "@"}},
    {"VersionWithHelp", {"--version", "--help"}},
    {"BadIndexBeforeMissingFile", {"/nonexistent.gxt", "x"}},
    {"UnknownShortOption", {"-x", "@"}, "unknown option -x"},
    {"UnknownShortOptionAfterFile", {"@", "-hV"}, "unknown option -hV"},
    {"NegativeIndexWithJunkIsAnOption", {"@", "-1x"}, "unknown option -1x"},
    {"ShortHelpWithFile", {"-h", "@"}, "-h takes no other arguments"},
    {"ShortVersionWithLongHelp", {"-V", "--help"}, "-V takes no other arguments"},
};

// The same naming by case as for DumpCaseTest.
INSTANTIATE_TEST_SUITE_P(Contract, UsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Run-time errors from the file system and from writing the output.

// A socket bound at `socketPath`: it exists and is no folder, but cannot be opened for reading.
void bindSocket(const std::string& socketPath, int& s) {
    // The braces clear the whole structure, so no part of the address is left undefined.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Strictly less leaves room for the terminating zero, which
    // the copy below includes; a long temporary folder would fail here instead of writing past the
    // array.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // The descriptor goes out through the reference because the ASSERT macros need a function that
    // returns void. The caller closes it.
    s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    // bind creates the socket's file. Closing the descriptor does not remove it; it goes with the
    // work folder in TearDown.
    ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

// A socket exists and is no folder, but cannot be opened for reading: the I/O error's own text.
TEST_F(DumpTest, FileThatCannotBeOpenedGivesTheIoError) {
    // A name of one letter leaves as much as possible of the limited socket path to the work
    // folder.
    const std::string socketPath = path("s");
    int s = -1;
    // A failed ASSERT in a called function ends that function alone. The wrapper ends this test
    // too, so the tool is not run on a socket that does not exist.
    ASSERT_NO_FATAL_FAILURE(bindSocket(socketPath, s));

    const RunResult r = run({socketPath, "0"});
    close(s);
    EXPECT_EQ(r.out, "");
    // The message carries the system's number: Linux refuses to open a socket file with ENXIO,
    // which is 6. The error has no text of its own in the tool's output, unlike a missing file or
    // denied access.
    EXPECT_EQ(r.err, "I/O error 6.\n");  // ENXIO
    EXPECT_EQ(r.status, 2);
}

// Read to its end, a device that never ends runs out of memory exactly where a regular file too
// large for memory does. The sanitizers' own reservations of address space leave no room for
// such a limit.
TEST_F(DumpTest, EndlessDeviceRunsOutOfMemoryLikeAHugeFile) {
#if defined(__SANITIZE_ADDRESS__)
    // Ends the test as skipped. The code below is still compiled, it is just not reached.
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
    const std::string huge = write(twoTables(), "huge.gxt");
    // Growing the file leaves a hole that takes no disk space. The start is a good file, so what
    // stops the tool is the size alone.
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0);  // 1 GiB, sparse
    // Limits the address space to 64 MiB, a sixteenth of the file's size. The "--" ends prlimit's
    // own options, so that the tool's options behind it are left to the tool.
    const std::vector<std::string> limited{"/usr/bin/prlimit", "--as=" + std::to_string(64 << 20),
                                           "--"};
    for (const std::string& file : {std::string("/dev/zero"), huge}) {
        const RunResult r = run({"--all", file}, "", "", limited);
        EXPECT_EQ(r.out, "") << file;
        // Both inputs must give the same message and status, whether the size could be known
        // beforehand, as for the file, or not, as for the device.
        EXPECT_EQ(r.err, "Out of memory.\n") << file;
        EXPECT_EQ(r.status, 2) << file;
    }
    // The same limit leaves room for an ordinary file.
    const RunResult r = run({"@"}, write(twoTables()), "", limited);
    EXPECT_EQ(r.out, "MAIN\nEXTRA\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(DumpTest, UnreadableFileIsAccessDenied) {
    // Permission bits do not hold back a process with root's rights, for which the file below
    // would open. The test therefore goes on only when this helper says true.
    if (!quorvel::testing::runsUnprivileged({QUORVEL_DUMP_PATH})) {
        return;
    }
    const std::string file = write(twoTables());
    // Takes away every permission, the owner's too. TearDown can still remove the file, since that
    // depends on the folder's permissions, not the file's.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const RunResult r = run({"@"}, file);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "File access denied.\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(DumpTest, FullDiskIsReported) {
    const std::string file = write(twoTables());
    // Writing to /dev/full fails with "no space left", as on a full disk. The rows go there and
    // are not collected, so errors and status are what can be checked.
    const RunResult r = run({"--all", "@"}, file, "/dev/full");
    EXPECT_EQ(r.err, "Disk full.\n");
    EXPECT_EQ(r.status, 2);
}

// ---------------------------------------------------------------------------------------------
// Output larger than any buffer: every row before the stop is written, in order, once.

TEST_F(DumpTest, LongTableCutShortWritesEveryRowBefore) {
    // Enough rows for several megabytes of output, so the tool cannot hold them back in one small
    // buffer; a row lost, doubled or out of order at a buffer's edge would show.
    constexpr std::uint32_t kRows = 200000;
    TableSpec table{"BIG", {}, true};
    std::string expected;
    for (std::uint32_t i = 0; i < kRows; ++i) {
        std::string text = "row " + std::to_string(i);
        std::string shown = text;
        // A tab in every seventh text mixes rows that need escaping with rows that can be copied
        // whole.
        if (i % 7 == 0) {
            text += "\tend";
            shown += "\\tend";
        }
        // The product wraps at 32 bits. As the factor is odd, different row numbers still give
        // different keys, and they are spread out, so rows must come in the file's order and not
        // sorted by key.
        const std::uint32_t key = i * 2654435761u;
        table.entries.push_back({key, text});
        expected += IntToHex(key, 8) + "\t" + shown + "\n";
    }
    Bytes bytes = makeGxt({table});
    // The last key record's text is made to start past the end of the file.
    const std::size_t block = 12 + 12;
    // The block starts with a four-byte tag and a four-byte size, then come records of eight
    // bytes. For 200000 rows the last one is at 24 + 8 + 8 * 199999 = 1600024, and its first four
    // bytes are the text offset.
    const std::size_t lastRecord = block + 4 + 4 + 8 * (kRows - 1);
    GxtBuilder b;
    b.bytes = bytes;
    b.patchU32(lastRecord, 0xFFFFFF00);
    // Starting two characters before the end skips the final line feed, so this finds the one that
    // ends the last row but one. Keeping it and cutting what follows removes exactly the row that
    // cannot be read.
    const std::size_t lastLine = expected.rfind('\n', expected.size() - 2);
    expected.resize(lastLine + 1);

    const std::string file = write(b.bytes);
    const RunResult r = run({"@", "0"}, file);
    EXPECT_EQ(r.err, "Range check error.\n");
    EXPECT_EQ(r.status, 2);
    // The sizes come first as a readable hint of how much is missing or extra.
    EXPECT_EQ(r.out.size(), expected.size());
    // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing megabytes of rows.
    EXPECT_TRUE(r.out == expected) << "output differs from the expected rows";
}

TEST_F(DumpTest, LongTextIsConvertedWhole) {
    std::string text;
    std::string shown;
    for (int i = 0; i < 20000; ++i) {
        // One round is 16 bytes: 13 letters, a backslash and two upper bytes, 320000 bytes in all.
        // Shown, it is 13 + 2 + 2 + 3 = 20 bytes, as the backslash doubles, E9 takes two bytes and
        // the euro sign three; so the output is a quarter longer than the text.
        text += "abcdefghijklm\\\xE9\x80";
        shown += "abcdefghijklm\\\\\xC3\xA9\xE2\x82\xAC";
    }
    // The short rows on both sides show that the long text neither swallows its neighbours nor
    // leaves anything behind for them.
    const std::string file = write(makeGxt({{"LONG", {{7, "short"}, {8, text}, {9, "after"}}}}));
    const RunResult r = run({"@", "0"}, file);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    const std::string expected = "00000007\tshort\n00000008\t" + shown + "\n00000009\tafter\n";
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected) << "output differs from the expected rows";
}

// ---------------------------------------------------------------------------------------------
// Output formats and choosing a table by name: the same runs as above in csv and jsonl.

// One text for each character a format treats apart, and long ones with them at every place of
// the eight-byte groups.
Bytes awkwardTable() {
    // Text 10 is built of five groups of eight bytes that each end in a special one: quote, comma,
    // backslash, line feed and the control byte 02. A reader that works in groups has to notice a
    // special byte in the last place too.
    return makeGxt({{"AWK",
                     {{1, "a,b"},
                      {2, "say \"hi\""},
                      {3, "cr\rhere"},
                      {4, "lf\nhere"},
                      {5, "tab\there"},
                      {6, "back\\slash"},
                      {7, "\xE9\x80\x81\x8D\xFF"},
                      {8, ""},
                      {9, "\x01\x1F\x7F"},
                      {10, "abcdefg\"hijklmn,opqrstu\\vwxyz01\n2345678\x02"},
                      {11, "plain text of more than eight bytes"}}}});
}
// A csv field is quoted when it holds a comma, a quote, a carriage return or a line feed, and
// quotes inside are doubled. Tab, backslash and control bytes do not need it, so rows 5, 6 and 9
// stay bare. Nothing is escaped: the line feed in row 4 stands in the output as it is, while rows
// themselves end in CR LF.
const char* const kAwkwardCsv =
    "key,text\r\n"
    "00000001,\"a,b\"\r\n"
    "00000002,\"say \"\"hi\"\"\"\r\n"
    "00000003,\"cr\rhere\"\r\n"
    "00000004,\"lf\nhere\"\r\n"
    "00000005,tab\there\r\n"
    "00000006,back\\slash\r\n"
    "00000007,\xC3\xA9\xE2\x82\xAC\xC2\x81\xC2\x8D\xC3\xBF\r\n"
    "00000008,\r\n"
    "00000009,\x01\x1F\x7F\r\n"
    "0000000A,\"abcdefg\"\"hijklmn,opqrstu\\vwxyz01\n2345678\x02\"\r\n"
    "0000000B,plain text of more than eight bytes\r\n";
// In jsonl the quote and the backslash get a backslash; bytes below 20 become six-character
// escapes with lower-case digits, tab and line feed included, with no short forms. 7F and
// characters beyond ASCII stand as they are. Lines end in a line feed alone.
const char* const kAwkwardJsonl =
    "{\"key\":\"00000001\",\"text\":\"a,b\"}\n"
    "{\"key\":\"00000002\",\"text\":\"say \\\"hi\\\"\"}\n"
    "{\"key\":\"00000003\",\"text\":\"cr\\u000dhere\"}\n"
    "{\"key\":\"00000004\",\"text\":\"lf\\u000ahere\"}\n"
    "{\"key\":\"00000005\",\"text\":\"tab\\u0009here\"}\n"
    "{\"key\":\"00000006\",\"text\":\"back\\\\slash\"}\n"
    "{\"key\":\"00000007\",\"text\":\"\xC3\xA9\xE2\x82\xAC\xC2\x81\xC2\x8D\xC3\xBF\"}\n"
    "{\"key\":\"00000008\",\"text\":\"\"}\n"
    "{\"key\":\"00000009\",\"text\":\"\\u0001\\u001f\x7F\"}\n"
    "{\"key\":\"0000000A\",\"text\":\"abcdefg\\\"hijklmn,opqrstu\\\\vwxyz01\\u000a2345678\\u0002\"}"
    "\n"
    "{\"key\":\"0000000B\",\"text\":\"plain text of more than eight bytes\"}\n";

// Names that repeat, for --table.
Bytes repeatedNames() {
    // The keys 1 and 3 differ between the two tables called SAME, so the output tells which of
    // them was taken.
    return makeGxt(
        {{"SAME", {{1, "first"}}}, {"OTHER", {{2, "other"}}}, {"SAME", {{3, "second"}}}});
}

// The csv header is printed once the file's bytes are there, so it appears even before "Bad GXT
// file" or a bad index, but not when the file is missing. An empty table name is written as a pair
// of quotes in the list, where the line would otherwise be blank, and as an empty field with
// --all. --table takes the next argument as a name even if it is "--all", and compares it, case
// included, with the name as shown: "same" does not find SAME.
const DumpCase kFormatCases[] = {
    // tsv is the default, byte for byte.
    {"TsvRows", escapeTable, {"--format=tsv", "@", "0"}, kEscapeRows, "", 0},
    {"TsvAll", twoTables, {"@", "--all", "--format=tsv"}, kAllTwo, "", 0},

    {"CsvRows", awkwardTable, {"--format=csv", "@", "0"}, kAwkwardCsv, "", 0},
    {"JsonlRows", awkwardTable, {"@", "0", "--format=jsonl"}, kAwkwardJsonl, "", 0},
    {"CsvNames",
     oddNames,
     {"@", "--format=csv"},
     "table\r\n\"T\\\tN\r\n\xC3\xA9\"\r\nABCDEFGH\r\n\"\"\r\n",
     "",
     0},
    {"JsonlNames",
     oddNames,
     {"--format=jsonl", "@"},
     "{\"index\":0,\"table\":\"T\\\\\\u0009N\\u000d\\u000a\xC3\xA9\"}\n"
     "{\"index\":1,\"table\":\"ABCDEFGH\"}\n{\"index\":2,\"table\":\"\"}\n",
     "",
     0},
    {"CsvAll",
     oddNames,
     {"--all", "--format=csv", "@"},
     "table,key,text\r\n\"T\\\tN\r\n\xC3\xA9\",00000001,one\r\nABCDEFGH,00000002,two\r\n"
     ",00000003,three\r\n",
     "",
     0},
    {"JsonlAll",
     twoTables,
     {"--all", "@", "--format=jsonl"},
     "{\"table\":\"MAIN\",\"key\":\"00000001\",\"text\":\"Hello\"}\n"
     "{\"table\":\"MAIN\",\"key\":\"00000002\",\"text\":\"World\"}\n"
     "{\"table\":\"EXTRA\",\"key\":\"0000ABCD\",\"text\":\"x\"}\n"
     "{\"table\":\"EXTRA\",\"key\":\"FFFFFFFF\",\"text\":\"\"}\n",
     "",
     0},
    // --format FORMAT is --format=FORMAT, before or after the file.
    {"CsvNamesFormatSpace",
     twoTables,
     {"--format", "csv", "@"},
     "table\r\nMAIN\r\nEXTRA\r\n",
     "",
     0},
    {"JsonlRowsFormatSpaceLast",
     twoTables,
     {"@", "1", "--format", "jsonl"},
     "{\"key\":\"0000ABCD\",\"text\":\"x\"}\n{\"key\":\"FFFFFFFF\",\"text\":\"\"}\n",
     "",
     0},
    {"FormatSpaceBeforeTable",
     repeatedNames,
     {"@", "--format", "tsv", "--table", "OTHER"},
     "00000002\tother\n",
     "",
     0},
    {"CsvNoTablesHeaderOnly",
     noTables,
     {"--format=csv", "--all", "@"},
     "table,key,text\r\n",
     "",
     0},

    // Messages, errors and statuses are those of tsv; csv's header comes once the file is read.
    {"CsvAllGoesOnAfterMessageAndError",
     mixedTables,
     {"--all", "@", "--format=csv"},
     "table,key,text\r\nGOOD1,00000010,a\r\nGOOD1,00000011,b\r\nCUT,00000020,c\r\n"
     "GOOD2,00000030,d\r\n",
     "BADOFF: Bad offset, file is too short!\nCUT: Range check error.\n",
     2},
    {"JsonlAllMessagesOnly",
     messageTables,
     {"--all", "@", "--format=jsonl"},
     "{\"table\":\"GOOD\",\"key\":\"00000001\",\"text\":\"ok\"}\n",
     "A\\tB: Bad offset, file is too short!\nBADDATA: Bad data_offset, file is too short!\n",
     1},
    {"JsonlTableCutShort",
     cutTable,
     {"--format=jsonl", "@", "0"},
     "{\"key\":\"00000001\",\"text\":\"Hello\"}\n{\"key\":\"00000002\",\"text\":\"World\"}\n",
     "Range check error.\n",
     2},
    {"CsvEmptyFile",
     [] { return Bytes{}; },
     {"--format=csv", "@"},
     "table\r\n",
     "Bad GXT file\n",
     1},
    {"CsvIndexPastLast",
     twoTables,
     {"--format=csv", "@", "2"},
     "key,text\r\n",
     "Bad index in List Box\n",
     1},
    {"JsonlMissingFile",
     nullptr,
     {"--format=jsonl", "/nonexistent.gxt"},
     "",
     "File not found.\n",
     2},

    // --table: the first table of that display name.
    {"TableByNameFirstOfRepeated",
     repeatedNames,
     {"@", "--table", "SAME"},
     "00000001\tfirst\n",
     "",
     0},
    {"TableByNameWithEquals", repeatedNames, {"--table=OTHER", "@"}, "00000002\tother\n", "", 0},
    {"TableByNameBeforeFileInCsv",
     repeatedNames,
     {"--table", "SAME", "--format=csv", "@"},
     "key,text\r\n00000001,first\r\n",
     "",
     0},
    {"TableByConvertedName",
     oddNames,
     {"@", "--table", "T\\\tN\r\n\xC3\xA9"},
     "00000001\tone\n",
     "",
     0},
    {"TableByEmptyName", oddNames, {"@", "--table", ""}, "00000003\tthree\n", "", 0},
    {"TableNameLooksLikeAnOption",
     twoTables,
     {"@", "--table", "--all"},
     "",
     "No table named \"--all\"\n",
     1},
    {"NoTableOfThatName",
     repeatedNames,
     {"@", "--table", "same"},
     "",
     "No table named \"same\"\n",
     1},
    {"NoTableOfThatNameEscaped",
     repeatedNames,
     {"@", "--table", "a\nb\\"},
     "",
     "No table named \"a\\nb\\\\\"\n",
     1},
    {"NoTableOfThatNameInJsonl",
     repeatedNames,
     {"--format=jsonl", "@", "--table", "X"},
     "",
     "No table named \"X\"\n",
     1},
    {"TableByNameCutShort",
     cutTable,
     {"@", "--table", "CUT"},
     "00000001\tHello\n00000002\tWorld\n",
     "Range check error.\n",
     2},
    {"TableByNameDirectoryCutShort",
     cutDirectory,
     {"@", "--table", "MAIN"},
     "",
     "Range check error.\n",
     2},
    {"TableByNameMissingFile",
     nullptr,
     {"/nonexistent.gxt", "--table", "A"},
     "",
     "File not found.\n",
     2},
};

// A second set of cases for DumpCaseTest, told apart from the first by its prefix.
INSTANTIATE_TEST_SUITE_P(Formats, DumpCaseTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                             return std::string(info.param.name);
                         });

// "--format X" and "--format=X" count as one option, so giving both is giving it twice, and so is
// repeating the same format. Format names are lower case only. --table, --all and an index each
// choose what is printed, so they exclude each other.
const UsageCase kFormatUsageCases[] = {
    {"FormatUnknown", {"--format=xml", "@"}},
    {"FormatEmpty", {"@", "--format="}},
    {"FormatWithoutName", {"@", "--format"}, "--format needs a FORMAT (tsv, csv, jsonl)"},
    {"FormatSpaceUnknown",
     {"--format", "xml", "@"},
     "unknown format \"xml\" (formats: tsv, csv, jsonl)"},
    {"FormatTwiceInBothForms", {"--format", "csv", "@", "--format=tsv"}, "--format given twice"},
    {"FormatUpperCase", {"--format=CSV", "@"}},
    {"FormatTwice", {"--format=csv", "@", "--format=csv"}},
    {"TableWithoutName", {"@", "--table"}},
    {"TableTwice", {"@", "--table", "A", "--table=B"}},
    {"TableWithAll", {"--all", "@", "--table", "MAIN"}},
    {"TableWithIndex", {"@", "0", "--table", "MAIN"}},
    {"TableWithoutFile", {"--table", "MAIN"}},
    {"FormatWithHelp", {"--help", "--format=csv"}},
};

// Runs these command lines through the same check of message, usage and status as the general
// ones.
INSTANTIATE_TEST_SUITE_P(Formats, UsageTest, ::testing::ValuesIn(kFormatUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DumpTest, UnknownFormatNamesTheFormats) {
    const std::string file = write(twoTables());
    const RunResult r = run({"--format=xml", "@"}, file);
    EXPECT_EQ(r.status, 64);
    // Cut at the first line feed, as the usage that follows is checked elsewhere.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "quorvel-dump: unknown format \"xml\" (formats: tsv, csv, jsonl)");
}

TEST_F(DumpTest, HelpDescribesFormatsAndTable) {
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The formats are looked for by name, so a format dropped from the help is noticed here.
    for (const char* part : {"quorvel-dump FILE --table NAME\n", "--format=FORMAT",
                             "tsv (the default)", "csv", "jsonl"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
}

TEST_F(DumpTest, FullDiskIsReportedInEveryFormat) {
    const std::string file = write(twoTables());
    // tsv has its own test above. The other formats take the same --all run, as a failed write
    // must be reported whichever format made the bytes.
    for (const char* format : {"--format=csv", "--format=jsonl"}) {
        const RunResult r = run({format, "--all", "@"}, file, "/dev/full");
        EXPECT_EQ(r.err, "Disk full.\n") << format;
        EXPECT_EQ(r.status, 2) << format;
    }
}

// Texts longer than one converted piece, in the formats whose characters grow the most: csv's
// quotes stand around the whole text, and jsonl's six-byte escapes fit.
TEST_F(DumpTest, LongTextsInEveryFormat) {
    std::string mixed;
    std::string mixedCsv;
    std::string mixedJson;
    for (int i = 0; i < 20000; ++i) {
        // Six bytes of text become eight in both formats: the quote takes two characters and E9
        // two bytes. 20000 rounds make 120000 bytes of text and 160000 of output, and the comma
        // makes csv quote the whole field.
        mixed += "ab,\"c\xE9";
        mixedCsv += "ab,\"\"c\xC3\xA9";
        mixedJson += "ab,\\\"c\xC3\xA9";
    }
    // The worst growth in jsonl: each byte becomes six, 50000 bytes giving 300000. In csv the same
    // text is copied unchanged and without quotes.
    const std::string controls(50000, '\x01');
    std::string controlsJson;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controlsJson += "\\u0001";
    }
    const std::string file = write(makeGxt({{"LONG", {{1, mixed}, {2, controls}, {3, "end"}}}}));

    // The quotes stand once, before the first and after the last round of the mixed text. Were the
    // text quoted piece by piece, more of them would appear in the middle.
    const std::string csvExpected = "key,text\r\n00000001,\"" + mixedCsv + "\"\r\n00000002," +
                                    controls + "\r\n00000003,end\r\n";
    const std::string jsonlExpected = "{\"key\":\"00000001\",\"text\":\"" + mixedJson +
                                      "\"}\n{\"key\":\"00000002\",\"text\":\"" + controlsJson +
                                      "\"}\n{\"key\":\"00000003\",\"text\":\"end\"}\n";
    for (const auto& [format, expected] :
         {std::pair{"--format=csv", csvExpected}, std::pair{"--format=jsonl", jsonlExpected}}) {
        const RunResult r = run({format, "@", "0"}, file);
        EXPECT_EQ(r.err, "") << format;
        EXPECT_EQ(r.status, 0) << format;
        EXPECT_EQ(r.out.size(), expected.size()) << format;
        // The format is named in the message, since the texts themselves are too long to print.
        EXPECT_TRUE(r.out == expected) << format << ": output differs from the expected rows";
    }
}

// ---------------------------------------------------------------------------------------------
// --compare FILE OTHER: two fixtures, written as file.gxt and other.gxt in the work folder and
// named so on the command line, so that the unreadable rows' and messages' names are short.

// Every kind: a changed text, a tokens pair, the same text, an entry in one table only, and
// tables in one file only. The texts hold characters every format escapes.
Bytes kindsFile() {
    // Seen against kindsOther, keys 1 and 5 are changed, 2 differs in its tokens, 3 is the same
    // and 4 is missing there. ONLYA has no partner and uses the untagged form.
    return makeGxt(
        {{"MAIN", {{1, "Hello"}, {2, "Press ~k~"}, {3, "same"}, {4, "gone"}, {5, "a,\"q\"\t\xE9"}}},
         {"ONLYA", {{9, "x"}}, false}});
}
Bytes kindsOther() {
    // Key 3 comes first here but third in the other file, so pairs must be found by key and not by
    // position. Key 6 and the table ONLYB exist only on this side.
    return makeGxt({{"MAIN", {{3, "same"}, {1, "Bonjour"}, {2, "Appuyez"}, {5, "b"}, {6, "new"}}},
                    {"ONLYB", {{8, "y"}}}});
}

// Keys and table names that repeat: the n-th of a key or name with the n-th in the other file.
Bytes repeatsFile() {
    // Key 2 stands three times here and twice in the other file, which leaves the third one
    // without a partner.
    return makeGxt({{"SAME", {{2, "a1"}, {2, "a2"}, {2, "a3"}}},
                    {"OTHER", {{1, "o"}}},
                    {"SAME", {{1, "second"}}}});
}
Bytes repeatsOther() {
    // The second SAME comes before OTHER here and after it in repeatsFile. Pairing counts tables
    // of one name, so the two second ones still meet.
    return makeGxt(
        {{"SAME", {{2, "a1"}, {2, "B2"}}}, {"SAME", {{1, "SECOND"}}}, {"OTHER", {{1, "o"}}}});
}

// Tokens moved (1, 5), lost (2), added (3), an unbalanced other text (4), an unbalanced text of
// the file's whose other text has its tokens (7), a token that is there once less (6).
Bytes tokensFile() {
    // The expected rows show what counts: which tokens there are and how often, not their order.
    // Keys 1 and 5 have the same tokens in another order, so they are merely changed; key 6 has
    // the same token twice against once, which is a difference in tokens.
    return makeGxt({{"T",
                     {{1, "~a~ then ~b~"},
                      {2, "Press ~k~"},
                      {3, "Go"},
                      {4, "Hi ~r~x"},
                      {5, "~k~~NAME~"},
                      {6, "~k~ ~k~"},
                      {7, "Hi ~r~x~"}}}});
}
Bytes tokensOther() {
    // Keys 4 and 7 are mirror images. In 4 this side has an extra "~" at its end and the pair is a
    // tokens row; in 7 the extra one is on FILE's side and the pair is merely changed. The check
    // is thus not the same in both directions.
    return makeGxt({{"T",
                     {{1, "~b~ puis ~a~"},
                      {2, "Appuyez"},
                      {3, "~r~Allez"},
                      {4, "Salut ~r~x~"},
                      {5, "~NAME~ ~k~"},
                      {6, "~k~"},
                      {7, "Salut ~r~x"}}}});
}

// GOOD, then BAD, whose block lies past the end of the file.
Bytes goodThenBad() {
    GxtBuilder b;
    b.header(24).dirRecord("GOOD", 0).dirRecord("BAD", 90000);
    // Fills in GOOD's offset only. BAD keeps 90000, so the directory can be read and one table of
    // the two fails.
    b.patchU32(12 + 8, static_cast<std::uint32_t>(b.size()));
    b.keyBlockTagged({{0, 1}}).textArea({"a"});
    return b.bytes;
}
Bytes goodAndBad() {
    // BAD is readable here, with one entry. Against goodThenBad that entry must not be shown as
    // added, as nothing is known of the other side's table.
    return makeGxt({{"GOOD", {{1, "b"}}}, {"BAD", {{1, "x"}}}});
}

// Like DumpCase, with two fixtures that have fixed names in the work folder. The arguments use
// those names directly instead of "@".
struct CompareCase {
    const char* name;
    std::function<Bytes()> file;   // file.gxt, when given
    std::function<Bytes()> other;  // other.gxt, when given
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

// Shows the case by its name in failures, as for the other kinds of case.
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture for the tables of two-file cases, which need a body of their own because two files
// are written.
class CompareCaseTest : public DumpTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareCaseTest, PrintsExactly) {
    const CompareCase& c = GetParam();
    // A side given as nullptr is not written at all, which is how the cases for a missing file
    // come about.
    if (c.file) {
        write(c.file(), "file.gxt");
    }
    if (c.other) {
        write(c.other(), "other.gxt");
    }
    // Runs inside the work folder, so that a message begins with "file.gxt" or "other.gxt" and not
    // with a path that changes from run to run.
    const RunResult r = run(c.args, "", "", {}, dir_);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// Without --only the kinds are missing, added and changed. Key 2 therefore shows as changed
// although its tokens differ, and key 3, which is the same, is left out. A side that has no entry
// gives an empty field, so each row has five.
const std::string kKindsDefault =
    "changed\tMAIN\t00000001\tHello\tBonjour\n"
    "changed\tMAIN\t00000002\tPress ~k~\tAppuyez\n"
    "missing\tMAIN\t00000004\tgone\t\n"
    "changed\tMAIN\t00000005\ta,\"q\"\\t\xC3\xA9\tb\n"
    "added\tMAIN\t00000006\t\tnew\n"
    "missing\tONLYA\t00000009\tx\t\n"
    "added\tONLYB\t00000008\t\ty\n";

// An unreadable table's row carries the message where the text would be: in the text column for
// FILE and in the last column for OTHER, led by the name from the command line.
const std::string kUnreadableFile = "file.gxt: Bad offset, file is too short!";
const std::string kUnreadableOther = "other.gxt: Bad offset, file is too short!";

// The status is 1 as soon as there is a row, even one of kind same, 0 when there is none, and 2
// when a file as a whole cannot be read. The order of kinds in --only does not matter for the
// rows. In a summary the totals come first, zeros included, and then for each table just the kinds
// it has; two tables of one name get lines of their own. The table copies the strings above at
// start-up, so they must be defined first.
const CompareCase kCompareCases[] = {
    // The kinds, in the order of the rows: FILE's tables, then OTHER's that FILE lacks; FILE's
    // entries in key-record order, then OTHER's without a partner.
    {"DefaultKinds",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt"},
     kKindsDefault,
     "",
     1},
    {"FormatOptionAnywhere",
     kindsFile,
     kindsOther,
     {"file.gxt", "--format", "tsv", "--compare", "other.gxt"},
     kKindsDefault,
     "",
     1},
    {"SameAndTokens",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--only", "same,tokens"},
     "tokens\tMAIN\t00000002\tPress ~k~\tAppuyez\n"
     "same\tMAIN\t00000003\tsame\tsame\n",
     "",
     1},
    {"OnlyMissingAndAdded",
     kindsFile,
     kindsOther,
     {"--compare", "--only=added,missing", "file.gxt", "other.gxt"},
     "missing\tMAIN\t00000004\tgone\t\n"
     "added\tMAIN\t00000006\t\tnew\n"
     "missing\tONLYA\t00000009\tx\t\n"
     "added\tONLYB\t00000008\t\ty\n",
     "",
     1},
    {"IdenticalFilesPrintNothing",
     kindsFile,
     kindsFile,
     {"--compare", "file.gxt", "other.gxt"},
     "",
     "",
     0},
    {"IdenticalFilesSame",
     repeatsFile,
     repeatsFile,
     {"--compare", "file.gxt", "other.gxt", "--only=same"},
     "same\tSAME\t00000002\ta1\ta1\n"
     "same\tSAME\t00000002\ta2\ta2\n"
     "same\tSAME\t00000002\ta3\ta3\n"
     "same\tOTHER\t00000001\to\to\n"
     "same\tSAME\t00000001\tsecond\tsecond\n",
     "",
     1},
    {"NoKindAskedForFound",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--only=same"},
     "same\tMAIN\t00000003\tsame\tsame\n",
     "",
     1},
    {"SwappedFilesSwapMissingAndAdded",
     kindsOther,
     kindsFile,
     {"--compare", "file.gxt", "other.gxt", "--only=missing,added"},
     "missing\tMAIN\t00000006\tnew\t\n"
     "added\tMAIN\t00000004\t\tgone\n"
     "missing\tONLYB\t00000008\ty\t\n"
     "added\tONLYA\t00000009\t\tx\n",
     "",
     1},

    // Repeated keys and table names are paired in order.
    {"RepeatsPairedInOrder",
     repeatsFile,
     repeatsOther,
     {"--compare", "file.gxt", "other.gxt", "--only=missing,added,same,changed"},
     "same\tSAME\t00000002\ta1\ta1\n"
     "changed\tSAME\t00000002\ta2\tB2\n"
     "missing\tSAME\t00000002\ta3\t\n"
     "same\tOTHER\t00000001\to\to\n"
     "changed\tSAME\t00000001\tsecond\tSECOND\n",
     "",
     1},

    // Tokens: a pair is tokens only when tokens are asked for, changed otherwise, and once.
    {"TokensOnly",
     tokensFile,
     tokensOther,
     {"--compare", "file.gxt", "other.gxt", "--only=tokens"},
     "tokens\tT\t00000002\tPress ~k~\tAppuyez\n"
     "tokens\tT\t00000003\tGo\t~r~Allez\n"
     "tokens\tT\t00000004\tHi ~r~x\tSalut ~r~x~\n"
     "tokens\tT\t00000006\t~k~ ~k~\t~k~\n",
     "",
     1},
    {"TokensAreChangedWithoutTokens",
     tokensFile,
     tokensOther,
     {"--compare", "file.gxt", "other.gxt", "--only=changed"},
     "changed\tT\t00000001\t~a~ then ~b~\t~b~ puis ~a~\n"
     "changed\tT\t00000002\tPress ~k~\tAppuyez\n"
     "changed\tT\t00000003\tGo\t~r~Allez\n"
     "changed\tT\t00000004\tHi ~r~x\tSalut ~r~x~\n"
     "changed\tT\t00000005\t~k~~NAME~\t~NAME~ ~k~\n"
     "changed\tT\t00000006\t~k~ ~k~\t~k~\n"
     "changed\tT\t00000007\tHi ~r~x~\tSalut ~r~x\n",
     "",
     1},
    {"TokensAndChangedEachPairOnce",
     tokensFile,
     tokensOther,
     {"--compare", "file.gxt", "other.gxt", "--only=changed,tokens"},
     "changed\tT\t00000001\t~a~ then ~b~\t~b~ puis ~a~\n"
     "tokens\tT\t00000002\tPress ~k~\tAppuyez\n"
     "tokens\tT\t00000003\tGo\t~r~Allez\n"
     "tokens\tT\t00000004\tHi ~r~x\tSalut ~r~x~\n"
     "changed\tT\t00000005\t~k~~NAME~\t~NAME~ ~k~\n"
     "tokens\tT\t00000006\t~k~ ~k~\t~k~\n"
     "changed\tT\t00000007\tHi ~r~x~\tSalut ~r~x\n",
     "",
     1},

    // A table that cannot be read on either side is one row, whatever --only says.
    {"UnreadableInFile",
     goodThenBad,
     goodAndBad,
     {"--compare", "file.gxt", "other.gxt"},
     "changed\tGOOD\t00000001\ta\tb\n"
     "unreadable\tBAD\t\t" +
         kUnreadableFile + "\t\n",
     "",
     1},
    {"UnreadableInOther",
     goodAndBad,
     goodThenBad,
     {"--compare", "file.gxt", "other.gxt", "--only=same"},
     "unreadable\tBAD\t\t\t" + kUnreadableOther + "\n",
     "",
     1},
    {"UnreadableInBoth",
     goodThenBad,
     goodThenBad,
     {"--compare", "file.gxt", "other.gxt"},
     "unreadable\tBAD\t\t" + kUnreadableFile + "\t" + kUnreadableOther + "\n",
     "",
     1},
    {"UnreadableInCsv",
     goodThenBad,
     goodAndBad,
     {"--compare", "file.gxt", "other.gxt", "--only=same", "--format=csv"},
     "kind,table,key,text,other_text\r\n"
     "unreadable,BAD,,\"" +
         kUnreadableFile + "\",\r\n",
     "",
     1},
    {"UnreadableInJsonl",
     goodAndBad,
     goodThenBad,
     {"--compare", "file.gxt", "other.gxt", "--only=same", "--format=jsonl"},
     "{\"kind\":\"unreadable\",\"table\":\"BAD\",\"key\":\"\",\"text\":\"\",\"other_text\":\"" +
         kUnreadableOther + "\"}\n",
     "",
     1},

    // The formats.
    {"Csv",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--format=csv"},
     "kind,table,key,text,other_text\r\n"
     "changed,MAIN,00000001,Hello,Bonjour\r\n"
     "changed,MAIN,00000002,Press ~k~,Appuyez\r\n"
     "missing,MAIN,00000004,gone,\r\n"
     "changed,MAIN,00000005,\"a,\"\"q\"\"\t\xC3\xA9\",b\r\n"
     "added,MAIN,00000006,,new\r\n"
     "missing,ONLYA,00000009,x,\r\n"
     "added,ONLYB,00000008,,y\r\n",
     "",
     1},
    {"CsvHeaderAloneWhenNoRow",
     kindsFile,
     kindsFile,
     {"--compare", "file.gxt", "other.gxt", "--format=csv"},
     "kind,table,key,text,other_text\r\n",
     "",
     0},
    {"Jsonl",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--format=jsonl", "--only=missing,changed"},
     "{\"kind\":\"changed\",\"table\":\"MAIN\",\"key\":\"00000001\",\"text\":\"Hello\","
     "\"other_text\":\"Bonjour\"}\n"
     "{\"kind\":\"changed\",\"table\":\"MAIN\",\"key\":\"00000002\",\"text\":\"Press ~k~\","
     "\"other_text\":\"Appuyez\"}\n"
     "{\"kind\":\"missing\",\"table\":\"MAIN\",\"key\":\"00000004\",\"text\":\"gone\","
     "\"other_text\":\"\"}\n"
     "{\"kind\":\"changed\",\"table\":\"MAIN\",\"key\":\"00000005\",\"text\":"
     "\"a,\\\"q\\\"\\u0009\xC3\xA9\",\"other_text\":\"b\"}\n"
     "{\"kind\":\"missing\",\"table\":\"ONLYA\",\"key\":\"00000009\",\"text\":\"x\","
     "\"other_text\":\"\"}\n",
     "",
     1},

    // --summary: the kinds asked for and unreadable, zero counts too, then each table's.
    {"Summary",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--summary"},
     "missing\t2\nadded\t2\nchanged\t3\nunreadable\t0\n"
     "missing\t1\tMAIN\nadded\t1\tMAIN\nchanged\t3\tMAIN\n"
     "missing\t1\tONLYA\n"
     "added\t1\tONLYB\n",
     "",
     1},
    {"SummaryOfRepeatedNamesKeepsTablesApart",
     repeatsFile,
     repeatsOther,
     {"--compare", "file.gxt", "other.gxt", "--summary", "--only=same,changed,tokens"},
     "same\t2\nchanged\t2\ntokens\t0\nunreadable\t0\n"
     "same\t1\tSAME\nchanged\t1\tSAME\n"
     "same\t1\tOTHER\n"
     "changed\t1\tSAME\n",
     "",
     1},
    {"SummaryWithUnreadable",
     goodThenBad,
     goodAndBad,
     {"--summary", "--compare", "file.gxt", "other.gxt", "--only=same"},
     "same\t0\nunreadable\t1\nunreadable\t1\tBAD\n",
     "",
     1},
    {"SummaryOfNoDifference",
     kindsFile,
     kindsFile,
     {"--compare", "file.gxt", "other.gxt", "--summary"},
     "missing\t0\nadded\t0\nchanged\t0\nunreadable\t0\n",
     "",
     0},
    {"SummaryCsv",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--summary", "--format=csv", "--only=tokens"},
     "kind,count,table\r\ntokens,1,\r\nunreadable,0,\r\ntokens,1,MAIN\r\n",
     "",
     1},
    {"SummaryJsonl",
     kindsFile,
     kindsOther,
     {"--compare", "file.gxt", "other.gxt", "--summary", "--format=jsonl", "--only=tokens"},
     "{\"kind\":\"tokens\",\"count\":1}\n{\"kind\":\"unreadable\",\"count\":0}\n"
     "{\"kind\":\"tokens\",\"count\":1,\"table\":\"MAIN\"}\n",
     "",
     1},

    // A file that cannot be read: its name and why, nothing printed, status 2.
    {"FileMissing",
     nullptr,
     kindsFile,
     {"--compare", "file.gxt", "other.gxt"},
     "",
     "file.gxt: File not found.\n",
     2},
    {"OtherMissing",
     kindsFile,
     nullptr,
     {"--compare", "file.gxt", "other.gxt", "--format=csv"},
     "",
     "other.gxt: File not found.\n",
     2},
    {"OtherBadHeader",
     kindsFile,
     badHeader,
     {"--compare", "file.gxt", "other.gxt"},
     "",
     "other.gxt: Bad Header of GXT file\n",
     2},
    {"FileBadGxt",
     elevenBytes,
     kindsFile,
     {"--compare", "file.gxt", "other.gxt"},
     "",
     "file.gxt: Bad GXT file\n",
     2},
    {"DirectoryCutShort",
     kindsFile,
     cutDirectory,
     {"--compare", "file.gxt", "other.gxt", "--summary"},
     "",
     "other.gxt: Range check error.\n",
     2},
    {"StandardInputEmpty",
     nullptr,
     kindsFile,
     {"--compare", "other.gxt", "-"},
     "",
     "standard input: Bad GXT file\n",
     2},
};

// Names these tests by their cases, as for the other tables.
INSTANTIATE_TEST_SUITE_P(Compare, CompareCaseTest, ::testing::ValuesIn(kCompareCases),
                         [](const ::testing::TestParamInfo<CompareCase>& info) {
                             return std::string(info.param.name);
                         });

// Options that choose what a single file prints are refused with --compare, and --only and
// --summary are refused without it. "unreadable" is no kind to ask for, because such rows appear
// whatever is asked. A comma at the end of the list leaves an empty kind, which is an error as
// well. Standard input can be read to its end once, so it cannot serve for both files.
const UsageCase kCompareUsageCases[] = {
    {"CompareWithAll", {"--compare", "@", "@", "--all"}, "--compare takes no --all"},
    {"CompareWithTable", {"--compare", "@", "@", "--table", "MAIN"}, "--compare takes no --table"},
    {"CompareWithIndex", {"--compare", "@", "@", "0"}, "--compare takes no INDEX, from 0"},
    {"CompareWithOneFile", {"--compare", "@"}, "OTHER is missing"},
    {"CompareWithoutFiles", {"--compare"}, "--compare needs FILE and OTHER"},
    {"CompareTwice", {"--compare", "@", "--compare", "@"}, "--compare given twice"},
    {"CompareBothStandardInput",
     {"--compare", "-", "-"},
     "FILE and OTHER cannot both be standard input"},
    {"OnlyWithoutCompare", {"@", "--only=same"}, "--only needs --compare"},
    {"SummaryWithoutCompare", {"--all", "@", "--summary"}, "--summary needs --compare"},
    {"OnlyUnknownKind",
     {"--compare", "@", "@", "--only=same,bogus"},
     "unknown kind \"bogus\" (kinds: missing, added, same, changed, tokens)"},
    {"OnlyUnreadableIsNoKindToAskFor",
     {"--compare", "@", "@", "--only", "unreadable"},
     "unknown kind \"unreadable\" (kinds: missing, added, same, changed, tokens)"},
    {"OnlyEmpty",
     {"--compare", "@", "@", "--only="},
     "unknown kind \"\" (kinds: missing, added, same, changed, tokens)"},
    {"OnlyEmptyName", {"--compare", "@", "@", "--only=same,"}},
    {"OnlyWithoutKinds",
     {"--compare", "@", "@", "--only"},
     "--only needs KINDS (missing, added, same, changed, tokens)"},
    {"OnlyTwice", {"--compare", "@", "@", "--only=same", "--only", "added"}, "--only given twice"},
    {"SummaryTwice", {"--compare", "@", "@", "--summary", "--summary"}, "--summary given twice"},
    {"CompareWithHelp", {"--help", "--compare", "@", "@"}},
};

// The general checks apply: the message, then the full usage, with status 64 and nothing on
// standard output.
INSTANTIATE_TEST_SUITE_P(Compare, UsageTest, ::testing::ValuesIn(kCompareUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// A file that exists but cannot be opened (a socket): the I/O error's text, led by its name.
TEST_F(DumpTest, CompareReportsTheIoError) {
    const std::string socketPath = path("s");
    int s = -1;
    // The socket is bound by its full path, as this process does not run in the work folder. The
    // tool does, so it gets the bare name "s", and that is what its message begins with.
    ASSERT_NO_FATAL_FAILURE(bindSocket(socketPath, s));
    write(kindsFile(), "file.gxt");
    const RunResult r = run({"--compare", "file.gxt", "s"}, "", "", {}, dir_);
    close(s);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "s: I/O error 6.\n");  // ENXIO
    EXPECT_EQ(r.status, 2);
}

TEST_F(DumpTest, CompareFullDiskIsReported) {
    write(kindsFile(), "file.gxt");
    write(kindsOther(), "other.gxt");
    // The two files differ, so the run would end with 1; the failed write has to win with 2.
    const RunResult r = run({"--compare", "file.gxt", "other.gxt"}, "", "/dev/full", {}, dir_);
    EXPECT_EQ(r.err, "Disk full.\n");
    EXPECT_EQ(r.status, 2);
}

// Texts longer than one converted piece on both sides of a row, in every format: each field
// whole, quoted as a whole in csv.
TEST_F(DumpTest, CompareLongTextsInEveryFormat) {
    std::string mine;
    std::string theirs;
    for (int i = 0; i < 20000; ++i) {
        mine += "ab,\"c\xE9";
        // 60000 bytes with a tab in every third place. csv leaves them as they are, so `theirs`
        // itself is expected there, while tsv and jsonl have strings of their own below.
        theirs += "xy\t";
    }
    write(makeGxt({{"LONG", {{1, mine}}}}), "file.gxt");
    write(makeGxt({{"LONG", {{1, theirs}}}}), "other.gxt");
    std::string mineTsv;
    std::string mineCsv;
    std::string mineJson;
    std::string theirsTsv;
    std::string theirsJson;
    for (int i = 0; i < 20000; ++i) {
        mineTsv += "ab,\"c\xC3\xA9";
        mineCsv += "ab,\"\"c\xC3\xA9";
        mineJson += "ab,\\\"c\xC3\xA9";
        // A tab grows to two characters in tsv and to six in jsonl, so OTHER's field becomes 80000
        // and 160000 bytes long.
        theirsTsv += "xy\\t";
        theirsJson += "xy\\u0009";
    }
    // The csv row shows that quoting is decided for each field: FILE's text has commas and quotes
    // and is quoted, OTHER's stands bare in the same row.
    const std::pair<const char*, std::string> expected[] = {
        {"--format=tsv", "changed\tLONG\t00000001\t" + mineTsv + "\t" + theirsTsv + "\n"},
        {"--format=csv", "kind,table,key,text,other_text\r\nchanged,LONG,00000001,\"" + mineCsv +
                             "\"," + theirs + "\r\n"},
        {"--format=jsonl",
         "{\"kind\":\"changed\",\"table\":\"LONG\",\"key\":\"00000001\","
         "\"text\":\"" +
             mineJson + "\",\"other_text\":\"" + theirsJson + "\"}\n"},
    };
    for (const auto& [format, want] : expected) {
        const RunResult r = run({"--compare", "file.gxt", "other.gxt", format}, "", "", {}, dir_);
        EXPECT_EQ(r.err, "") << format;
        // One changed pair gives status 1; a status of 0 would mean that the difference was lost.
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_EQ(r.out.size(), want.size()) << format;
        EXPECT_TRUE(r.out == want) << format << ": output differs from the expected row";
    }
}

TEST_F(DumpTest, HelpDescribesCompare) {
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Looks for the parts a user needs to know, among them "unreadable", which can appear in the
    // output although it cannot be asked for.
    for (const char* part : {"quorvel-dump --compare FILE OTHER", "--only KINDS", "--summary",
                             "missing, added, same, changed and tokens", "unreadable"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
}

// ---------------------------------------------------------------------------------------------
// Key names: --hash NAME... prints each name's key; --names LIST adds each row's name.

// K29685295 and K32060020 hash to the same key.
constexpr const char* kTwinKey = "447DA509";

// The key of an empty name is the value the hash starts from. ASCII letters are hashed as upper
// case but printed as given, so "hello" and "HELLO" share 3EBB9BC9; other bytes are not folded, so
// the two cases of an accented e have different keys. Blanks belong to the name. "-" is a name
// here and not standard input, and names may stand before --hash as well as after it.
const DumpCase kHashCases[] = {
    {"HashInOrderGiven",
     nullptr,
     {"--hash", "HELLO_1", "HELLO", "GREETING"},
     "111859D1\tHELLO_1\n3EBB9BC9\tHELLO\n7F2FC718\tGREETING\n",
     "",
     0},
    {"HashLowerCaseIsUpperCaseShownAsGiven",
     nullptr,
     {"--hash", "hello", "Hello_1"},
     "3EBB9BC9\thello\n111859D1\tHello_1\n",
     "",
     0},
    {"HashEveryAllowedCharacter",
     nullptr,
     {"--hash", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", "abcdefghijklmnopqrstuvwxyz_0123456789"},
     "04EE6EB2\tABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789\n"
     "04EE6EB2\tabcdefghijklmnopqrstuvwxyz_0123456789\n",
     "",
     0},
    {"HashEmptyNameIsTheStartValue", nullptr, {"--hash", ""}, "FFFFFFFF\t\n", "", 0},
    {"HashOneCharacter", nullptr, {"--hash", "a", "_"}, "2C266174\ta\nD6295C17\t_\n", "", 0},
    // Other bytes are hashed as they are: only ASCII letters are taken in upper case.
    {"HashOtherCharactersAsGiven",
     nullptr,
     {"--hash", "a,b", " x", "\xC3\xA9", "\xC3\x89", "-"},
     "D0058A08\ta,b\n4E121064\t x\nF1FB72C1\t\xC3\xA9\nCA955209\t\xC3\x89\n68224C07\t-\n",
     "",
     0},
    {"HashNameEscapedAsTsv", nullptr, {"--hash", "a b\\c"}, "76B98DF9\ta b\\\\c\n", "", 0},
    {"HashNamesLikeOptionsAfterOptionsEnd",
     nullptr,
     {"--hash", "--", "-x", "--all"},
     "FBBC6E29\t-x\n002A7EF1\t--all\n",
     "",
     0},
    {"HashTwoNamesOfOneKey",
     nullptr,
     {"K29685295", "--hash", "K32060020"},
     std::string(kTwinKey) + "\tK29685295\n" + kTwinKey + "\tK32060020\n",
     "",
     0},
};

// Uses DumpCaseTest, as --hash needs nothing but arguments and exact output.
INSTANTIATE_TEST_SUITE_P(KeyNames, DumpCaseTest, ::testing::ValuesIn(kHashCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                             return std::string(info.param.name);
                         });

// --hash reads no file and goes with no other option; the message repeats the option as typed,
// such as "--format=csv". --help and --version have their own message, which wins. In the case
// without a file, --names takes the single argument as its list, so it is FILE that is missing.
const UsageCase kKeyNameUsageCases[] = {
    {"HashWithoutName", {"--hash"}, "--hash needs a NAME"},
    {"HashTwice", {"--hash", "A", "--hash"}, "--hash given twice"},
    {"HashWithAll", {"--hash", "A", "--all"}, "--hash takes no other options, such as --all"},
    {"HashWithFormat",
     {"--format=csv", "--hash", "A"},
     "--hash takes no other options, such as "
     "--format=csv"},
    {"HashWithNames",
     {"--hash", "A", "--names", "@"},
     "--hash takes no other options, such as "
     "--names"},
    {"HashWithCompare", {"--hash", "--compare", "@", "@"}},
    {"HashWithHelp", {"--hash", "A", "--help"}, "--help takes no other arguments"},
    {"HashUnknownOption", {"--hash", "-x"}, "unknown option -x"},
    {"NamesWithoutList", {"@", "--all", "--names"}, "--names needs a LIST"},
    {"NamesWithoutFile", {"--names", "@"}, "FILE is missing"},
    {"NamesWithVersion", {"--names=@", "--version"}, "--version takes no other arguments"},
};

// Again the shared check of a refused command line.
INSTANTIATE_TEST_SUITE_P(KeyNames, UsageTest, ::testing::ValuesIn(kKeyNameUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// Keys with a name in the lists below, a key with none, and one with two names; the texts need
// quoting in csv and escaping in jsonl.
Bytes namedKeysFile() {
    // By the hash cases above, 3EBB9BC9 is HELLO, 111859D1 is HELLO_1 and 7F2FC718 is GREETING,
    // while 447DA509 belongs to two names. Key 5 is in none of the lists and must show an empty
    // name.
    return makeGxt({{"MAIN", {{0x3EBB9BC9, "Hi, \"you\""}, {0x111859D1, "one"}, {5, "none"}}},
                    {"TWIN", {{0x447DA509, "two names"}, {0x7F2FC718, "greet"}}, false}});
}

// Adds a file and two lists of names to the work folder. The tests run the tool inside that folder
// and combine the lists as they need.
class NamesTest : public DumpTest {
protected:
    void SetUp() override {
        // Has to come first: it creates the folder into which everything below is written.
        DumpTest::SetUp();
        file_ = write(namedKeysFile());
        // Comments, blanks around names, what follows a name, names in lower case, a repeat.
        writeText("first.txt",
                  "# greetings\n"
                  "  HELLO = the greeting\n"
                  "\n"
                  "hello_1\tone\n"
                  "K29685295 first of the twins\n");
        // Line ends are CR LF here and must not become part of the names. "Hello" repeats a name
        // of the first list in another spelling: with both lists the earlier HELLO is shown, with
        // this one alone Hello.
        writeText("second.txt", "Hello\r\nK32060020\r\ngreeting\r\n");
    }

    // Goes through the builder because its bytes can hold anything, a zero byte or broken UTF-8
    // included, which some of the lists below need.
    void writeText(const std::string& name, const std::string& text) const {
        GxtBuilder b;
        b.bytes.assign(text.begin(), text.end());
        b.writeTo(path(name));
    }

    std::string file_;
};

TEST_F(NamesTest, NameColumnInEveryFormat) {
    // Two different names of one key are both shown, joined by a slash between blanks, in the
    // order in which the lists were given.
    const std::string twins = "K29685295 / K32060020";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The name stands between the key and the text in each format, spelled as in the list. A key
    // without a name has an empty field, so the number of columns does not change from row to row.
    // Where one list is given, the other's names are absent: with first.txt alone, 7F2FC718 has no
    // name and 447DA509 has one.
    const Case cases[] = {
        {{"--names", "first.txt", "--names=second.txt", "--all", "file.gxt"},
         "MAIN\t3EBB9BC9\tHELLO\tHi, "
         "\"you\"\nMAIN\t111859D1\thello_1\tone\nMAIN\t00000005\t\tnone\n"
         "TWIN\t447DA509\t" +
             twins + "\ttwo names\nTWIN\t7F2FC718\tgreeting\tgreet\n"},
        {{"file.gxt", "--names", "first.txt", "0", "--names", "second.txt"},
         "3EBB9BC9\tHELLO\tHi, \"you\"\n111859D1\thello_1\tone\n00000005\t\tnone\n"},
        {{"--names", "second.txt", "--table", "TWIN", "file.gxt"},
         "447DA509\tK32060020\ttwo names\n7F2FC718\tgreeting\tgreet\n"},
        {{"--format=csv", "--names", "first.txt", "--names", "second.txt", "--all", "file.gxt"},
         "table,key,name,text\r\nMAIN,3EBB9BC9,HELLO,\"Hi, \"\"you\"\"\"\r\n"
         "MAIN,111859D1,hello_1,one\r\nMAIN,00000005,,none\r\n"
         "TWIN,447DA509," +
             twins + ",two names\r\nTWIN,7F2FC718,greeting,greet\r\n"},
        {{"--format=csv", "--names", "first.txt", "file.gxt", "1"},
         "key,name,text\r\n447DA509,K29685295,two names\r\n7F2FC718,,greet\r\n"},
        {{"--format=jsonl", "--names", "first.txt", "--names", "second.txt", "file.gxt", "0"},
         "{\"key\":\"3EBB9BC9\",\"name\":\"HELLO\",\"text\":\"Hi, \\\"you\\\"\"}\n"
         "{\"key\":\"111859D1\",\"name\":\"hello_1\",\"text\":\"one\"}\n"
         "{\"key\":\"00000005\",\"name\":\"\",\"text\":\"none\"}\n"},
        {{"--format=jsonl", "--all", "--names", "second.txt", "file.gxt"},
         "{\"table\":\"MAIN\",\"key\":\"3EBB9BC9\",\"name\":\"Hello\",\"text\":\"Hi, "
         "\\\"you\\\"\"}\n"
         "{\"table\":\"MAIN\",\"key\":\"111859D1\",\"name\":\"\",\"text\":\"one\"}\n"
         "{\"table\":\"MAIN\",\"key\":\"00000005\",\"name\":\"\",\"text\":\"none\"}\n"
         "{\"table\":\"TWIN\",\"key\":\"447DA509\",\"name\":\"K32060020\",\"text\":\"two names\"}\n"
         "{\"table\":\"TWIN\",\"key\":\"7F2FC718\",\"name\":\"greeting\",\"text\":\"greet\"}\n"},
        // The table list has no rows to name.
        {{"--names", "first.txt", "file.gxt"}, "MAIN\nTWIN\n"},
        {{"--format=csv", "--names", "first.txt", "file.gxt"}, "table\r\nMAIN\r\nTWIN\r\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args, "", "", {}, dir_);
        // The arguments are printed in a failure because the cases have no names.
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    }
}

// Names in UTF-8 that need each format's escaping: quoted in csv, escaped in tsv and jsonl.
TEST_F(NamesTest, NamesEscapedAsTheFormatEscapes) {
    // Holds a non-ASCII letter, a comma, quotes and a backslash, so each of the three formats has
    // something to quote or escape and something to leave alone.
    const std::string name = "Sch\xC3\xB6n,\"x\"\\";
    writeText("odd.txt", name + "\n");
    // The tool works out the key itself; the first eight characters of the line are its digits.
    // The test thus depends on --hash and --names agreeing, not on a fixed value.
    const std::string key = run({"--hash", name}).out.substr(0, 8);
    // Turns the digits back into a number, so that the fixture's one entry is exactly the one the
    // name belongs to.
    const std::string file =
        write(makeGxt({{"T", {{static_cast<std::uint32_t>(std::stoul(key, nullptr, 16)), "t"}}}}),
              "odd.gxt");
    // tsv doubles the backslash only; csv quotes the field and doubles its quotes; jsonl puts a
    // backslash before quotes and backslash. The letter stays as UTF-8 in all three.
    const std::pair<const char*, std::string> expected[] = {
        {"tsv", key + "\tSch\xC3\xB6n,\"x\"\\\\\tt\n"},
        {"csv", "key,name,text\r\n" + key + ",\"Sch\xC3\xB6n,\"\"x\"\"\\\",t\r\n"},
        {"jsonl",
         "{\"key\":\"" + key + "\",\"name\":\"Sch\xC3\xB6n,\\\"x\\\"\\\\\",\"text\":\"t\"}\n"},
    };
    for (const auto& [format, want] : expected) {
        const RunResult r =
            run({"--format", format, "--names", "odd.txt", "odd.gxt", "0"}, "", "", {}, dir_);
        EXPECT_EQ(r.out, want) << format;
        EXPECT_EQ(r.status, 0) << format;
    }
}

// A list that cannot be read: its error, status 2, and nothing printed, whatever the mode and
// even when the lists before it were good.
TEST_F(NamesTest, ListThatCannotBeReadPrintsNothing) {
    // The length is given because the text holds a zero byte, at which the string would otherwise
    // end. It counts 6 + 2 + 1 + 2 + 1 = 12 bytes.
    writeText("binary.txt", std::string("HELLO\nAB\0CD\n", 12));
    // One byte over the limit, and on the second line, so that the message must count lines.
    // longest.txt is exactly at the limit and is accepted below.
    writeText("long.txt", "SHORT\n" + std::string(256, 'N') + "\n");
    writeText("longest.txt", std::string(255, 'N') + "\n");
    // E9 is an accented e in Windows-1252, but in UTF-8 it begins a character of three bytes, and
    // a line feed cannot continue it.
    writeText("latin1.txt", "caf\xE9\n");
    mkdir(path("folder").c_str(), 0700);
    struct Case {
        std::string list;
        std::string err;
    };
    // Faults inside a list give its name and the line; a list that cannot be read at all gives the
    // name alone.
    const Case cases[] = {
        {"missing.txt", "missing.txt: File not found\n"},
        {"folder", "folder: a folder, not a names list\n"},
        {"binary.txt", "binary.txt:2: a zero byte: not a text file\n"},
        {"long.txt", "long.txt:2: a name of more than 255 bytes\n"},
        {"latin1.txt", "latin1.txt:1: not UTF-8 text\n"},
    };
    for (const Case& c : cases) {
        // Covers --all, one table, the table list, csv and --compare. In the last one the GXT file
        // is missing as well, yet only the list's error is expected: the lists are read first.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--all", "file.gxt"},
                                                     {"file.gxt", "0"},
                                                     {"file.gxt"},
                                                     {"--format=csv", "--all", "file.gxt"},
                                                     {"--compare", "file.gxt", "file.gxt"},
                                                     {"--all", "missing.gxt"}}) {
            // A good list goes before the bad one, so a tool that began to print after the first
            // list would be caught.
            std::vector<std::string> all = {"--names", "first.txt", "--names", c.list};
            all.insert(all.end(), args.begin(), args.end());
            const RunResult r = run(all, "", "", {}, dir_);
            // Not even the csv header may appear, as nothing may be printed before all lists are
            // read.
            EXPECT_EQ(r.out, "") << ::testing::PrintToString(all);
            EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(all);
            EXPECT_EQ(r.status, 2) << ::testing::PrintToString(all);
        }
    }
    // A name of 255 bytes is still one.
    const RunResult r = run({"--names", "longest.txt", "file.gxt", "0"}, "", "", {}, dir_);
    // 255 N's name none of the keys, but the list is taken without an error.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// --compare rows gain the name column after the key; an unreadable table's row an empty one.
TEST_F(NamesTest, CompareRowsWithNames) {
    // The entry 111859D1 is the same in both files and gives no row. Key 5 and the whole table
    // TWIN are absent here, so their rows are missing ones.
    write(makeGxt({{"MAIN", {{0x3EBB9BC9, "Hi"}, {0x111859D1, "one"}}}}), "other.gxt");
    // Only first.txt is given, so 447DA509 has one name and 7F2FC718 none. The names are looked up
    // by key, and missing rows get theirs just as changed ones do.
    const std::pair<const char*, std::string> expected[] = {
        {"tsv",
         "changed\tMAIN\t3EBB9BC9\tHELLO\tHi, \"you\"\tHi\nmissing\tMAIN\t00000005\t\tnone\t\n"
         "missing\tTWIN\t447DA509\tK29685295\ttwo names\t\n"
         "missing\tTWIN\t7F2FC718\t\tgreet\t\n"},
        {"csv",
         "kind,table,key,name,text,other_text\r\n"
         "changed,MAIN,3EBB9BC9,HELLO,\"Hi, \"\"you\"\"\",Hi\r\n"
         "missing,MAIN,00000005,,none,\r\n"
         "missing,TWIN,447DA509,K29685295,two names,\r\n"
         "missing,TWIN,7F2FC718,,greet,\r\n"},
        {"jsonl",
         "{\"kind\":\"changed\",\"table\":\"MAIN\",\"key\":\"3EBB9BC9\",\"name\":\"HELLO\","
         "\"text\":\"Hi, \\\"you\\\"\",\"other_text\":\"Hi\"}\n"
         "{\"kind\":\"missing\",\"table\":\"MAIN\",\"key\":\"00000005\",\"name\":\"\","
         "\"text\":\"none\",\"other_text\":\"\"}\n"
         "{\"kind\":\"missing\",\"table\":\"TWIN\",\"key\":\"447DA509\",\"name\":\"K29685295\","
         "\"text\":\"two names\",\"other_text\":\"\"}\n"
         "{\"kind\":\"missing\",\"table\":\"TWIN\",\"key\":\"7F2FC718\",\"name\":\"\","
         "\"text\":\"greet\",\"other_text\":\"\"}\n"},
    };
    for (const auto& [format, want] : expected) {
        const RunResult r =
            run({"--compare", "file.gxt", "other.gxt", "--names", "first.txt", "--format", format},
                "", "", {}, dir_);
        EXPECT_EQ(r.out, want) << format;
        EXPECT_EQ(r.err, "") << format;
        EXPECT_EQ(r.status, 1) << format;
    }
}

TEST_F(NamesTest, UnreadableCompareRowHasAnEmptyName) {
    // Replaces the file that SetUp wrote, as this test needs a table that cannot be read.
    write(goodThenBad(), "file.gxt");
    write(goodAndBad(), "other.gxt");
    // A table that cannot be read has neither key nor name, so in tsv three tabs stand between BAD
    // and the message. The columns stay in step with the header, which has six of them when names
    // are given.
    const std::pair<const char*, std::string> expected[] = {
        {"tsv", "unreadable\tBAD\t\t\t" + kUnreadableFile + "\t\n"},
        {"csv", "kind,table,key,name,text,other_text\r\nunreadable,BAD,,,\"" + kUnreadableFile +
                    "\",\r\n"},
        {"jsonl",
         "{\"kind\":\"unreadable\",\"table\":\"BAD\",\"key\":\"\",\"name\":\"\",\"text\":\"" +
             kUnreadableFile + "\",\"other_text\":\"\"}\n"},
    };
    for (const auto& [format, want] : expected) {
        // --only=same leaves out the changed entry in GOOD, so the unreadable row stands alone.
        const RunResult r = run({"--compare", "file.gxt", "other.gxt", "--only=same", "--names",
                                 "first.txt", "--format", format},
                                "", "", {}, dir_);
        EXPECT_EQ(r.out, want) << format;
        EXPECT_EQ(r.status, 1) << format;
    }
}

TEST_F(DumpTest, HelpDescribesKeyNames) {
    const RunResult r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Includes the separator between two names of one key, which a reader of the output could not
    // guess.
    for (const char* part :
         {"quorvel-dump --hash NAME...", "--names LIST", "--names=LIST", "\" / \""}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
}

// ---------------------------------------------------------------------------------------------
// --format=source: the translators' source text, in every mode that prints rows.

TEST_F(DumpTest, SourceInEachModeThatPrintsRows) {
    write(twoTables());
    // EXTRA's two entries as source text: a blank line, a label with the key and the table, then
    // the text. The second text is empty, so nothing follows its label.
    const std::string extra = "\n[0000ABCD:EXTRA]\nx\n\n[FFFFFFFF:EXTRA]\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
    };
    // The first line is a comment with the file's name. It comes once the file is read, so a bad
    // index or a search without a match still prints it and a missing file does not. Labels of
    // MAIN leave the table out, as in [00000001].
    const Case cases[] = {
        {{"--format=source", "--all", "file.gxt"},
         "{ file.gxt }\n\n[00000001]\nHello\n\n[00000002]\nWorld\n" + extra,
         "",
         0},
        // One table's rows name their table all the same: a label without one is MAIN's.
        {{"file.gxt", "1", "--format", "source"}, "{ file.gxt }\n" + extra, "", 0},
        {{"--format=source", "file.gxt", "--table", "EXTRA"}, "{ file.gxt }\n" + extra, "", 0},
        {{"--format=source", "file.gxt", "0"},
         "{ file.gxt }\n\n[00000001]\nHello\n\n[00000002]\nWorld\n",
         "",
         0},
        {{"--format=source", "--find", "x", "file.gxt"},
         "{ file.gxt }\n\n[0000ABCD:EXTRA]\nx\n",
         "",
         0},
        {{"--format=source", "--find", "nowhere", "file.gxt"}, "{ file.gxt }\n", "", 1},
        {{"--format=source", "file.gxt", "9"}, "{ file.gxt }\n", "Bad index in List Box\n", 1},
        {{"--format=source", "--all", "missing.gxt"}, "", "File not found.\n", 2},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args, "", "", {}, dir_);
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
    }
}

// Source text consists of rows, so the table list and --compare are refused, with or without
// --summary. With --hash it is --hash that complains, as it takes no options at all.
const UsageCase kSourceUsageCases[] = {
    {"SourceTableList",
     {"--format=source", "@"},
     "--format=source prints rows, not the table list (give INDEX, --table, --all or --find)"},
    {"SourceCompare",
     {"--format=source", "--compare", "@", "@"},
     "--format=source prints rows, not --compare"},
    {"SourceSummary",
     {"--compare", "@", "@", "--summary", "--format", "source"},
     "--format=source prints rows, not --compare"},
    {"SourceHash",
     {"--format=source", "--hash", "A"},
     "--hash takes no other options, such as --format=source"},
    // The arguments' own faults come first.
    {"SourceWithAllAndIndex", {"--format=source", "--all", "@", "0"}, "--all takes no INDEX"},
};

// Checked like the other refused command lines, usage text included.
INSTANTIATE_TEST_SUITE_P(Source, UsageTest, ::testing::ValuesIn(kSourceUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// A key's one name of up to eight bytes is its label; two names, or a longer one, stand in a
// comment after the key.
TEST_F(NamesTest, SourceLabelsAreNames) {
    // "greeting" has exactly eight bytes and is still a label. The twins have nine bytes each and
    // are two, so the key is the label and the names follow in braces. Key 5 has no name and keeps
    // its digits.
    const RunResult r =
        run({"--format=source", "--names", "first.txt", "--names=second.txt", "--all", "file.gxt"},
            "", "", {}, dir_);
    EXPECT_EQ(r.out,
              "{ file.gxt }\n"
              "\n[HELLO]\nHi, \"you\"\n"
              "\n[hello_1]\none\n"
              "\n[00000005]\nnone\n"
              "\n[447DA509:TWIN] { K29685295 / K32060020 }\ntwo names\n"
              "\n[greeting:TWIN]\ngreet\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// tsv's --all lines as (table, key, text), unescaped.
struct TsvRow {
    std::string table;
    std::string key;
    std::string text;
    // Compares all three fields, which lets whole lists of rows be compared in one check.
    bool operator==(const TsvRow&) const = default;
};

// Undoes the tool's tsv escaping: a backslash followed by t, n or r gives the control character,
// and before another character, such as a second backslash, it is dropped.
std::string tsvUnescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept, which also keeps the read
        // of the next character inside the field.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        // Moving past the escaped character matters for an escaped backslash followed by a "t":
        // the pair gives one backslash, and the "t" after it stays a letter instead of becoming a
        // tab.
        const char e = field[++i];
        out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    }
    return out;
}

// Splits the output of --all without names into rows. Each line must end in a line feed and hold
// two tabs, which the callers make sure of by checking the status first.
std::vector<TsvRow> tsvRows(const std::string& out) {
    std::vector<TsvRow> rows;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        // A view into `out`, which outlives it; what goes into the rows is copied.
        const std::string_view line(out.data() + at, end - at);
        // The first two tabs are the separators: tabs inside a name or a text are escaped, so they
        // do not appear as such in the line.
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        rows.push_back({tsvUnescaped(line.substr(0, tab)),
                        std::string(line.substr(tab + 1, tab2 - tab - 1)),
                        tsvUnescaped(line.substr(tab2 + 1))});
        at = end + 1;
    }
    return rows;
}

// What the source reader gives back of the tool's source text is, row for row, what tsv shows:
// the sample, every escape, and table names that need escaping (one empty, one named MAIN).
TEST_F(DumpTest, SourceReadsBackAsTheTsvRows) {
    const std::pair<const char*, std::function<Bytes()>> files[] = {
        {"sample", nullptr},
        {"escapes", escapeTable},
        {"odd names",
         [] {
             // Chosen to confuse a reader of source text: a name with the colon and bracket that
             // end parts of a label, a text that looks like a label, a blank line and a comment,
             // and one that ends in a line break. The empty table name must stay apart from MAIN,
             // whose labels carry no table.
             return makeGxt({{"T\\\t\r\n\xE9:]", {{1, "one"}}},
                             {"", {{2, "[two]\n\n {x}"}}},
                             {"MAIN", {{3, "three\r\n"}}, false}});
         }},
    };
    for (const auto& [label, bytes] : files) {
        // The sample has no function to build it and is read from its place outside the work
        // folder.
        const std::string file = bytes ? write(bytes()) : std::string(QUORVEL_SAMPLE_PATH);
        const RunResult tsv = run({"--all", file});
        const RunResult source = run({"--format=source", "--all", file});
        ASSERT_EQ(tsv.status, 0) << label;
        ASSERT_EQ(source.status, 0) << label;
        // The reader is the library's own, called in this process on what the tool printed, so
        // writer and reader are tested against each other.
        const quorvel::formats::SourceRead read = quorvel::formats::readSource(source.out);
        // Must end the test, as the rows of a refused text are of no use. The message gives the
        // line at which the reader stopped.
        ASSERT_FALSE(read.refusal)
            << label << ": " << read.refusal->line << ": " << read.refusal->message;
        std::vector<TsvRow> back;
        for (const quorvel::formats::SourceRow& row : read.rows) {
            // A label that is a name leaves the key empty. No names were given, so each row must
            // have a key, and this must hold before the key is read below.
            ASSERT_TRUE(row.key) << label << ": " << row.name;
            // Eight digits, padded with zeros, as tsv writes keys.
            back.push_back({row.table, IntToHex(*row.key, 8), row.text});
        }
        const std::vector<TsvRow> want = tsvRows(tsv.out);
        // Keeps the comparison from passing on two empty lists. The smallest file here has three
        // rows.
        EXPECT_GT(want.size(), 2u) << label;
        EXPECT_EQ(back, want) << label;
    }
}

// ---------------------------------------------------------------------------------------------
// Every layout of the family: names, rows, every table, a table by name, Find and --info, in
// the formats, with the messages and the range error of the layouts keyed by names.

using quorvel::testing::makeBareGxt;
using quorvel::testing::makeLetteredGxt;
using quorvel::testing::makeNamedGxt;
using quorvel::testing::makeWideGxt;

// Keys are hashes as in the first layout, but the texts are 16-bit. The second text is a character
// that takes two units and must come out as one character of four bytes in UTF-8.
Bytes wideFile() {
    return makeWideGxt(
        {{"MAIN", {{1, u"H\u00e9"}, {2, u"\U0001F600"}}}, {"TWO", {{0xABCD, u"a\tb"}}}});
}

// The second table's block starts with its name; its one text starts with a lone surrogate.
Bytes namedFile() {
    // The lone surrogate is built from its number because a string literal cannot name it. It is
    // no character, so the output shows the replacement character U+FFFD (EF BF BD) before the
    // "z". The entry's name fills all eight bytes of its field.
    return makeNamedGxt({{"MAIN", {{"HELLO", u"Hi, \"you\"\t\u20ac"}, {"WORLD_1", u"x"}}},
                         {"B", {{"ABCDEFGH", std::u16string(1, u'\xD800') + u"z"}}, true}});
}

Bytes bareFile() {
    // Entries without a table directory. The tool shows such a file as one table, which is reached
    // with index 0.
    return makeBareGxt({{"HELLO", u"Hi"}, {"ME", u"\u00e9"}});
}

Bytes letteredFile() {
    // One table again, which the expected rows call MAIN.
    return makeLetteredGxt('E', {{"HELLO", u"Hi"}});
}

// MAIN is well formed; BAD's block lies past the end; CUT's second text has no zero unit.
Bytes damagedNamedFile() {
    GxtBuilder b;
    // In this layout the records begin at 8, so three of them end at 44, where MAIN's block
    // follows at once. CUT's offset is a placeholder until its block is placed.
    b.namedHeader(36).dirRecord("MAIN", 44).dirRecord("BAD", 0xFFFFFFF8).dirRecord("CUT", 0);
    b.namedKeyBlock({{0, "A"}}).textData({u"a"});
    // CUT is the third record: 8 + 24 = 32, and its offset field is 8 bytes further, at 40.
    b.patchU32(40, static_cast<std::uint32_t>(b.size()));
    // "c" and its zero unit take four bytes, so C2 starts at 4, where a single byte is left: not
    // even one whole unit. C1 before it is read and shown.
    b.namedKeyBlock({{0, "C1"}, {4, "C2"}}).textData({u"c"}).raw("d");
    return b.bytes;
}

// A bare file cut short before its "TDAT": the hashed layout, whose S (the first record's text
// offset, 0) lists no tables.
Bytes bareWithoutTdat() {
    std::vector<unsigned char> bytes = makeBareGxt({{"HELLO", u"Hi"}});
    // Keeps the block's 8-byte start and its one record of 12 bytes.
    bytes.resize(8 + 12);
    return bytes;
}

// The rows of namedFile in tsv. Names stand where the eight digits of a hash would be and are not
// padded.
const char* const kNamedAll =
    "MAIN\tHELLO\tHi, \"you\"\\t\xE2\x82\xAC\nMAIN\tWORLD_1\tx\nB\tABCDEFGH\t\xEF\xBF\xBDz\n";

// The same commands as for the first layout, with the same messages and statuses, so a reader of
// the output need not care about the layout. A search for "0000" finds the zeros in a hash but
// nothing in a file keyed by names, and a search without a match ends with 1. --info on the
// damaged file still prints its four lines: two entries, MAIN's and the one CUT has before its
// error, with the faults on standard error and status 2.
const DumpCase kLayoutCases[] = {
    {"WideNames", wideFile, {"@"}, "MAIN\nTWO\n", "", 0},
    {"WideRows", wideFile, {"@", "0"}, "00000001\tH\xC3\xA9\n00000002\t\xF0\x9F\x98\x80\n", "", 0},
    {"WideAll",
     wideFile,
     {"--all", "@"},
     "MAIN\t00000001\tH\xC3\xA9\nMAIN\t00000002\t\xF0\x9F\x98\x80\nTWO\t0000ABCD\ta\\tb\n",
     "",
     0},
    {"NamedNames", namedFile, {"@"}, "MAIN\nB\n", "", 0},
    {"NamedAll", namedFile, {"--all", "@"}, kNamedAll, "", 0},
    {"NamedTableByName", namedFile, {"@", "--table", "B"}, "ABCDEFGH\t\xEF\xBF\xBDz\n", "", 0},
    {"NamedCsv",
     namedFile,
     {"--all", "@", "--format", "csv"},
     "table,key,text\r\nMAIN,HELLO,\"Hi, \"\"you\"\"\t\xE2\x82\xAC\"\r\nMAIN,WORLD_1,x\r\n"
     "B,ABCDEFGH,\xEF\xBF\xBDz\r\n",
     "",
     0},
    {"NamedJsonl",
     namedFile,
     {"@", "0", "--format=jsonl"},
     "{\"key\":\"HELLO\",\"text\":\"Hi, \\\"you\\\"\\u0009\xE2\x82\xAC\"}\n"
     "{\"key\":\"WORLD_1\",\"text\":\"x\"}\n",
     "",
     0},
    {"BareRows", bareFile, {"@", "0"}, "HELLO\tHi\nME\t\xC3\xA9\n", "", 0},
    {"LetteredAll", letteredFile, {"--all", "@"}, "MAIN\tHELLO\tHi\n", "", 0},
    // Find looks in names as in table names, and in 16-bit texts without regard to case.
    {"FindByName", namedFile, {"--find", "world", "@"}, "MAIN\tWORLD_1\tx\n", "", 0},
    {"FindInSixteenBitText",
     namedFile,
     {"--find", "YOU\"", "@"},
     "MAIN\tHELLO\tHi, \"you\"\\t\xE2\x82\xAC\n",
     "",
     0},
    {"FindCharacterNoByteShows",
     wideFile,
     {"--find", "\xF0\x9F\x98\x80", "@"},
     "MAIN\t00000002\t\xF0\x9F\x98\x80\n",
     "",
     0},
    {"FindKeyDigitsOfWideFile", wideFile, {"--find", "abcd", "@"}, "TWO\t0000ABCD\ta\\tb\n", "", 0},
    {"FindNoHexDigitsOfNames", namedFile, {"--find", "0000", "@"}, "", "", 1},

    {"InfoHashed",
     twoTables,
     {"--info", "@"},
     "layout hashed\ntables 2\nentries 4\ntexts 8-bit\n",
     "",
     0},
    {"InfoWide",
     wideFile,
     {"--info", "@"},
     "layout wide\ntables 2\nentries 3\ntexts 16-bit\n",
     "",
     0},
    {"InfoNamed",
     namedFile,
     {"@", "--info"},
     "layout named\ntables 2\nentries 3\ntexts 16-bit\n",
     "",
     0},
    {"InfoBare",
     bareFile,
     {"--info", "@"},
     "layout bare\ntables 1\nentries 2\ntexts 16-bit\n",
     "",
     0},
    {"InfoLettered",
     letteredFile,
     {"--info", "@"},
     "layout lettered\ntables 1\nentries 1\ntexts 16-bit\n",
     "",
     0},
    // The tables that stop are reported as --all reports them; their rows before count.
    {"InfoDamaged",
     damagedNamedFile,
     {"--info", "@"},
     "layout named\ntables 3\nentries 2\ntexts 16-bit\n",
     "BAD: Bad offset, file is too short!\nCUT: Range check error.\n",
     2},
    {"InfoDirectoryMessage", badHeader, {"--info", "@"}, "", "Bad Header of GXT file\n", 1},
    {"InfoNearMiss",
     bareWithoutTdat,
     {"--info", "@"},
     "layout hashed\ntables 0\nentries 0\ntexts 8-bit\n",
     "",
     0},

    {"NamedBadOffset", damagedNamedFile, {"@", "1"}, "", "Bad offset, file is too short!\n", 1},
    {"NamedTextWithoutZeroUnit",
     damagedNamedFile,
     {"@", "2"},
     "C1\tc\n",
     "Range check error.\n",
     2},
    {"NamedAllGoesOn",
     damagedNamedFile,
     {"--all", "@"},
     "MAIN\tA\ta\nCUT\tC1\tc\n",
     "BAD: Bad offset, file is too short!\nCUT: Range check error.\n",
     2},
};

// Runs on DumpCaseTest once more, as the layouts differ in the fixture and not in how the result
// is checked.
INSTANTIATE_TEST_SUITE_P(Layouts, DumpCaseTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                             return std::string(info.param.name);
                         });

// In source, an entry keyed by a name is labelled by it (one that looks like a key escaped), and
// 16-bit texts show as their characters.
TEST_F(DumpTest, SourceOfTheLayouts) {
    // An unnamed struct is enough here, as the cases are used in this loop alone.
    const struct {
        std::function<Bytes()> file;
        std::string out;
    } cases[] = {
        {namedFile,
         "{ file.gxt }\n\n[HELLO]\nHi, \"you\"\t\xE2\x82\xAC\n\n[WORLD_1]\nx\n\n[ABCDEFGH:B]\n"
         "\xEF\xBF\xBDz\n"},
        {wideFile,
         "{ file.gxt }\n\n[00000001]\nH\xC3\xA9\n\n[00000002]\n\xF0\x9F\x98\x80\n\n"
         "[0000ABCD:TWO]\na\tb\n"},
    };
    for (const auto& c : cases) {
        // Each round writes file.gxt anew, so the name in the first line of the output is the same
        // for both layouts.
        write(c.file());
        const RunResult r = run({"--format=source", "--all", "file.gxt"}, "", "", {}, dir_);
        // The tab in a text stands as it is: source text does not escape it, unlike tsv. MAIN's
        // labels again leave out their table.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// --info describes the file as a whole, so whatever picks a table or asks for rows is refused.
const UsageCase kInfoUsageCases[] = {
    {"InfoWithIndex", {"--info", "@", "0"}, "--info takes no INDEX, from 0"},
    {"InfoWithAll", {"--info", "--all", "@"}, "--info takes no --all"},
    {"InfoWithTable", {"--info", "--table", "MAIN", "@"}, "--info takes no --table"},
    {"InfoTwice", {"--info", "@", "--info"}, "--info given twice"},
    {"InfoWithoutFile", {"--info"}, "FILE is missing"},
};

// Shares the Layouts prefix with the cases above; the two do not clash, as they belong to
// different test classes.
INSTANTIATE_TEST_SUITE_P(Layouts, UsageTest, ::testing::ValuesIn(kInfoUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// The layouts' rules in Compare: keys of one kind, names paired by name, each file through its
// own characters, texts compared as shown.

// "hello" has HELLO's hash (a name's key is its upper case's): pairing by name keeps them apart.
Bytes namedCompareFile() {
    // HELLO, WORLD and GONE meet, in the other file, a changed text, the same text and no partner.
    return makeNamedGxt({{"MAIN", {{"HELLO", u"Hi"}, {"WORLD", u"x"}, {"GONE", u"g"}}}});
}
Bytes namedCompareOther() {
    // "hello" comes before "HELLO" here. A pairing by hash would take the first of the two and
    // report "Hi" against "Salut"; by name HELLO meets the third entry, "Hi!", and "hello" is
    // added.
    return makeNamedGxt(
        {{"MAIN", {{"hello", u"Salut"}, {"WORLD", u"x"}, {"HELLO", u"Hi!"}, {"NEW", u"n"}}}});
}

// The same texts, 8-bit (Windows-1252) and 16-bit; key 2's differ.
Bytes eightBitCompareFile() {
    // E9 is the accented e that the 16-bit file holds as U+00E9, so key 1 differs in its bytes but
    // not in what is shown.
    return makeGxt({{"MAIN", {{1, "H\xE9llo ~k~"}, {2, "a"}}}});
}
Bytes wideCompareOther() {
    return makeWideGxt({{"MAIN", {{1, u"H\u00e9llo ~k~"}, {2, u"b"}}}});
}

// The euro sign is byte 80 in code page 1252 and byte 88 in 1251, in a table's name and in a
// text; the byte C6 shows as Æ in the one and as Ж in the other.
Bytes westernFile() {
    // The hex escape ends before the X, which is no hex digit, so the name has two characters.
    return makeGxt({{"\x80X", {{1, "\x80"}, {2, "\xC6"}}}});
}
Bytes cyrillicOther() {
    // Byte for byte just C6 agrees with the western file, yet it is the one text that differs once
    // both are shown.
    return makeGxt({{"\x88X", {{1, "\x88"}, {2, "\xC6"}}}});
}

// Files keyed by hashes and by names cannot be compared: the message names both with their
// layouts, nothing is printed and the status is 2, with --summary too. With the right code page
// for each side the tables pair by their shown name. Under one code page for both they do not, so
// both entries of each table count, two missing and two added: byte 88 shows as a circumflex in
// 1252, and 80 as a Cyrillic letter in 1251.
const CompareCase kLayoutCompareCases[] = {
    {"NamedKeysPairByName",
     namedCompareFile,
     namedCompareOther,
     {"--compare", "file.gxt", "other.gxt", "--only", "missing,added,same,changed"},
     "changed\tMAIN\tHELLO\tHi\tHi!\n"
     "same\tMAIN\tWORLD\tx\tx\n"
     "missing\tMAIN\tGONE\tg\t\n"
     "added\tMAIN\thello\t\tSalut\n"
     "added\tMAIN\tNEW\t\tn\n",
     "",
     1},
    {"NamedKeysInJsonl",
     namedCompareFile,
     namedCompareOther,
     {"--compare", "file.gxt", "other.gxt", "--only=missing", "--format=jsonl"},
     "{\"kind\":\"missing\",\"table\":\"MAIN\",\"key\":\"GONE\",\"text\":\"g\",\"other_text\":"
     "\"\"}\n",
     "",
     1},
    {"HashesAgainstNames",
     twoTables,
     namedCompareOther,
     {"--compare", "file.gxt", "other.gxt"},
     "",
     "file.gxt is keyed by hashes (hashed layout), other.gxt by names (named layout): only "
     "files keyed alike can be compared\n",
     2},
    {"NamesAgainstHashes",
     namedCompareFile,
     wideCompareOther,
     {"--compare", "file.gxt", "other.gxt", "--summary"},
     "",
     "file.gxt is keyed by names (named layout), other.gxt by hashes (wide layout): only files "
     "keyed alike can be compared\n",
     2},
    // An 8-bit file and a 16-bit one compare as their texts show, tokens included.
    {"EightBitAgainstSixteenBit",
     eightBitCompareFile,
     wideCompareOther,
     {"--compare", "file.gxt", "other.gxt", "--only", "same,changed,tokens"},
     "same\tMAIN\t00000001\tH\xC3\xA9llo ~k~\tH\xC3\xA9llo ~k~\n"
     "changed\tMAIN\t00000002\ta\tb\n",
     "",
     1},
    // Each file through its own code page: the euro signs pair and are the same, the same byte
    // C6 is changed, and the rows show each side's own letters.
    {"OtherCodePage",
     westernFile,
     cyrillicOther,
     {"--compare", "file.gxt", "other.gxt", "--other-code-page", "1251", "--only",
      "missing,added,same,changed"},
     "same\t\xE2\x82\xACX\t00000001\t\xE2\x82\xAC\t\xE2\x82\xAC\n"
     "changed\t\xE2\x82\xACX\t00000002\t\xC3\x86\t\xD0\x96\n",
     "",
     1},
    // By default OTHER is read through FILE's characters: the tables' names show differently
    // there and do not pair; the same holds under code page 1251 for both (Ђ is its byte 80),
    // an OTHER only table named through OTHER's characters.
    {"OtherAsFileByDefault",
     westernFile,
     cyrillicOther,
     {"--compare", "file.gxt", "other.gxt", "--summary"},
     "missing\t2\nadded\t2\nchanged\t0\nunreadable\t0\nmissing\t2\t\xE2\x82\xACX\n"
     "added\t2\t\xCB\x86X\n",
     "",
     1},
    {"OtherCodePageAsFiles",
     westernFile,
     cyrillicOther,
     {"--compare", "file.gxt", "other.gxt", "--code-page=1251", "--other-code-page=1251",
      "--summary"},
     "missing\t2\nadded\t2\nchanged\t0\nunreadable\t0\nmissing\t2\t\xD0\x82X\n"
     "added\t2\t\xE2\x82\xACX\n",
     "",
     1},
};

// The cases need two fixtures, so they run on CompareCaseTest.
INSTANTIATE_TEST_SUITE_P(LayoutRules, CompareCaseTest, ::testing::ValuesIn(kLayoutCompareCases),
                         [](const ::testing::TestParamInfo<CompareCase>& info) {
                             return std::string(info.param.name);
                         });

// Both options set OTHER's characters, so they count as one and cannot be given together. The file
// t.txt does not exist in the work folder, which shows that the arguments are refused before a
// character table is opened.
const UsageCase kOtherCharactersUsageCases[] = {
    {"OtherCodePageWithoutCompare",
     {"@", "--other-code-page", "1251"},
     "--other-code-page needs --compare"},
    {"OtherCharactersWithoutCompare",
     {"--other-characters=t.txt", "@"},
     "--other-characters needs --compare"},
    {"OtherCodePageUnknown",
     {"--compare", "@", "@", "--other-code-page", "1249"},
     "--other-code-page needs one of 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, "
     "1258, not \"1249\""},
    {"OtherCharactersTwice",
     {"--compare", "@", "@", "--other-code-page", "1251", "--other-characters", "t.txt"},
     "one --other-characters or --other-code-page only"},
    {"OtherCharactersWithoutTable",
     {"--compare", "@", "@", "--other-characters"},
     "--other-characters needs a TABLE"},
};

INSTANTIATE_TEST_SUITE_P(LayoutRules, UsageTest, ::testing::ValuesIn(kOtherCharactersUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// Names lists name hashes: on a file keyed by names they are a usage error, known once the file
// is read, before any line is printed; a file keyed by hashes takes them in every layout.
TEST_F(NamesTest, NamesListsOnNamedKeysAreAUsageError) {
    // Adds a file of each of these layouts next to the file.gxt from SetUp, which is keyed by
    // hashes.
    write(namedFile(), "named.gxt");
    write(bareFile(), "bare.gxt");
    write(wideFile(), "wide.gxt");
    struct Case {
        std::vector<std::string> args;
        std::string err;  // empty: taken
        int status;
    };
    // The common start of the messages. Unlike other usage errors, these are expected as a single
    // line without the usage text after it, although the status is 64 as well.
    const std::string named = "quorvel-dump: --names is for files keyed by hashes; ";
    // The compare case also mixes hashes with names, which alone would end with 2; the complaint
    // about --names comes first. The wide file is keyed by hashes and is taken.
    const Case cases[] = {
        {{"--names", "first.txt", "named.gxt"},
         named + "named.gxt is keyed by names (named layout)\n",
         64},
        {{"--all", "bare.gxt", "--names=first.txt"},
         named + "bare.gxt is keyed by names (bare layout)\n",
         64},
        {{"--find", "Hi", "--names", "first.txt", "named.gxt"},
         named + "named.gxt is keyed by names (named layout)\n",
         64},
        {{"--compare", "file.gxt", "named.gxt", "--names", "first.txt"},
         named + "named.gxt is keyed by names (named layout)\n",
         64},
        {{"--names", "first.txt", "wide.gxt", "0"}, "", 0},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args, "", "", {}, dir_);
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        if (c.status == 64) {
            EXPECT_EQ(r.out, "");
        } else {
            // first.txt names neither key 1 nor key 2, so the name column is there but empty,
            // which gives two tabs in a row.
            EXPECT_EQ(r.out, "00000001\t\tH\xC3\xA9\n00000002\t\t\xF0\x9F\x98\x80\n");
        }
    }
}

// A table's four-digit lines give a 16-bit text its letters in rows, Find and Compare; the
// two-digit lines keep to names. OTHER takes FILE's table unless it has one of its own.
TEST_F(NamesTest, UnitLinesShowSixteenBitTexts) {
    // The first line is for a 16-bit unit, 00A6, and the second for a byte, 45, the letter E.
    // Together they show whether texts and names each keep to their own kind of line: the text
    // must change by the one and the name NAME by the other.
    writeText("font.txt", "00A6 = \u00F3\n45 = \u00CB\n");
    writeText("units.txt", "00A6 = \u00F3\n");
    // The text holds the broken bar where the font of such a file would draw an accented o;
    // real.gxt holds that letter itself.
    write(makeNamedGxt({{"MAIN", {{"NAME", u"Precisi\u00A6n"}}}}), "font.gxt");
    write(makeNamedGxt({{"MAIN", {{"NAME", u"Precisi\u00F3n"}}}}), "real.gxt");
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    // The E at the end of NAME goes through the two-digit line; with units.txt, which has no such
    // line, the name stays NAME.
    const std::string shownName = "NAM\xC3\x8B";  // NAMË
    const std::string precision = "Precisi\xC3\xB3n";
    // With font.txt for both files the shown names and texts agree, and the pair is the same. Give
    // OTHER its code page 1252 and its name is shown as NAME, so nothing pairs. With units.txt for
    // OTHER alone FILE's text keeps its bar and is changed; with units.txt as FILE's table OTHER
    // takes it too, and no difference is left. The search in capitals finds the accented letter,
    // so it works on the shown text.
    const Case cases[] = {
        {{"--characters", "font.txt", "font.gxt", "0"}, shownName + "\t" + precision + "\n", 0},
        {{"font.gxt", "0"}, "NAME\tPrecisi\xC2\xA6n\n", 0},
        {{"--characters=font.txt", "--find", "PRECISI\xC3\x93N", "font.gxt"},
         "MAIN\t" + shownName + "\t" + precision + "\n",
         0},
        {{"--characters=font.txt", "--compare", "font.gxt", "real.gxt", "--only=same"},
         "same\tMAIN\t" + shownName + "\t" + precision + "\t" + precision + "\n",
         1},
        // Names pair as shown: through a table of its own OTHER's name is another.
        {{"--characters=font.txt", "--compare", "font.gxt", "real.gxt", "--other-code-page",
          "1252"},
         "missing\tMAIN\t" + shownName + "\t" + precision + "\t\nadded\tMAIN\tNAME\t\t" +
             precision + "\n",
         1},
        {{"--compare", "font.gxt", "real.gxt", "--other-characters", "units.txt"},
         "changed\tMAIN\tNAME\tPrecisi\xC2\xA6n\t" + precision + "\n",
         1},
        {{"--compare", "font.gxt", "real.gxt", "--characters", "units.txt"}, "", 0},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args, "", "", {}, dir_);
        // The first two arguments serve as a label in a failure; each case has at least two.
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, "") << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    }
}

}  // namespace
