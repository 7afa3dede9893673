/*
 * Builds the benchmark's input files in memory and writes each out in one go. Table files are put
 * together with GxtBuilder or as lists of table specs, then pass through finish(), which writes
 * them and reports size and row count; the names list and the row source are plain text written
 * directly. The variants of the large file start again from largeTables(), and the names list and
 * the named file both from listNames(), so their rows and names correspond. Generators are local
 * and freshly seeded, so makers can run in any order, but adding or dropping a draw changes all
 * the data drawn after it.
 */
#include "bench_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <unordered_set>

#include "gxt_builder.h"
#include "quorvel/key_names.h"
#include "quorvel/text.h"

namespace quorvel::bench {

using testing::GxtBuilder;
using testing::KeyRecord;
using testing::makeBareGxt;
using testing::makeGxt;
using testing::makeLetteredGxt;
using testing::makeNamedGxt;
using testing::makeWideGxt;
using testing::NamedTableSpec;
using testing::TableSpec;
using testing::WideTableSpec;

namespace {

// Must stay a multiple of kManyHits: largeTables() places the hits by an integer step, here
// 1,000,000 / 10,000 = 100, and the find figures demand exactly kManyHits of them.
constexpr std::uint32_t kBigRows = 1'000'000;

// Draws 1 to 14 words of 2 to 9 letters with single spaces between them. No byte is ever zero, so
// a text cannot end early at its terminator. The number of draws varies with the text, so whatever
// is drawn next from the same generator depends on it.
std::string randomText(std::mt19937& rng) {
    std::string text;
    const int words = 1 + static_cast<int>(rng() % 14);
    for (int w = 0; w < words; ++w) {
        if (w > 0) {
            text.push_back(' ');
        }
        const int letters = 2 + static_cast<int>(rng() % 8);
        for (int l = 0; l < letters; ++l) {
            // One draw serves twice: the remainder by 25 picks the kind of letter, and the bits
            // from the ninth up pick which one. High bytes range from 0x80 to 0xFF.
            const std::uint32_t r = rng();
            // About one letter in 25 is a byte above 0x7F.
            text.push_back(r % 25 == 0 ? static_cast<char>(0x80 + (r >> 8) % 0x80)
                                       : static_cast<char>('a' + (r >> 8) % 26));
        }
    }
    return text;
}

// `rows` is the caller's word and is not checked against the bytes; memory bounds and per-row
// figures are worked out from it.
BenchFile finish(const std::string& path, const GxtBuilder& b, std::uint64_t rows) {
    b.writeTo(path);
    return {path, b.size(), rows};
}

// A file with one table whose key records carry these text offsets over one long text.
BenchFile oneLongText(const std::string& path, std::uint32_t (*offset)(std::uint32_t e)) {
    // 8,388,608 bytes, well above the largest offset used, 999,999, so every record points inside
    // the text.
    constexpr std::size_t kTextBytes = 8u << 20;
    std::mt19937 rng(7);
    GxtBuilder b;
    // The table's block starts at 24: 12 bytes before the first directory record, then the one
    // record of 12 bytes.
    b.header(12).dirRecord("MAIN", 24);
    std::vector<KeyRecord> records;
    records.reserve(kBigRows);
    for (std::uint32_t e = 0; e < kBigRows; ++e) {
        records.push_back({offset(e), static_cast<std::uint32_t>(rng())});
    }
    b.keyBlockTagged(records).raw("TDAT").u32(0);
    b.bytes.reserve(b.size() + kTextBytes + 1);
    // The letters run from a to z again and again with no zero among them, so the text at offset e
    // is 8,388,608 - e bytes long: each one reaches to the very end.
    for (std::size_t i = 0; i < kTextBytes; ++i) {
        b.bytes.push_back(static_cast<unsigned char>('a' + i % 26));
    }
    // The single terminator that all the million texts share; without it none of them would end.
    b.zeros(1);
    return finish(path, b, kBigRows);
}

// The large file's tables.
std::vector<TableSpec> largeTables() {
    // The fixed seed is what lets a changed copy or another layout be compared row by row with the
    // large file: each call gives the same tables again.
    std::mt19937 rng(20081216);
    std::vector<TableSpec> tables(100);
    tables[0].name = "MAIN";
    tables[0].entries.reserve(kBigRows);
    for (std::uint32_t e = 0; e < kBigRows; ++e) {
        tables[0].entries.emplace_back(static_cast<std::uint32_t>(rng()), randomText(rng));
        // The step is 100 and the remainder looked for is 50, so rows 50, 150, up to 999,950 get
        // the word: 10,000 rows. makeChangedLargeFile() touches remainders 7 and 99 of a hundred,
        // so these hits survive there.
        if (e % (kBigRows / kManyHits) == kBigRows / kManyHits / 2) {
            tables[0].entries.back().second.append(" ").append(kManyHitsWord);
        }
    }
    // Tables T1 to T99, the even ones tagged and the odd ones not, so that both forms of a block
    // occur in one file.
    for (int t = 1; t < 100; ++t) {
        tables[t].name = std::to_string(t);
        tables[t].name.insert(0, 1, 'T');
        tables[t].tagged = t % 2 == 0;
        for (int e = 0; e < 200; ++e) {
            tables[t].entries.emplace_back(static_cast<std::uint32_t>(rng()), randomText(rng));
        }
    }
    // Set after all the drawing is done, so the lone hit replaces a drawn key without shifting any
    // other row. Table 99 is the last one, which makes a search from the first table pass through
    // everything before it.
    tables[99].entries[150].first = keyOfName(kLoneHitName);
    tables[99].entries[150].second.append(" ").append(kLoneHitWord);
    return tables;
}

// A directory of 1,000,000 tables, named by `name`, all pointing at one small table.
template <typename Name>
BenchFile manyTables(const std::string& path, Name name) {
    constexpr std::uint32_t kTables = 1'000'000;
    std::mt19937 rng(12);
    GxtBuilder b;
    b.header(12 * kTables);
    // The one block follows the directory directly: 12 + 12 * 1,000,000 = 12,000,012. Each record
    // carries this same offset, so it has to be known before the block is written.
    const std::uint32_t block = 12 + 12 * kTables;
    b.bytes.reserve(block + 64);
    std::string text;
    for (std::uint32_t t = 0; t < kTables; ++t) {
        name(rng, text);
        b.dirRecord(text, block);
    }
    // One record, offset 0 and key 1, with one text: the file's cost lies in its directory, and
    // its first table has a single row.
    b.keyBlockTagged({{0, 1}}).textArea({"Hello"});
    return finish(path, b, 1);
}

}  // namespace

BenchFile makeLargeFile(const std::string& dir) {
    GxtBuilder b;
    b.bytes = makeGxt(largeTables());
    return finish(dir + "/large.gxt", b, kBigRows);
}

namespace {

// The names list's names, in list order, as written.
std::vector<std::string> listNames() {
    static constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::mt19937 rng(1216);
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    names.reserve(kListNames);
    std::string name;
    while (seen.size() < kListNames) {
        name.clear();
        const int length = 4 + static_cast<int>(rng() % 21);
        for (int i = 0; i < length; ++i) {
            // The array's size counts its closing zero, so one is taken off to leave the 37 real
            // characters.
            name.push_back(kNameChars[rng() % (sizeof kNameChars - 1)]);
        }
        // A repeated name is dropped and drawn again. Skipping the rest also matters for the
        // count: `seen` has not grown, so the test for every 50th name cannot fire twice for one
        // size.
        if (!seen.insert(name).second) {
            continue;
        }
        // Lowered only after the upper-case form went into `seen`. The 50th, 100th and so on are
        // changed, 20,000 names in all.
        if (seen.size() % 50 == 0) {
            for (char& c : name) {
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        names.push_back(name);
    }
    return names;
}

}  // namespace

BenchFile makeNamesList(const std::string& dir) {
    std::string text;
    std::size_t n = 0;
    for (const std::string& name : listNames()) {
        text += name;
        // Every 50th name is also a 10th one, so the lower-case names all carry a note.
        if (++n % 10 == 0) {
            text += " = a note on the name";
        }
        text += '\n';
    }
    const std::string path = dir + "/names.txt";
    // Binary mode keeps each line end a single byte, so the size returned is the size on disk. The
    // stream is a temporary: it is flushed and closed at the end of this statement, before anyone
    // opens the path.
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    return {path, text.size(), kListNames};
}

BenchFile makeNamedFile(const std::string& dir) {
    // The texts have a generator of their own, apart from the one in listNames(), so drawing them
    // cannot disturb the names.
    std::mt19937 rng(1217);
    std::vector<TableSpec> tables(1);
    tables[0].name = "MAIN";
    tables[0].entries.reserve(kListNames);
    for (const std::string& name : listNames()) {
        tables[0].entries.emplace_back(keyOfName(name), randomText(rng));
    }
    GxtBuilder b;
    b.bytes = makeGxt(tables);
    return finish(dir + "/named.gxt", b, kListNames);
}

BenchFile makeChangedLargeFile(const std::string& dir) {
    std::vector<TableSpec> tables = largeTables();
    std::uint64_t bigRows = 0;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        std::vector<std::pair<std::uint32_t, std::string>> kept;
        // Room for the 1,000 entries added to the first table, so that adding them does not move
        // the rest.
        kept.reserve(tables[t].entries.size() + 1000);
        for (std::size_t e = 0; e < tables[t].entries.size(); ++e) {
            auto& entry = tables[t].entries[e];
            // Rows 999, 1999 and so on are left out: 1,000 of the big table's, none of a small
            // table's, whose last row is 199. Rows 7, 107 and so on are changed, two in each small
            // table; no row is both.
            if (e % 1000 == 999) {
                continue;
            }
            if (e % 100 == 7) {
                entry.second.append(" (changed)");
            }
            kept.push_back(std::move(entry));
        }
        if (t == 0) {
            // Keys 0xA0000000 to 0xA00003E7, at the end of the table. As many rows come in as went
            // out, so the big table has 1,000,000 again.
            for (std::uint32_t n = 0; n < 1000; ++n) {
                kept.emplace_back(0xA0000000U + n, "an added entry");
            }
            bigRows = kept.size();
        }
        tables[t].entries = std::move(kept);
    }
    GxtBuilder b;
    b.bytes = makeGxt(tables);
    return finish(dir + "/large-changed.gxt", b, bigRows);
}

// The changed file draws exactly what the unchanged one does and appends afterwards, so the two
// differ only in rows 7, 107, 207 and so on, 10,000 texts.
BenchFile makeEqualKeysFile(const std::string& dir, bool changed) {
    std::mt19937 rng(5);
    std::vector<TableSpec> tables(1);
    tables[0].name = "MAIN";
    tables[0].entries.reserve(kBigRows);
    for (std::uint32_t e = 0; e < kBigRows; ++e) {
        tables[0].entries.emplace_back(0x1234ABCDU, randomText(rng));
        if (changed && e % 100 == 7) {
            tables[0].entries.back().second.append(" (changed)");
        }
    }
    GxtBuilder b;
    b.bytes = makeGxt(tables);
    return finish(dir + (changed ? "/equal-keys-changed.gxt" : "/equal-keys.gxt"), b, kBigRows);
}

BenchFile makeOneNameTablesFile(const std::string& dir) {
    return manyTables(dir + "/one-name-tables.gxt",
                      [](std::mt19937&, std::string& name) { name = "MAIN"; });
}

namespace {

// An 8-bit text as the 16-bit text of the same characters.
std::u16string wideText(const std::string& text) {
    std::u16string wide(text.size(), u'\0');
    // One byte gives one 16-bit unit, so lengths stay equal. The cast to unsigned char is needed
    // where char is signed: a byte such as 0xE9 would otherwise index before the table.
    std::transform(text.begin(), text.end(), wide.begin(),
                   [](char c) { return kWindows1252[static_cast<unsigned char>(c)]; });
    return wide;
}

// A key as the name of eight hexadecimal digits that the dump prints for it.
std::string keyName(std::uint32_t key) {
    // The string has its full eight characters before writeKeyText() fills them in place, since
    // writing through data() does not make a string longer.
    std::string name(8, '0');
    writeKeyText(key, name.data());
    return name;
}

std::vector<std::pair<std::string, std::u16string>> namedEntries(const TableSpec& table) {
    std::vector<std::pair<std::string, std::u16string>> entries;
    entries.reserve(table.entries.size());
    for (const auto& [key, text] : table.entries) {
        entries.emplace_back(keyName(key), wideText(text));
    }
    return entries;
}

}  // namespace

BenchFile makeLargeFileAs(const std::string& dir, Layout layout) {
    // The hashed layout is the large file itself, under its usual name; returning here avoids
    // making the tables twice.
    if (layout == Layout::Hashed) {
        return makeLargeFile(dir);
    }
    const std::vector<TableSpec> tables = largeTables();
    GxtBuilder b;
    std::uint64_t rows = tables[0].entries.size();
    if (layout == Layout::Wide) {
        std::vector<WideTableSpec> wide(tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            wide[t].name = tables[t].name;
            wide[t].entries.reserve(tables[t].entries.size());
            for (const auto& [key, text] : tables[t].entries) {
                wide[t].entries.emplace_back(key, wideText(text));
            }
        }
        b.bytes = makeWideGxt(wide);
    } else if (layout == Layout::Named) {
        std::vector<NamedTableSpec> named(tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            // The untagged tables' blocks start with their names, the block's other form.
            named[t] = {tables[t].name, namedEntries(tables[t]), !tables[t].tagged};
        }
        b.bytes = makeNamedGxt(named);
    } else {
        // Bare and lettered files have no place for table names, so the rows are joined in table
        // order: 1,000,000 + 99 * 200 = 1,019,800. That order lets a dump be compared with the
        // hashed file's once the table names are left out.
        std::vector<std::pair<std::string, std::u16string>> all;
        for (const TableSpec& table : tables) {
            auto entries = namedEntries(table);
            all.insert(all.end(), std::make_move_iterator(entries.begin()),
                       std::make_move_iterator(entries.end()));
        }
        rows = all.size();
        b.bytes = layout == Layout::Bare ? makeBareGxt(all) : makeLetteredGxt('E', all);
    }
    return finish(dir + "/large-" + std::string(layoutName(layout)) + ".gxt", b, rows);
}

BenchFile makeLargeFileOfDifferentKeys(const std::string& dir, std::uint64_t& moved) {
    std::vector<TableSpec> tables = largeTables();
    moved = 0;
    // Keys need to differ only within a table, so each table starts with an empty set.
    for (TableSpec& table : tables) {
        std::unordered_set<std::uint32_t> keys;
        keys.reserve(table.entries.size());
        for (auto& entry : table.entries) {
            if (!keys.insert(entry.first).second) {
                ++moved;
                // Steps up by one until a key is free, wrapping to 0 after 0xFFFFFFFF. A moved key
                // can take one that a later row holds, which then moves too: 5, 5, 6 becomes 5, 6,
                // 7 and counts two moves.
                while (!keys.insert(++entry.first).second) {
                }
            }
        }
    }
    GxtBuilder b;
    b.bytes = makeGxt(tables);
    return finish(dir + "/large-different-keys.gxt", b, tables[0].entries.size());
}

// The rows and their order are settled before `format` is looked at, so the three formats hold the
// same rows; the build figures rely on this when they compare the built files byte for byte.
BenchFile makeMillionRowSource(const std::string& dir, const std::string& format) {
    constexpr std::uint32_t kTables = 1'000;
    struct Row {
        std::uint32_t table;
        std::uint32_t key;
        std::string text;  // UTF-8
    };
    std::mt19937 rng(1000000);
    std::vector<Row> rows;
    rows.reserve(kSourceRows);
    for (std::uint32_t t = 0; t < kTables; ++t) {
        std::unordered_set<std::uint32_t> keys;
        // Counts accepted keys, not draws: a key already in the table is drawn again, so each
        // table ends with exactly 1,000 different ones.
        while (keys.size() < kSourceRows / kTables) {
            const auto key = static_cast<std::uint32_t>(rng());
            if (keys.insert(key).second) {
                std::string text = randomText(rng);
                // One to three words.
                std::size_t end = 0;
                // Looks for the third space and cuts there: "ab cde fg hij" has spaces at 2, 6 and
                // 9, and becomes "ab cde fg". A text of three words or fewer runs out of spaces
                // first and stays whole.
                for (int w = 0; w < 3 && end != std::string::npos; ++w) {
                    end = text.find(' ', end + 1);
                }
                if (end != std::string::npos) {
                    text.resize(end);
                }
                rows.push_back({t, key, windows1252ToUtf8(text)});
            }
        }
    }
    std::shuffle(rows.begin(), rows.end(), rng);
    // The texts hold no tab, backslash, line end, comma, double quote nor control character:
    // no field needs an escape or quotes in any of the formats.
    std::string out = format == "csv" ? "table,key,text\n" : "";
    // The ninth character is a zero that ends the eight digits, as append() takes the array for a
    // C string.
    char key[9] = {};
    for (const Row& row : rows) {
        writeKeyText(row.key, key);
        const std::string table = "T" + std::to_string(row.table);
        if (format == "jsonl") {
            out.append("{\"table\":\"").append(table).append("\",\"key\":\"").append(key);
            out.append("\",\"text\":\"").append(row.text).append("\"}\n");
        } else {
            const char separator = format == "csv" ? ',' : '\t';
            out.append(table).append(1, separator).append(key).append(1, separator);
            out.append(row.text).append("\n");
        }
    }
    const std::string path = dir + "/million-rows." + format;
    std::ofstream(path, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
    return {path, out.size(), kSourceRows};
}

// Size and row count are carried over from `file` and not measured again. A file already at `path`
// is replaced, so a folder can be used for more than one run.
BenchFile copyOf(const BenchFile& file, const std::string& path) {
    std::filesystem::copy_file(file.path, path, std::filesystem::copy_options::overwrite_existing);
    BenchFile copy = file;
    copy.path = path;
    return copy;
}

BenchFile makeManyTablesFile(const std::string& dir) {
    // Names of 1 to 8 capital letters, as real directories have.
    return manyTables(dir + "/many-tables.gxt", [](std::mt19937& rng, std::string& name) {
        // Names may repeat, and short ones must: about one table in eight gets a single letter,
        // and there are only 26 of those.
        name.resize(1 + rng() % 8);
        for (char& c : name) {
            c = static_cast<char>('A' + rng() % 26);
        }
    });
}

BenchFile makeOneTextFile(const std::string& dir) {
    return oneLongText(dir + "/one-text.gxt", [](std::uint32_t) { return 0u; });
}

BenchFile makeNestedTextsFile(const std::string& dir) {
    return oneLongText(dir + "/nested-texts.gxt", [](std::uint32_t e) { return e; });
}

}  // namespace quorvel::bench
