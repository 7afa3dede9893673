// The benchmark's files, made afresh from fixed seeds so that every run measures the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quorvel/layout.h"

namespace quorvel::bench {

struct BenchFile {
    std::string path;
    std::uint64_t size = 0;
    std::uint64_t bigTableRows = 0;  // rows of table 0, the one the figures show
};

// One table of 1,000,000 entries (texts of 1 to 14 words of 2 to 9 letters, some bytes above
// 0x7F, random keys), then 99 tables of 200 entries: about 57 MB. Every 100th text of the big
// table ends with the word kManyHitsWord, and one text of the last table with kLoneHitWord; no
// other text holds either, in any case (random words are shorter). The key of that one row of
// the last table is kLoneHitName's (quorvel::keyOfName), which no text holds (no random word has
// an underscore).
BenchFile makeLargeFile(const std::string& dir);
inline constexpr const char* kManyHitsWord = "Lighthouses";
inline constexpr std::uint64_t kManyHits = 10'000;
inline constexpr const char* kLoneHitWord = "Thimbleberry";
inline constexpr const char* kLoneHitName = "LONE_HIT_KEY";
inline constexpr const char* kLoneHitNamePart = "LONE_HIT";

// A directory of 1,000,000 tables (12 MB) whose records all point at one small table.
BenchFile makeManyTablesFile(const std::string& dir);

// 1,000,000 key records that all point at one text of 8 MB.
BenchFile makeOneTextFile(const std::string& dir);

// 1,000,000 key records pointing at consecutive offsets inside one text of 8 MB.
BenchFile makeNestedTextsFile(const std::string& dir);

// For the comparison figures.
// The large file changed: one text in 100 of every table changed, one entry in 1,000 removed, and
// 1,000 entries of new keys added to the big table.
BenchFile makeChangedLargeFile(const std::string& dir);
// One table of 1,000,000 entries that all have one key, each with a text of its own (texts as
// the large file's); changed, one text in 100 changed.
BenchFile makeEqualKeysFile(const std::string& dir, bool changed);
// A directory of 1,000,000 tables all named MAIN, all pointing at one small table.
BenchFile makeOneNameTablesFile(const std::string& dir);
// A names list for quorvel-dump --names: 1,000,000 different names of 4 to 24 upper-case letters,
// digits and underscores, one a line, one in ten followed by " = " and a note, one in fifty in
// lower case; about 17 MB (bigTableRows: the names' count).
BenchFile makeNamesList(const std::string& dir);
inline constexpr std::uint64_t kListNames = 1'000'000;
// One table of kListNames entries whose keys are the names list's names' keys, in list order,
// each with a text as the large file's: every row has a name.
BenchFile makeNamedFile(const std::string& dir);
// The large file's rows written in another layout of the family (the hashed one is
// makeLargeFile's): the same tables, keys and texts, the 8-bit texts as 16-bit ones of the same
// characters (Windows-1252, as the reader shows them). Where keys are names, each key is written
// as the eight hexadecimal digits the dump prints for it. The bare and lettered layouts hold one
// table: all the large file's rows in it, table after table (bigTableRows: all of them).
BenchFile makeLargeFileAs(const std::string& dir, Layout layout);
// The large file's rows with each key that repeats in its table moved to the next free key, as
// quorvel-build wants them (a table's keys are different); `moved` says how many were.
BenchFile makeLargeFileOfDifferentKeys(const std::string& dir, std::uint64_t& moved);
// A tsv source of 1,000,000 short rows (one to three words) in 1,000 tables of 1,000 rows, the
// rows of every table spread over the whole source in random order; `format` "tsv", "csv" or
// "jsonl" (bigTableRows: the rows).
BenchFile makeMillionRowSource(const std::string& dir, const std::string& format);
inline constexpr std::uint64_t kSourceRows = 1'000'000;

// A copy of a file's bytes under another name.
BenchFile copyOf(const BenchFile& file, const std::string& path);

}  // namespace quorvel::bench
