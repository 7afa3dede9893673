// The source text: the writer's exact bytes for each of its rules, the reader giving back every
// row the writer wrote, and the reader's refusals with their lines.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quorvel/gxt.h"
#include "quorvel/row_formats.h"
#include "quorvel/source_text.h"

namespace {

using quorvel::formats::Format;
using quorvel::formats::OutputBuffer;
using quorvel::formats::readSource;
using quorvel::formats::rowPrefix;
using quorvel::formats::SourceRead;
using quorvel::formats::SourceRow;

// One row as the dump tool hands it to the buffer: its table, key, name from a names list (or
// none) and 8-bit text; and the lines it becomes.
struct WriteCase {
    // Becomes the last part of the test's name, so it must be unique in the array and hold only
    // letters, digits and underscores.
    const char* name;
    std::optional<std::string> table;  // none: a single table's rows, read back as MAIN's
    std::uint32_t key;
    // Its presence, not its length, picks the call in written(): NoNameIsTheKey passes an empty
    // name through appendNamedRow and still expects [00000001], while the rows with {} go through
    // appendRow.
    std::optional<std::string> listName;
    std::string text;
    // Starts with the empty line that parts an entry from what stands before it, so entries can be
    // joined without adding anything between them.
    std::string lines;
    // What the label reads back as: the key, or the name.
    std::optional<std::string> readName;
};

// An empty text gives a label and no line, while "\n" is two empty lines and each becomes \&,
// because a bare empty line would end the entry. Of the blanks at a line's ends only the outermost
// is escaped: "  two  " becomes "\s two \s", since the reader strips just unescaped ones. A name
// of eight hex digits gets \& in front so that it is not taken for a key. HELLO_WORLD, eleven
// bytes, goes into a comment after the key, so it reads back as the key; LONG{NAME} would break
// that comment and is left out.
const WriteCase kWriteCases[] = {
    {"OneLineAsItIs",
     std::nullopt,
     1,
     {},
     "Hello, world: [x] 100%",
     "\n[00000001]\nHello, world: [x] 100%\n",
     {}},
    {"MultiLine", "MAIN", 0x0223E83B, {}, "one\ntwo\nthree", "\n[0223E83B]\none\ntwo\nthree\n", {}},
    {"EmptyTextHasNoLines", std::nullopt, 0xFFFFFFFF, {}, "", "\n[FFFFFFFF]\n", {}},
    {"EmptyLinesAreWritten",
     std::nullopt,
     2,
     {},
     "\na\n\nb\n",
     "\n[00000002]\n\\&\na\n\\&\nb\n\\&\n",
     {}},
    {"OnlyALineFeed", std::nullopt, 3, {}, "\n", "\n[00000003]\n\\&\n\\&\n", {}},
    {"LineLikeALabel",
     std::nullopt,
     4,
     {},
     "[00000001]\n [A:B]\nx [y]",
     "\n[00000004]\n\\[00000001]\n\\s[A:B]\nx [y]\n",
     {}},
    {"Braces", std::nullopt, 5, {}, "{a} b}{", "\n[00000005]\n\\{a\\} b\\}\\{\n", {}},
    {"Backslashes", std::nullopt, 6, {}, "\\a\\\\b\\", "\n[00000006]\n\\\\a\\\\\\\\b\\\\\n", {}},
    {"CarriageReturns", std::nullopt, 7, {}, "a\rb\r\nc\r", "\n[00000007]\na\\rb\\r\nc\\r\n", {}},
    {"BlanksAtTheEnds",
     std::nullopt,
     8,
     {},
     "  two  \n\tt\tt\t\n \n\t",
     "\n[00000008]\n\\s two \\s\n\\tt\tt\\t\n\\s\n\\t\n",
     {}},
    {"EscapesSpelledAsText",
     std::nullopt,
     9,
     {},
     "\\s\\&\\n",
     "\n[00000009]\n\\\\s\\\\&\\\\n\n",
     {}},
    {"Windows1252",
     std::nullopt,
     10,
     {},
     "Caf\xE9 \x80 \x93q\x94",
     "\n[0000000A]\nCaf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\n",
     {}},
    {"OtherTable", "PRICES", 0x7E5D0010, {}, "Coffee", "\n[7E5D0010:PRICES]\nCoffee\n", {}},
    {"TableNameEscaped", "A:B]\\{ }", 11, {}, "x", "\n[0000000B:A\\:B\\]\\\\\\{ \\}]\nx\n", {}},
    {"EmptyTableName", "", 12, {}, "x", "\n[0000000C:]\nx\n", {}},
    {"NameFromAList", "PHRASES", 0x3EBB9BC9, "HELLO", "Hi", "\n[HELLO:PHRASES]\nHi\n", "HELLO"},
    {"NameOfEightBytes", std::nullopt, 1, "PED_JUMP", "Jump", "\n[PED_JUMP]\nJump\n", "PED_JUMP"},
    {"NameLikeAKey", std::nullopt, 1, "CAFEBABE", "x", "\n[\\&CAFEBABE]\nx\n", "CAFEBABE"},
    {"LowerCaseNameLikeAKey", std::nullopt, 1, "deadbeef", "x", "\n[\\&deadbeef]\nx\n", "deadbeef"},
    {"NameEscaped", std::nullopt, 1, "a:b]\\{", "x", "\n[a\\:b\\]\\\\\\{]\nx\n", "a:b]\\{"},
    {"NameTooLongInAComment",
     std::nullopt,
     0x111859D1,
     "HELLO_WORLD",
     "x",
     "\n[111859D1] { HELLO_WORLD }\nx\n",
     {}},
    {"TwoNamesInAComment", std::nullopt, 1, "A / B", "x", "\n[00000001] { A / B }\nx\n", {}},
    {"NoNameIsTheKey", std::nullopt, 1, "", "x", "\n[00000001]\nx\n", {}},
    {"LongNameWithABraceLeftOut", std::nullopt, 1, "LONG{NAME}", "x", "\n[00000001]\nx\n", {}},
};

// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// Gives the entry alone, without a header line, so WritesExactly can compare all of it and
// ReadsBack can put a header before it.
std::string written(const WriteCase& c) {
    std::string out;
    {
        OutputBuffer buffer(out);
        buffer.setFormat(Format::Source);
        // No table and the table MAIN both leave the label bare, as in [0223E83B], but an empty
        // table name is still a name and gives [0000000C:].
        const std::string prefix = rowPrefix(Format::Source, c.table);
        if (c.listName) {
            buffer.appendNamedRow(prefix, c.key, *c.listName, c.text);
        } else {
            buffer.appendRow(prefix, c.key, c.text);
        }
        // The string is complete only after the flush, and the block then ends the buffer's life
        // before the string is returned.
        buffer.flush();
    }
    return out;
}

// Holds no state: the fixture only ties each case to both tests below, so a new entry in
// kWriteCases is checked for writing and for reading.
class SourceWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SourceWriteTest, WritesExactly) {
    EXPECT_EQ(written(GetParam()), GetParam().lines);
}

// Each row, alone after the header, reads back as its table, its label and its text.
TEST_P(SourceWriteTest, ReadsBack) {
    const WriteCase& c = GetParam();
    const SourceRead read = readSource(quorvel::formats::sourceHeaderLine("f.gxt") + written(c));
    // The message after << is built only when the assertion fails, that is, when there is a
    // refusal to dereference.
    ASSERT_FALSE(read.refusal) << read.refusal->line << ": " << read.refusal->message;
    ASSERT_EQ(read.rows.size(), 1u);
    const SourceRow& row = read.rows[0];
    EXPECT_EQ(row.line, 3u);
    EXPECT_EQ(row.table, c.table.value_or("MAIN"));
    // A row carries either a key or a name: a label read as a name must leave the key unset, and
    // one read as a key must leave the name empty.
    if (c.readName) {
        EXPECT_FALSE(row.key);
        EXPECT_EQ(row.name, *c.readName);
    } else {
        // Compares an optional with a plain number, so a row without a key fails here instead of
        // being dereferenced.
        EXPECT_EQ(row.key, c.key);
        EXPECT_EQ(row.name, "");
    }
    // The case holds Windows-1252 bytes and the reader gives UTF-8, so the expected text is
    // converted first: the one byte 80 is read back as the three bytes E2 82 AC.
    EXPECT_EQ(row.text, quorvel::windows1252ToUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Rules, SourceWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             return std::string(info.param.name);
                         });

// Every text of up to five characters drawn from the ones the rules are about comes back
// exactly, in one source text of many rows.
TEST(SourceRoundTripTest, EveryShortTextOfTheAwkwardCharacters) {
    // Thirteen characters, giving 1 + 13 + 169 + 2197 + 28561 + 371293 = 402234 texts. The s is
    // there because a backslash followed by an s in a text must not come back as a blank. All are
    // ASCII, so the texts can be compared without a conversion.
    const std::string alphabet = " \t\n\r[]{}\\:&sa";
    std::vector<std::string> texts = {""};
    // The texts from index from onwards are those of the previous length. Each pass extends only
    // these by one character, so no text is made twice; the first pass extends the empty text.
    for (std::size_t from = 0, length = 1; length <= 5; ++length) {
        // Taken before the loop, because push_back moves the end of the vector while the loop
        // runs.
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i) {
            for (const char c : alphabet) {
                texts.push_back(texts[i] + c);
            }
        }
        from = to;
    }
    std::string source = quorvel::formats::sourceHeaderLine(std::nullopt);
    {
        OutputBuffer out(source);
        out.setFormat(Format::Source);
        const std::string prefix = rowPrefix(Format::Source, "T");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The index serves as the key, so a lost, doubled or swapped row shows up as a wrong
            // key below.
            out.appendRow(prefix, static_cast<std::uint32_t>(i), texts[i]);
        }
        out.flush();
    }
    const SourceRead read = readSource(source);
    ASSERT_FALSE(read.refusal) << read.refusal->line << ": " << read.refusal->message;
    // Must hold before the loop, which uses one index for both vectors.
    ASSERT_EQ(read.rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Stops at the first mismatch, where EXPECT could report hundreds of thousands.
        // PrintToString makes blanks and control characters visible in the message.
        ASSERT_EQ(read.rows[i].text, texts[i]) << ::testing::PrintToString(texts[i]);
        ASSERT_EQ(read.rows[i].key, static_cast<std::uint32_t>(i));
        ASSERT_EQ(read.rows[i].table, "T");
    }
}

// Names and table names of up to three of the characters a label is about come back exactly.
TEST(SourceRoundTripTest, EveryShortNameAndTableName) {
    // The 0 and the A are hex digits, but three characters are too few to look like a key, so one
    // name of eight digits is added after the loops.
    const std::string alphabet = " \t\n\r[]{}\\:&0A";
    std::vector<std::string> names;
    for (const char a : alphabet) {
        names.emplace_back(1, a);
        for (const char b : alphabet) {
            // The braces matter: std::string(a, b) would be a copies of the character b, not the
            // two characters.
            names.push_back(std::string{a, b});
            for (const char c : alphabet) {
                names.push_back(std::string{a, b, c});
            }
        }
    }
    names.emplace_back("0000000A");
    std::string source;
    for (const std::string& name : names) {
        // The same string stands on both sides of the label's colon, so a colon or bracket left
        // unescaped in either part would move the border between name and table.
        quorvel::formats::appendSourceEntry(source, quorvel::formats::sourceNameLabel(name),
                                            quorvel::formats::sourceTableSuffix(name), "", "x");
    }
    const SourceRead read = readSource(source);
    ASSERT_FALSE(read.refusal) << read.refusal->line << ": " << read.refusal->message;
    ASSERT_EQ(read.rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Catches a name taken for a key, as 0000000A would be without its escape.
        ASSERT_FALSE(read.rows[i].key) << ::testing::PrintToString(names[i]);
        ASSERT_EQ(read.rows[i].name, names[i]);
        ASSERT_EQ(read.rows[i].table, names[i]);
    }
}

TEST(SourceWriteTest, HeaderNamesTheFile) {
    using quorvel::formats::sourceHeaderLine;
    // The name is put between the braces as given, slash included; with no name the words
    // "standard input" take its place.
    EXPECT_EQ(sourceHeaderLine("samples/sample.gxt"), "{ samples/sample.gxt }\n");
    EXPECT_EQ(sourceHeaderLine(std::nullopt), "{ standard input }\n");
    // Nothing that would end the comment or its line, whatever the name holds.
    EXPECT_EQ(sourceHeaderLine("a}b{c\nd\re\x7F"
                               "\xC3\xA9.gxt"),
              "{ a?b?c?d?e?\xC3\xA9.gxt }\n");
}

// ---------------------------------------------------------------------------------------------
// What the reader takes that the writer does not write.

struct ReadCase {
    const char* name;
    std::string source;
    // The complete result in reading order; ReadsRows compares each field of each row, line
    // numbers included.
    std::vector<SourceRow> rows;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Leaves the name at its default, so the comparison also proves that the label was not read as a
// name.
SourceRow keyRow(std::size_t line, std::string table, std::uint32_t key, std::string text) {
    SourceRow row;
    row.line = line;
    row.table = std::move(table);
    row.key = key;
    row.text = std::move(text);
    return row;
}

// The counterpart for named labels: the key stays unset, and a label wrongly read as a key fails
// the comparison.
SourceRow nameRow(std::size_t line, std::string table, std::string name, std::string text) {
    SourceRow row;
    row.line = line;
    row.table = std::move(table);
    row.name = std::move(name);
    row.text = std::move(text);
    return row;
}

const ReadCase kReadCases[] = {
    {"Nothing", "", {}},
    {"OnlyComments", "{ a }\n{ b\nc }\n\n", {}},
    {"CrLfLines",
     "[00000001]\r\na\r\nb\r\n\r\n[00000002:T]\r\n",
     {keyRow(1, "MAIN", 1, "a\nb"), keyRow(5, "T", 2, "")}},
    {"LastLineWithoutLineFeed", "[00000001]\nend", {keyRow(1, "MAIN", 1, "end")}},
    {"LowerCaseKey", "[deadbeef]\n", {keyRow(1, "MAIN", 0xDEADBEEF, "")}},
    {"NotEightHexDigitsIsAName",
     "[0000000G]\n[123456789]\n[1234567]\n",
     {nameRow(1, "MAIN", "0000000G", ""), nameRow(2, "MAIN", "123456789", ""),
      nameRow(3, "MAIN", "1234567", "")}},
    {"MainNamed", "[A:MAIN]\n", {nameRow(1, "MAIN", "A", "")}},
    {"BlanksAroundLinesDropped",
     "  [A]  { c }\n\t one  \n  two\t\n",
     {nameRow(1, "MAIN", "A", "one\ntwo")}},
    {"CommentLinesAmongTheText",
     "[A] { spans\nlines }\none\n  { note }\ntwo\n{ x }\n\n{ y }\n",
     {nameRow(1, "MAIN", "A", "one\ntwo")}},
    {"ColonsBracketsInATextAndATable", "[A:x:y[]\na:b] [c\n", {nameRow(1, "x:y[", "A", "a:b] [c")}},
    {"LineFeedEscapeInAText", "[A]\na\\nb\n", {nameRow(1, "MAIN", "A", "a\nb")}},
    {"BlankLinesBetweenEntries",
     "[A]\nx\n\n\n\n[B]\ny\n",
     {nameRow(1, "MAIN", "A", "x"), nameRow(6, "MAIN", "B", "y")}},
};

class SourceReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SourceReadTest, ReadsRows) {
    const SourceRead read = readSource(GetParam().source);
    ASSERT_FALSE(read.refusal) << read.refusal->line << ": " << read.refusal->message;
    ASSERT_EQ(read.rows.size(), GetParam().rows.size());
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const SourceRow& got = read.rows[i];
        const SourceRow& want = GetParam().rows[i];
        EXPECT_EQ(got.line, want.line) << i;
        EXPECT_EQ(got.table, want.table) << i;
        // Two unset keys compare equal, which is what rows built by nameRow expect.
        EXPECT_EQ(got.key, want.key) << i;
        EXPECT_EQ(got.name, want.name) << i;
        EXPECT_EQ(got.text, want.text) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Leniency, SourceReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Refusals: the first thing wrong, its line and message; the rows before it are kept.

struct RefusalCase {
    const char* name;
    std::string source;
    // For a comment left open this is the line of its {, not the end of the input where the lack
    // is noticed.
    std::size_t line;
    std::string message;
    // An entry whose text is refused is not counted: [A] followed by a bad line gives 0. A comment
    // left open after the label keeps its entry, so "[A] { x" gives 1.
    std::size_t rowsBefore = 0;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Must stay above kRefusalCases, whose initializer reads it: objects of one source file are
// initialized in the order of their definitions.
const std::string kBadEscape = " (escapes: \\\\ \\[ \\] \\{ \\} \\: \\s \\t \\r \\n \\&)";

// Trailing blanks are dropped before escapes are judged, so a backslash followed by two blanks is
// refused as one at the end of the line. A carriage return is part of a line's end only before a
// line feed; as the last byte of the file it is refused.
const RefusalCase kRefusalCases[] = {
    {"TextBeforeAnyLabel", "Hello\n[A]\n", 1, "text before the first label"},
    {"TextAfterTheHeaderComment", "{ f.gxt }\n\nHello\n", 3, "text before the first label"},
    {"LabelNotClosed", "[A]\nx\n[B:T\n", 3, "a label without its closing ]", 1},
    {"LabelEmpty", "[]\n", 1, "an empty label"},
    {"LabelEmptyWithATable", "[:T]\n", 1, "an empty label"},
    {"LabelOnlyAnEscapeOfNothing", "[\\&]\n", 1, "an empty label"},
    {"TextAfterTheLabel", "[A] x\n", 1, "text after the label's ]"},
    {"BraceInALabel", "[A{B]\n", 1, "a { that starts no comment (write \\{)"},
    {"BadEscapeInAText", "[A]\nok\nn\\q\n", 3, "a bad escape \\q" + kBadEscape},
    {"BadEscapeInALabel", "[A\\x]\n", 1, "a bad escape \\x" + kBadEscape},
    {"BackslashEndsALine", "[A]\nab\\\n", 2, "a \\ at the end of the line"},
    {"BackslashBeforeTrailingBlanks", "[A]\nab\\  \n", 2, "a \\ at the end of the line"},
    {"OpeningBraceInAText", "[A]\nsee {note}\n", 2, "a { that starts no comment (write \\{)"},
    {"ClosingBraceInAText", "[A]\na}b\n", 2, "a } that ends no comment (write \\})"},
    {"CommentNeverClosed", "[A]\nx\n\n{ open\n\n[B]\n", 4, "a comment that is never closed with }",
     1},
    {"CommentAfterALabelNeverClosed", "[A] { x\ny\n", 1, "a comment that is never closed with }",
     1},
    {"TextAfterAComment", "{ c } x\n", 1, "text after a comment's }"},
    {"TextAfterACommentOverLines", "{ c\n} x\n", 2, "text after a comment's }"},
    {"TextAfterTheBlankLine", "[A]\none\n\ntwo\n", 4,
     "text after the blank line that ends the entry's text (an empty line of a text is "
     "written \\&)"},
    {"CarriageReturnInsideALine", "[A]\na\rb\n", 2, "a carriage return inside a line (write \\r)"},
    {"CarriageReturnEndingTheFile", "[A]\na\r", 2, "a carriage return inside a line (write \\r)"},
};

class SourceRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SourceRefusalTest, SaysWhereAndWhat) {
    const RefusalCase& c = GetParam();
    const SourceRead read = readSource(c.source);
    // Fatal, because the lines below dereference the refusal.
    ASSERT_TRUE(read.refusal);
    EXPECT_EQ(read.refusal->line, c.line);
    EXPECT_EQ(read.refusal->message, c.message);
    EXPECT_EQ(read.rows.size(), c.rowsBefore);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SourceRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// Hostile input costs time in proportion to its size: a comment left open over a long input,
// and a million label lines.
TEST(SourceReadTest, LongInputsReadInOnePass) {
    std::string open = "{" + std::string(std::size_t{1} << 24, '\n');
    const SourceRead unclosed = readSource(open);
    ASSERT_TRUE(unclosed.refusal);
    EXPECT_EQ(unclosed.refusal->line, 1u);
    std::string labels;
    for (int i = 0; i < 1000000; ++i) {
        labels += "[A]\n";
    }
    // The same label a million times, with no empty lines between, is a million rows: the reader
    // neither merges nor refuses repeated labels.
    EXPECT_EQ(readSource(labels).rows.size(), 1000000u);
    // A single line of 16777216 characters. Here at() throws if there is no row, so a refusal
    // fails the test instead of reading past the end.
    EXPECT_EQ(readSource("[A]\n" + std::string(std::size_t{1} << 24, 'x')).rows.at(0).text.size(),
              std::size_t{1} << 24);
}

}  // namespace
