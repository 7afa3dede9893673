// Runs the built quorvel-build as a separate process, beside quorvel-dump: the round trip of a
// file through the dump's text in each format, and each refusal and warning with its message,
// its status and what is left on disk.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "gxt_builder.h"

namespace {

namespace fs = std::filesystem;
using quorvel::testing::makeGxt;

// What one child process left behind. The status stays -1 unless a run fills it in, and -1 equals
// none of the statuses these tests expect (0, 2 and 64), so a process without an exit status
// cannot pass a status check.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs args[0] with the rest as its arguments and waits for it to end. A problem with running it
// is recorded as a non-fatal failure, so the caller still gets an Outcome and its own checks go on
// to show what was captured. Callers that use relative file names pass the folder they are in.
Outcome runProgram(std::vector<std::string> args, const std::string& folder = {}) {
    const quorvel::testing::Finished finished =
        quorvel::testing::runToEnd({.args = std::move(args), .folder = folder});
    if (!finished.problem.empty()) {
        ADD_FAILURE() << finished.problem;
    }
    return {finished.status.value_or(-1), finished.output, finished.error};
}

// Puts the path of the built quorvel-build in front, so callers list only its arguments. With dir_
// as the folder, tests can name files as plain "s.tsv", and the expected messages then need not
// contain the random name of the temporary folder.
Outcome runBuild(std::vector<std::string> args, const std::string& folder = {}) {
    args.insert(args.begin(), QUORVEL_BUILD_PATH);
    return runProgram(std::move(args), folder);
}

// Reads in binary, so "\r\n" and zero bytes come back as they are on disk. A file that cannot be
// opened gives an empty string, not a failure of its own.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is closed when the function returns, so a program
// started afterwards reads the bytes from the file.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, to see that nothing was left behind.
std::set<std::string> namesIn(const fs::path& folder) {
    // A set, because directory_iterator promises no order; the tests can then compare with a plain
    // list of expected names. Only the folder's own entries are listed, not those of folders
    // inside it.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Gives each test a new, empty folder of its own and deletes it afterwards, so tests can reuse
// names such as s.tsv and out.gxt and can check the folder's full listing.
class BuildTool : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a modifiable string
        // that ends in them. dir_ is set only after the call has succeeded, when pattern holds the
        // folder's real name.
        std::string pattern = (fs::temp_directory_path() / "quorvel-build-test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// A file as the builder writes one: MAIN first, then the tables by their names' bytes, keys
// ascending. Its names and texts need every escape of every format, the upper half of
// Windows-1252 with its C1 controls, controls, quotes, commas, tokens and empty texts.
std::vector<unsigned char> awkwardFile() {
    // The order of the tables matters to the callers, which compare dumps row by row: after MAIN
    // come the empty name, then 0x50 (P), 0x54 (T) and 0xE9 as first bytes. PLAIN passes false to
    // get the untagged block form. In the literals, an \x escape takes in every hex digit after
    // it, so the letter that follows one must not be a to f; q and t are not.
    return makeGxt({{"MAIN",
                     {{0, ""},
                      {1, "a\\b"},
                      {2, "\t\n\r\\"},
                      {3, "0123456789\\abcdefgh\tijklmnop\xE9qrstuvwxyz\r\n"},
                      {7, "\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xE9\xFF\x7F\x01\x1F"},
                      {0x10, "x=y; \"quoted\", 'single' ~k~~PED_JUMP~ {}|:<>?"},
                      {0xFFFFFFFF, "\"\""}}},
                    {"", {{2, "in a table of no name"}}},
                    {"PLAIN", {{5, "b"}, {6, "c,"}}, false},
                    {"T\\\tN,\"", {{0xABCD, "x"}}},
                    {"\xE9t\xE9", {{1, "\xE9t\xE9"}}}});
}

// quorvel-dump --all FILE piped into quorvel-build -o OUT -, in the format.
Outcome dumpIntoBuild(const std::string& format, const fs::path& file, const fs::path& out) {
    // After -c and the script, sh takes the next arguments as $0, $1 and so on: here the dump
    // program, the format, the file, the build program and OUT. Passing them this way, quoted in
    // the script, spares the paths any shell escaping. A pipeline's status is that of its last
    // command, so the Outcome's status is quorvel-build's, while its error text can come from
    // either program.
    return runProgram({"/bin/sh", "-c",
                       "\"$0\" --format=\"$1\" --all \"$2\" | \"$3\" --format \"$1\" -o \"$4\" -",
                       QUORVEL_DUMP_PATH, format, file.string(), QUORVEL_BUILD_PATH, out.string()});
}

// Dumps a whole file as text, the form in which these tests compare GXT contents. A dump that
// fails is recorded with its error text, and whatever it printed is still returned. It is run
// without a folder, so callers pass a full path.
std::string dumpAll(const std::string& format, const fs::path& file) {
    const Outcome run =
        runProgram({QUORVEL_DUMP_PATH, "--format=" + format, "--all", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Each name serves twice: as the value of --format and as the suffix of source files, from which
// quorvel-build picks the format when no option gives it.
const char* const kFormats[] = {"tsv", "csv", "jsonl"};

// For each format, the original goes through dump and build, and the built file's dump must equal
// the original's. The built bytes are compared only with other builds, not with the original: a
// row has just a table, a key and a text, so it cannot carry the block form that PLAIN was written
// in.
TEST_F(BuildTool, DumpedRowsBuildTheSameFileBack) {
    const fs::path original = dir_ / "original.gxt";
    const auto bytes = awkwardFile();
    writeFile(original, std::string(bytes.begin(), bytes.end()));
    std::string firstBuild;
    for (const std::string format : kFormats) {
        SCOPED_TRACE(format);
        const fs::path built = dir_ / ("built-" + format + ".gxt");
        // Fatal, unlike most checks here, because everything after it reads the built file. It
        // ends the whole test, not only this format's round.
        const Outcome run = dumpIntoBuild(format, original, built);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string dumped = dumpAll(format, original);
        EXPECT_EQ(dumpAll(format, built), dumped);
        // Every format gives the same bytes, and so does the source as a file of its suffix.
        if (firstBuild.empty()) {
            // Empty means that no build has been kept yet. The tsv round fills it, so the
            // comparison below holds trivially in that round and ties csv and jsonl to the tsv
            // result in the next two.
            firstBuild = readFile(built);
        }
        EXPECT_EQ(readFile(built), firstBuild);
        const fs::path source = dir_ / ("rows." + format);
        writeFile(source, dumped);
        const fs::path again = dir_ / ("again-" + format + ".gxt");
        // No --format here: the suffix of the source has to select it, in contrast to the piped
        // build above, where standard input has no name to go by.
        EXPECT_EQ(runBuild({"-o", again.string(), source.string()}).status, 0);
        EXPECT_EQ(readFile(again), firstBuild);
    }
}

// A source named by a pipe (a shell's <(...)) has no size: it is read to its end, not taken as
// empty.
TEST_F(BuildTool, ASourceNamedByAPipeIsReadToItsEnd) {
    const fs::path original = dir_ / "original.gxt";
    const auto bytes = awkwardFile();
    writeFile(original, std::string(bytes.begin(), bytes.end()));
    const fs::path built = dir_ / "built.gxt";
    // The <(...) form belongs to bash, not to plain sh, hence /bin/bash. It hands quorvel-build a
    // path such as /dev/fd/63, which has no suffix, and neither program is given a format, so the
    // two must agree on one by default for the rows to come through.
    const Outcome run =
        runProgram({"/bin/bash", "-c", "\"$0\" -o \"$1\" <(\"$2\" --all \"$3\")",
                    QUORVEL_BUILD_PATH, built.string(), QUORVEL_DUMP_PATH, original.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dumpAll("tsv", built), dumpAll("tsv", original));
}

// The sample has its tables in another order and one key twice, which a built file cannot
// hold: the build refuses it; without that row, the rows come back, in the built order.
TEST_F(BuildTool, TheSamplesRowsComeBackButForTheSharedKey) {
    for (const std::string format : kFormats) {
        SCOPED_TRACE(format);
        const std::string dumped = dumpAll(format, QUORVEL_SAMPLE_PATH);
        const fs::path refused = dir_ / ("refused-" + format + ".gxt");
        const Outcome run = dumpIntoBuild(format, QUORVEL_SAMPLE_PATH, refused);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("standard input:" + std::string(format == "csv" ? "22" : "21") +
                               ": key: A0000004 twice in table \"GLOSSARY\" (first on line " +
                               (format == "csv" ? "21" : "20") + ")\n"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(refused));

        // Splitting the dump at line feeds gives whole rows only because no text in the sample
        // contains one. getline removes just the '\n', so a '\r' before it stays in the line and
        // is written back with it below.
        std::istringstream lines(dumped);
        std::vector<std::string> kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Two entries may share a key") == std::string::npos) {
                kept.push_back(line);
            }
        }
        std::string source;
        for (const std::string& line : kept) {
            source += line + "\n";
        }
        const fs::path sourceFile = dir_ / ("sample." + format);
        writeFile(sourceFile, source);
        const fs::path built = dir_ / ("sample-" + format + ".gxt");
        ASSERT_EQ(runBuild({"-o", built.string(), sourceFile.string()}).status, 0);
        std::istringstream back(dumpAll(format, built));
        std::vector<std::string> rows;
        for (std::string line; std::getline(back, line);) {
            rows.push_back(line);
        }
        // Both sides are sorted because the build reorders tables: the sample has MAIN, PHRASES,
        // PRICES, GLOSSARY, and the built file has GLOSSARY right after MAIN. The csv header row
        // is in both lists and sorts to the same place.
        std::sort(kept.begin(), kept.end());
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, kept);
    }
}

// One source that quorvel-build must turn down. The options go in front of -o, and the message is
// the entire error output expected, its final line feed included.
struct Refusal {
    const char* label;
    const char* source;  // the file's name, whose suffix gives the format
    std::string text;
    std::vector<std::string> options;
    std::string message;
};

std::vector<Refusal> refusals() {
    return {
        {"two fields",
         "s.tsv",
         "MAIN\t00000001\tok\nMAIN\t00000002\n",
         {},
         "s.tsv:2: 2 fields, not 3 (table, key, text)\n"},
        {"four fields",
         "s.tsv",
         "MAIN\t00000001\ta\tb\n",
         {},
         "s.tsv:1: 4 fields, not 3 (table, key, text)\n"},
        {"bad escape",
         "s.tsv",
         "MAIN\t00000001\ta\\qb\n",
         {},
         "s.tsv:1: text: bad escape \"\\\\q\" (only \\\\, \\t, \\n and \\r)\n"},
        {"backslash at the end",
         "s.tsv",
         "MAI\\\t00000001\tx\n",
         {},
         "s.tsv:1: table: a backslash at the end of the field (write \\\\ for one)\n"},
        {"key not hex",
         "s.tsv",
         "MAIN\t0000001G\tx\n",
         {},
         "s.tsv:1: key: \"0000001G\" is not eight hexadecimal digits\n"},
        {"a long key, shown by its start",
         "s.tsv",
         "MAIN\t" + std::string(60, '0') + "\xC3\xA9\xC3\xA9\xC3\xA9\tx\n",
         {},
         "s.tsv:1: key: \"" + std::string(60, '0') +
             "\xC3\xA9\xC3\xA9\"... is not eight "
             "hexadecimal digits\n"},
        {"a bare carriage return",
         "s.tsv",
         "MAIN\t00000001\ta\rb\r\n",
         {},
         "s.tsv:1: a carriage return that is not written \\r, nor before a line feed\n"},
        {"key too short",
         "s.tsv",
         "MAIN\t1234567\tx\n",
         {},
         "s.tsv:1: key: \"1234567\" is not eight hexadecimal digits\n"},
        {"long table name",
         "s.tsv",
         "ABCDEFGHI\t00000001\tx\n",
         {},
         "s.tsv:1: table: the name \"ABCDEFGHI\" is 9 bytes, longer than its 8-byte field\n"},
        {"long entry name",
         "s.tsv",
         "MAIN\tHELLO_WORLD\tx\n",
         {"--layout", "named"},
         "s.tsv:1: key: the name \"HELLO_WORLD\" is 11 bytes, longer than its 8-byte field\n"},
        {"empty entry name",
         "s.tsv",
         "MAIN\t\tx\n",
         {"--layout=bare"},
         "s.tsv:1: key: an empty entry name\n"},
        {"key twice",
         "s.tsv",
         "MAIN\t0000000A\tx\nB\t0000000A\ty\nMAIN\t0000000a\tz\n",
         {},
         "s.tsv:3: key: 0000000A twice in table \"MAIN\" (first on line 1)\n"},
        {"name twice",
         "s.tsv",
         "MAIN\tHI\tx\nMAIN\tHI\ty\n",
         {"--layout", "lettered"},
         "s.tsv:2: key: the entry name \"HI\" twice in table \"MAIN\" (first on line 1)\n"},
        {"no byte for a character",
         "s.tsv",
         "MAIN\t00000001\tpay 5 \xE2\x82\xB9\n",
         {},
         "s.tsv:1: text: U+20B9 \"\xE2\x82\xB9\" (character 7) has no byte in Windows-1252\n"},
        {"no byte in the code page",
         "s.tsv",
         "MAIN\t00000001\tcaf\xC3\xA9\n",
         {"--code-page", "1251"},
         "s.tsv:1: text: U+00E9 \"\xC3\xA9\" (character 4) has no byte in code page 1251\n"},
        {"no byte for a table name",
         "s.tsv",
         "\xD0\x96\t00000001\tx\n",
         {},
         "s.tsv:1: table: U+0416 \"\xD0\x96\" (character 1) has no byte in Windows-1252\n"},
        {"a zero in a text",
         "s.jsonl",
         "{\"table\":\"MAIN\",\"key\":\"00000001\",\"text\":\"a\\u0000\"}\n",
         {},
         "s.jsonl:1: text: U+0000 (character 2) cannot be written: a zero ends a text\n"},
        {"not UTF-8",
         "s.tsv",
         "MAIN\t00000001\tcaf\xE9\n",
         {},
         "s.tsv:1: text: not UTF-8 (byte 4)\n"},
        {"two tables in a bare file",
         "s.tsv",
         "MAIN\tA\tx\nOTHER\tB\ty\n",
         {"--layout", "bare"},
         "s.tsv:2: table: a bare file holds the one table MAIN, not \"OTHER\"\n"},
        {"a table name read as the tag",
         "s.tsv",
         "TKEYS\t00000001\tx\n",
         {},
         "s.tsv:1: table: the name \"TKEYS\" starts with TKEY, and its block would read as "
         "MAIN's\n"},
        {"csv without the header row",
         "s.csv",
         "MAIN,00000001,x\r\n",
         {},
         "s.csv:1: the header row is \"MAIN,00000001,x\", not table,key,text\n"},
        {"csv quote not closed",
         "s.csv",
         "table,key,text\r\nMAIN,00000001,\"open\r\nline\r\n",
         {},
         "s.csv:2: a quoted field that is not closed before the end\n"},
        {"csv quote inside a field",
         "s.csv",
         "table,key,text\r\nMAIN,00000001,a\"b\r\n",
         {},
         "s.csv:2: a double quote inside a field that is not quoted\n"},
        {"csv line counted after a quoted line feed",
         "s.csv",
         "table,key,text\r\nMAIN,00000001,\"a\r\nb\"\r\nMAIN,00000002\r\n",
         {},
         "s.csv:4: 2 fields, not 3 (table, key, text)\n"},
        {"jsonl member missing",
         "s.jsonl",
         "{\"table\":\"MAIN\",\"text\":\"x\"}\n",
         {},
         "s.jsonl:1: no member \"key\"\n"},
        {"jsonl member not a string",
         "s.jsonl",
         "{\"table\":\"MAIN\",\"key\":1,\"text\":\"x\"}\n",
         {},
         "s.jsonl:1: member \"key\" is a number, not a string\n"},
        {"jsonl not an object",
         "s.jsonl",
         "[\"MAIN\",\"00000001\",\"x\"]\n",
         {},
         "s.jsonl:1: an array, not a JSON object\n"},
        {"jsonl not JSON",
         "s.jsonl",
         "{\"table\":\"MAIN\",\n",
         {},
         "s.jsonl:1: not JSON at the end of the line: syntax error while parsing object key - "
         "unexpected "
         "end of input; expected string literal\n"},
        {"jsonl not JSON inside the line",
         "s.jsonl",
         "{\"table\":MAIN}\n",
         {},
         "s.jsonl:1: not JSON at byte 10: syntax error while parsing value - invalid literal\n"},
        {"source text, a label not closed",
         "s.txt",
         "[00000001]\nok\n\n[HELLO\nx\n",
         {"--format=source"},
         "s.txt:4: a label without its closing ]\n"},
        {"source text, an entry name too long for its field",
         "s.txt",
         "[LONG_NAME_1]\nx\n",
         {"--format=source", "--layout=named"},
         "s.txt:1: key: the name \"LONG_NAME_1\" is 11 bytes, longer than its 8-byte field\n"},
    };
}

// Each refusal: its one message, status 2, no OUT and no temporary file left; an OUT that was
// there keeps its bytes.
TEST_F(BuildTool, RefusalsNameTheLineAndLeaveNothing) {
    for (const Refusal& r : refusals()) {
        SCOPED_TRACE(r.label);
        // The folder is emptied for each case, since the listings below must show this case's
        // files alone, without the out.gxt of the case before.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        writeFile(dir_ / r.source, r.text);
        std::vector<std::string> args = r.options;
        args.insert(args.end(), {"-o", "out.gxt", r.source});
        const Outcome fresh = runBuild(args, dir_.string());
        EXPECT_EQ(fresh.status, 2);
        EXPECT_EQ(fresh.err, r.message);
        EXPECT_EQ(namesIn(dir_), std::set<std::string>{r.source});

        // The second run has the same arguments but finds an OUT in place, which must survive with
        // its content unchanged.
        writeFile(dir_ / "out.gxt", "the old file");
        const Outcome over = runBuild(args, dir_.string());
        EXPECT_EQ(over.status, 2);
        EXPECT_EQ(readFile(dir_ / "out.gxt"), "the old file");
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the list would otherwise split the macro's argument.
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{r.source, "out.gxt"}));
    }
}

// A source text's label is a key's digits or a name: in the hashed layouts a name's key is its
// hash (quorvel-dump --hash's), in the layouts keyed by names it is the entry's name.
TEST_F(BuildTool, SourceTextLabelsAreKeysOrNames) {
    // The source covers the kinds of label: a name without a table, which goes to MAIN; eight hex
    // digits with a table after the colon; and eight hex digits behind \&, which marks them as a
    // name. The text in braces before the first label yields no row, and a text's inner line feed
    // is kept, shown as \n in the tsv dump.
    writeFile(dir_ / "s.txt",
              "{ a translation }\n\n[hello_1]\nHi\n\n[0000ABCD:OTHER]\ntwo\nlines\n\n"
              "[\\&CAFEBABE:OTHER]\nnamed like a key\n");
    const Outcome hashed = runBuild({"--format=source", "-o", "h.gxt", "s.txt"}, dir_.string());
    ASSERT_EQ(hashed.status, 0) << hashed.err;
    // The expected key of CAFEBABE is the first eight characters that quorvel-dump --hash prints
    // for it, so both programs must hash alike, whereas hello_1 is checked against a fixed value.
    EXPECT_EQ(dumpAll("tsv", dir_ / "h.gxt"),
              "MAIN\t111859D1\tHi\nOTHER\t0000ABCD\ttwo\\nlines\nOTHER\t" +
                  runProgram({QUORVEL_DUMP_PATH, "--hash", "CAFEBABE"}).out.substr(0, 8) +
                  "\tnamed like a key\n");
    // The same source again, now keyed by names: 0000ABCD is no longer a number but an
    // eight-character name, which just fits the field, and hello_1 keeps its lower case.
    const Outcome named =
        runBuild({"--format=source", "--layout=named", "-o", "n.gxt", "s.txt"}, dir_.string());
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(dumpAll("tsv", dir_ / "n.gxt"),
              "MAIN\thello_1\tHi\nOTHER\t0000ABCD\ttwo\\nlines\nOTHER\tCAFEBABE\tnamed like a "
              "key\n");
}

TEST_F(BuildTool, WarningsGoToStandardErrorAndTheFileIsBuilt) {
    // The first text has four ~ in two closed pairs and must draw no warning; the second has
    // three, an odd number. GLOSSARY is exactly eight bytes long. As the whole error output is
    // compared, a warning too many fails the test as surely as a missing one.
    writeFile(dir_ / "s.tsv",
              "MAIN\t00000001\tPress ~k~~PED_JUMP~ to jump\n"
              "MAIN\t00000002\tPress ~k~~PED_JUMP to jump\n"
              "GLOSSARY\t00000003\tok\n");
    const Outcome run = runBuild({"-o", "out.gxt", "s.tsv"}, dir_.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "s.tsv:2: warning: text: an odd number of ~ (3), so a token is not closed\n"
              "s.tsv:3: warning: table: the name \"GLOSSARY\" fills its 8-byte field and is "
              "written without a zero byte\n");
    // A warning changes nothing in the content: the text with the unclosed token is stored as
    // written. GLOSSARY comes after MAIN although it sorts before it, because MAIN is always
    // first.
    EXPECT_EQ(dumpAll("tsv", dir_ / "out.gxt"),
              "MAIN\t00000001\tPress ~k~~PED_JUMP~ to jump\n"
              "MAIN\t00000002\tPress ~k~~PED_JUMP to jump\n"
              "GLOSSARY\t00000003\tok\n");
}

// --check reports every problem in line order and writes nothing, -o or not; a good source
// passes with its warnings.
TEST_F(BuildTool, CheckReportsEveryProblemAndWritesNothing) {
    writeFile(dir_ / "s.tsv",
              "MAIN\t00000001\tx\n"
              "MAIN\tXYZ\ty\n"
              "MAIN\t00000002\todd ~\n"
              "MAIN\t00000001\tagain\n"
              "MAIN\t00000003\n");
    const std::string all =
        "s.tsv:2: key: \"XYZ\" is not eight hexadecimal digits\n"
        "s.tsv:3: warning: text: an odd number of ~ (1), so a token is not closed\n"
        "s.tsv:4: key: 00000001 twice in table \"MAIN\" (first on line 1)\n"
        "s.tsv:5: 2 fields, not 3 (table, key, text)\n";
    // The element type is spelled out because a range-for cannot deduce a type from nested brace
    // lists.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check", "s.tsv"},
          std::vector<std::string>{"--check", "-o", "out.gxt", "s.tsv"}}) {
        const Outcome run = runBuild(args, dir_.string());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, all);
    }
    // Without --check, the first refusal only.
    const Outcome build = runBuild({"-o", "out.gxt", "s.tsv"}, dir_.string());
    EXPECT_EQ(build.status, 2);
    EXPECT_EQ(build.err, "s.tsv:2: key: \"XYZ\" is not eight hexadecimal digits\n");
    writeFile(dir_ / "good.tsv", "MAIN\t00000001\todd ~\n");
    const Outcome good = runBuild({"--check", "-o", "out.gxt", "good.tsv"}, dir_.string());
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err,
              "good.tsv:1: warning: text: an odd number of ~ (1), so a token is not closed\n");
    // Covers all the runs above at once: neither the checks, the one that passes with -o included,
    // nor the refused build may have made out.gxt.
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"s.tsv", "good.tsv"}));
}

// Usage errors (64, the first line saying what), and the files that cannot be had (2).
TEST_F(BuildTool, UsageErrorsAndFilesThatCannotBeHad) {
    writeFile(dir_ / "s.tsv", "MAIN\t00000001\tx\n");
    // The link's target is relative, so it resolves in the link's own folder and leads to s.tsv.
    // It is there for the case where OUT and SOURCE have different names but are one file.
    fs::create_symlink("s.tsv", dir_ / "link.tsv");
    // Only the first line of the error output is compared, so a case does not depend on what may
    // be printed after it.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"--bogus", "-o", "out.gxt", "s.tsv"}, 64, "quorvel-build: unknown option \"--bogus\""},
        {{"s.tsv"}, 64, "quorvel-build: -o OUT is missing"},
        {{"-o", "out.gxt"}, 64, "quorvel-build: SOURCE is missing"},
        {{"-o", "out.gxt", "s.tsv", "t.tsv"},
         64,
         "quorvel-build: one SOURCE only, not also \"t.tsv\""},
        {{"--layout", "round", "-o", "out.gxt", "s.tsv"},
         64,
         "quorvel-build: unknown layout \"round\" (layouts: hashed, wide, named, bare, "
         "lettered)"},
        {{"--letter", "F", "-o", "out.gxt", "s.tsv"},
         64,
         "quorvel-build: --letter needs --layout lettered"},
        {{"--layout=lettered", "--letter", "FR", "-o", "out.gxt", "s.tsv"},
         64,
         "quorvel-build: --letter needs one letter, A to Z, not \"FR\""},
        {{"--code-page", "437", "-o", "out.gxt", "s.tsv"},
         64,
         "quorvel-build: --code-page needs one of 874, 1250, 1251, 1252, 1253, 1254, 1255, "
         "1256, 1257, 1258, not \"437\""},
        {{"-o", "link.tsv", "s.tsv"}, 64, "quorvel-build: OUT \"link.tsv\" is SOURCE itself"},
        {{"-o", "s.tsv", "s.tsv"}, 64, "quorvel-build: OUT \"s.tsv\" is SOURCE itself"},
        {{"-o", "missing/out.gxt", "s.tsv"}, 2, "missing/out.gxt: no folder \"missing\""},
        {{"-o", ".", "s.tsv"}, 2, ".: a folder, not a file to write"},
        {{"-o", "out.gxt", "none.tsv"}, 2, "none.tsv: File not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Outcome run = runBuild(c.args, dir_.string());
        EXPECT_EQ(run.status, c.status);
        // When there is no line feed, find gives npos and substr then takes the whole text, so an
        // output of one unfinished line is compared too.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
        // The source must be intact after every case, above all those where OUT is s.tsv itself or
        // the link to it. Since no case may create or change a file, the folder needs no reset
        // between them.
        EXPECT_EQ(readFile(dir_ / "s.tsv"), "MAIN\t00000001\tx\n");
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"s.tsv", "link.tsv"}));
    }
    const Outcome version = runBuild({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version is joined to its neighbours as adjacent string literals, so QUORVEL_VERSION has
    // to be defined as a quoted string.
    EXPECT_EQ(version.out, "quorvel-build " QUORVEL_VERSION "\n");
    const Outcome help = runBuild({"-h"});
    EXPECT_EQ(help.status, 0);
    // 14 is the length of "usage: quorvel"; the rest of the help text can change without touching
    // this test.
    EXPECT_EQ(help.out.substr(0, 14), "usage: quorvel");
}

// A file built over an existing one replaces it whole, and the new file is readable as a newly
// created file is.
TEST_F(BuildTool, ABuildReplacesTheOldFileWhole) {
    writeFile(dir_ / "s.tsv", "MAIN\t00000001\tnew\n");
    writeFile(dir_ / "out.gxt", "the old file, longer than the new one will be...........");
    ASSERT_EQ(runBuild({"-o", "out.gxt", "s.tsv"}, dir_.string()).status, 0);
    EXPECT_EQ(dumpAll("tsv", dir_ / "out.gxt"), "MAIN\t00000001\tnew\n");
    // The listing also shows that no temporary file stays beside the finished one.
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"s.tsv", "out.gxt"}));
    // A file made by mkstemp has mode 0600, readable by its owner alone, while one created in the
    // ordinary way gets 0666 less the umask, for example 0644 under 022. The group's read bit
    // tells the two apart, provided the tests run under a umask that leaves that bit set.
    const auto perms = fs::status(dir_ / "out.gxt").permissions();
    EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
    EXPECT_NE(perms & fs::perms::group_read, fs::perms::none);
}

}  // namespace
