// The benchmark: makes its own files, measures baselines beside the figures in one run, prints
// one line per figure as "name: value unit, N.NN× its baseline (target ≤ T×: met)", and ends
// with the same figures as a Markdown table.
//     quorvel-bench [DIR]     (DIR for the generated files; a fresh temporary folder by default)
//     quorvel-bench --dump-formats [DIR]     (only quorvel-dump's csv, jsonl and --names figures)
//     quorvel-bench --find [DIR]     (only the find figures)
//     quorvel-bench --compare [DIR]     (only quorvel-dump --compare's figures)
//     quorvel-bench --names [DIR]     (only the key names figures: finds, painting, dump)
//     quorvel-bench --viewer [DIR]     (only the viewer's figures of showing a table, and of
//                                       listing a million tables)
//     quorvel-bench --layouts [DIR]     (only the figures of the other layouts and the builder)
//     quorvel-bench --large-file DIR     (only makes the large file, and prints its path)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_data.h"
#include "measure.h"
#include "quorvel/gxt.h"
#include "quorvel/large_memory.h"
#include "report.h"
#include "viewer_figures.h"

namespace quorvel::bench {
namespace {

constexpr int kReps = 5;

// Keeps nothing; counts rows so the work cannot be left out.
class NullSink : public ReaderOutput {
public:
    std::uint64_t rows = 0;
    void clearTableList() override {}
    void appendTableName(std::string_view) override {}
    void appendRow(const TableRow&) override { ++rows; }
    void showMessage(std::string_view text) override {
        std::fprintf(stderr, "unexpected message: %.*s\n", static_cast<int>(text.size()),
                     text.data());
        std::exit(1);
    }
};

Report report;

double ms(double seconds) {
    return seconds * 1000;
}

// Where a baseline reads the file to.
enum class FreshMemory {
    Plain,      // ordinary pages, as a plain C program's buffer gets them
    HugePages,  // the reader's own large blocks
};

// Baseline R: the file read with one read into fresh memory, as a first load must read it. The
// memory is mapped for each run, so that a file small enough for the allocator to recycle its
// block is measured the same way as a large one.
void readWhole(const std::string& path, FreshMemory memory = FreshMemory::Plain) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st = {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    void* mapped = memory == FreshMemory::HugePages ? allocateLarge(size)
                                                    : ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        std::abort();
    }
    auto* buffer = static_cast<unsigned char*>(mapped);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n <= 0) {
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (memory == FreshMemory::HugePages) {
        freeLarge(mapped, size);
    } else {
        ::munmap(mapped, size);
    }
}

// R again, into memory taken the way the reader takes it, for comparison: where huge pages make
// fresh memory cheap, the reader can read a file faster than R.
void printReaderWayR(const std::string& what, const std::string& path) {
    const double seconds = bestSeconds(kReps, [&] { readWhole(path, FreshMemory::HugePages); });
    report.plain(
        "for comparison, " + what + " read into memory as the reader takes it (huge pages advised)",
        milliseconds(seconds));
}

std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Baseline S: memchr for the end of each text of table 0, in bytes already in memory.
std::uint64_t memchrTexts(const ByteBuffer& bytes) {
    const unsigned char* b = bytes.data();
    std::size_t p = u32(b + 20);
    p += u32(b + p) == 0x59454B54 ? 4 : 12;
    const std::size_t records = u32(b + p) / 8;
    p += 4;
    const std::size_t area = p + 8 * records + 8;
    std::uint64_t total = 0;
    for (std::size_t e = 0; e < records; ++e) {
        const unsigned char* text = b + area + u32(b + p + 8 * e);
        const auto* end = static_cast<const unsigned char*>(
            std::memchr(text, 0, static_cast<std::size_t>(b + bytes.size() - text)));
        total += static_cast<std::uint64_t>(end - text);
    }
    return total;
}

double openAndList(const std::string& path) {
    return bestSeconds(kReps, [&] {
        GxtState state;
        NullSink sink;
        state.fileName = path;
        state.readGxtFile();
        state.readDirectory(sink);
    });
}

// Each run reads the table for the first time, into a state of its own; loading is not timed.
double bigTableIntoSink(const std::string& path) {
    double best = 1e9;
    for (int r = 0; r < kReps; ++r) {
        GxtState state;
        NullSink sink;
        state.fileName = path;
        state.readGxtFile();
        state.readDirectory(sink);
        best = std::min(best, bestSeconds(1, [&] { state.readEntries(0, sink); }));
    }
    return best;
}

// Opening the file and reading its big table into the sink, in the process started for it.
int sinkPeakChild(const std::string& path) {
    return runChildFigure([] {},
                          [&](ChildFigure&) {
                              GxtState state;
                              NullSink sink;
                              state.fileName = path;
                              state.readGxtFile();
                              state.readDirectory(sink);
                              state.readEntries(0, sink);
                          });
}

std::uint64_t sinkPeak(const std::string& path) {
    return inChild("sink", path).peakBytes;
}

// A peak against its bound: three times the file's size and 64 bytes a row of its big table.
void memoryLine(const std::string& name, std::uint64_t peak, const BenchFile& file) {
    const double bound =
        3.0 * static_cast<double>(file.size) + 64.0 * static_cast<double>(file.bigTableRows);
    report.peak(name + " (" + megabytes(static_cast<double>(file.size)) + ")", peak, bound,
                "3\u00d7 the file + 64 B a row");
}

// A loaded state, its tables listed, for the search figures.
struct Loaded {
    GxtState state;
    explicit Loaded(const std::string& path) {
        NullSink sink;
        state.fileName = path;
        state.readGxtFile();
        state.readDirectory(sink);
    }
};

// A find forward from before the first table's first row.
std::optional<FindHit> findFromTheStart(const GxtState& state, const FindQuery& query) {
    return state.findNext(query, {0, std::nullopt}, FindDirection::Forward);
}

std::optional<FindHit> findFromTheStart(const GxtState& state, const char* text) {
    return findFromTheStart(state, FindQuery(text));
}

std::uint64_t findAllCount(const GxtState& state, const FindQuery& query) {
    std::uint64_t hits = 0;
    state.findAll(query, [&](const FindHit&) {
        ++hits;
        return true;
    });
    return hits;
}

std::uint64_t findAllCount(const GxtState& state, const char* text) {
    return findAllCount(state, FindQuery(text));
}

// The search's peak memory: a fresh process opens the file and lists its tables, then runs the
// lone-hit find and the find all (arg "find"), or only opens and lists (arg "open").
int findPeakChild(const std::string& what, const std::string& path) {
    return runChildFigure([] {},
                          [&](ChildFigure& figure) {
                              Loaded loaded(path);
                              if (what == "find") {
                                  figure.values["lone-hit-found"] =
                                      findFromTheStart(loaded.state, kLoneHitWord) ? 1 : 0;
                                  figure.values["hits"] = static_cast<double>(
                                      findAllCount(loaded.state, kManyHitsWord));
                              }
                          });
}

// GNU grep over the whole file, counting the lines that hold the text, the way an expert
// searches raw bytes: LC_ALL=C grep -c -F -i -a TEXT FILE.
// With -z (zero-ended records in place of lines), for comparison: each text is then a record of
// its own, where -a alone makes the big table's 45 MB of texts one line.
double grepSeconds(const std::string& text, const std::string& path, bool zeroEnded = false) {
    const std::string grep =
        std::filesystem::exists("/usr/bin/grep") ? "/usr/bin/grep" : "/bin/grep";
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    ::setenv("LC_ALL", "C", 1);
    std::vector<std::string> argv = {grep, "-c", "-F", "-i", "-a", text, path};
    if (zeroEnded) {
        argv.insert(argv.begin() + 5, "-z");
    }
    const double seconds = bestProgramSeconds(kReps, argv);
    if (old) {
        ::setenv("LC_ALL", saved.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    return seconds;
}

void failed(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The lone hit's row found by a name, from the first table on, as the text find finds it: the
// name whose key the row has, and a part of that name with the names list in use (the million
// names and that name), each against the text find of the same one row.
void nameFindFigures(const GxtState& state, const FindHit& textHit, double textFind,
                     const BenchFile& namesList) {
    const auto check = [&](const FindQuery& query) {
        const auto hit = findFromTheStart(state, query);
        if (!hit || hit->table != textHit.table || hit->row != textHit.row ||
            findAllCount(state, query) != 1) {
            failed("a name does not find the lone hit alone");
        }
    };
    const FindQuery byName(kLoneHitName);
    check(byName);
    report.ratio(std::string("find by name (") + kLoneHitName +
                     ", the lone hit's key) from the first table to the last",
                 bestSeconds(kReps, [&] { findFromTheStart(state, byName); }), textFind,
                 "the text find's", 1.25);
    KeyNameList names;
    names.addFile(namesList.path);
    names.addText(std::string(kLoneHitName) + "\n", "the lone hit's name");
    FindQuery part(kLoneHitNamePart);
    part.useNames(&names);
    check(part);
    report.ratio(std::string("find of a part of a name (") + kLoneHitNamePart + ") with " +
                     std::to_string(names.size()) +
                     " names in use, from the first table to the last",
                 bestSeconds(kReps, [&] { findFromTheStart(state, part); }), textFind,
                 "the text find's", 1.25);
}

// Find: the lone hit in the last table and the 10,000 hits of the big table, each against grep
// over the same file; the lone hit found by name; peak memory; the hostile files against the
// large file.
void findFigures(const BenchFile& large, const BenchFile& oneText, const BenchFile& nested,
                 const BenchFile& namesList) {
    const double grepLone = grepSeconds(kLoneHitWord, large.path);
    const double grepMany = grepSeconds(kManyHitsWord, large.path);
    if (grepLone < 0 || grepMany < 0) {
        failed("grep did not find the benchmark's texts");
    }
    report.plain("baseline G, LC_ALL=C grep -c -F -i -a over the large file",
                 milliseconds(grepLone) + " for " + kLoneHitWord + ", " + milliseconds(grepMany) +
                     " for " + kManyHitsWord);
    double lone = 0;
    double all = 0;
    {
        Loaded loaded(large.path);
        const std::size_t last = loaded.state.tables.size() - 1;
        const auto hit = findFromTheStart(loaded.state, kLoneHitWord);
        if (!hit || hit->table != last) {
            failed("the lone hit is not in the last table");
        }
        if (findAllCount(loaded.state, kManyHitsWord) != kManyHits) {
            failed("find all did not find every hit");
        }
        lone = bestSeconds(kReps, [&] { findFromTheStart(loaded.state, kLoneHitWord); });
        all = bestSeconds(kReps, [&] { findAllCount(loaded.state, kManyHitsWord); });
        report.ratio("find from the first table to the lone hit in the last one (the file loaded)",
                     lone, grepLone, "G", 1.5);
        report.ratio("find all of a text with 10,000 hits in the big table", all, grepMany, "G", 3);
        nameFindFigures(loaded.state, *hit, lone, namesList);
    }
    const double zLone = grepSeconds(kLoneHitWord, large.path, true);
    const double zMany = grepSeconds(kManyHitsWord, large.path, true);
    report.plain("for comparison, grep -z (each text a record of its own)",
                 milliseconds(zLone) + " for " + kLoneHitWord + ", " + milliseconds(zMany) +
                     " for " + kManyHitsWord + "; the finds take " + times(lone / zLone) + " and " +
                     times(all / zMany) + " that");
    const ChildFigure withFind = inChild("find-peak", "find:" + large.path);
    const ChildFigure without = inChild("find-peak", "open:" + large.path);
    if (!withFind.ok || !without.ok || withFind.value("lone-hit-found") != 1 ||
        withFind.value("hits") != static_cast<double>(kManyHits)) {
        failed("the peak-memory search failed");
    }
    report.peakRatio(
        "peak memory, open and list the large file, then both finds", withFind.peakBytes,
        without.peakBytes,
        "without the finds (" + megabytes(static_cast<double>(without.peakBytes)) + ")", 1.1);
    for (const BenchFile* f : {&oneText, &nested}) {
        const std::string name = std::filesystem::path(f->path).stem().string();
        Loaded loaded(f->path);
        if (findFromTheStart(loaded.state, kLoneHitWord)) {
            failed("a hostile file holds the lone text");
        }
        const double round =
            bestSeconds(kReps, [&] { findFromTheStart(loaded.state, kLoneHitWord); });
        report.ratio(name + " file: find a text it does not hold, all round", round, lone,
                     "the large file's lone-hit find", 2);
        std::uint64_t hits = 0;
        const double every = bestSeconds(kReps, [&] { hits = findAllCount(loaded.state, "xyz"); });
        report.ratio(
            name + " file: find all of a text in its long one, " + std::to_string(hits) + " hits",
            every, all, "the large file's find all", 2);
    }
}

// A directory of a million tables, read into the sink and listed by the viewer, each against
// reading that same file.
void manyTablesFigures(const BenchFile& file) {
    const double r = bestSeconds(kReps, [&] { readWhole(file.path); });
    report.plain(
        "baseline R of the many-tables file (" + megabytes(static_cast<double>(file.size)) + ")",
        milliseconds(r));
    printReaderWayR("the many-tables file", file.path);
    report.ratio("many-tables file: open and list into the sink", openAndList(file.path), r,
                 "its R", 4);
    report.ratio("viewer: open the many-tables file and list its tables, painted",
                 viewerOpenAndList(kReps, file.path).seconds, r, "its R", 4);
}

// quorvel-dump's csv and jsonl output of every table of the large file, each against its tsv
// output measured beside it; then the same with each row's name from a list of a million names.
void dumpFormatFigures(const BenchFile& large, const BenchFile& names) {
    const double tsv = bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", large.path});
    const std::string baseline = "tsv's " + std::to_string(static_cast<int>(ms(tsv) + 0.5)) + " ms";
    for (const std::string format : {"csv", "jsonl"}) {
        const double seconds =
            bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", "--format=" + format, large.path});
        report.ratio("quorvel-dump --all --format=" + format + " of the large file to /dev/null",
                     seconds, tsv, baseline, 1.3);
    }
    const std::string list = "a list of " + std::to_string(names.bigTableRows) + " names (" +
                             megabytes(static_cast<double>(names.size)) + ")";
    const double named =
        bestProgramSeconds(kReps, {QUORVEL_DUMP, "--names", names.path, "--all", large.path});
    report.ratio("quorvel-dump --names LIST --all of the large file to /dev/null, " + list, named,
                 tsv, "--all's " + std::to_string(static_cast<int>(ms(tsv) + 0.5)) + " ms", 3);
    // The list read alone: the table list is printed as without it.
    const double listOnly =
        bestProgramSeconds(kReps, {QUORVEL_DUMP, "--names", names.path, large.path});
    report.plain(
        "for comparison, quorvel-dump --names LIST FILE (the list read, the table list "
        "printed)",
        milliseconds(listOnly));
    // A font's own letters on ASCII bytes (so that no run of plain ASCII is copied as it is)
    // and on high ones, a byte of two characters among them.
    const std::string table =
        (std::filesystem::path(large.path).parent_path() / "characters.txt").string();
    {
        std::ofstream out(table, std::ios::binary);
        out << "# Cyrillic on Latin look-alikes\n43 = \u0421\n61 = \u0430\n63 = \u0441\n"
               "65 = \u0435\n6F = \u043E\nA6 = \u0442\n9C = U+0438\nE5 = ll\n";
    }
    const double shown =
        bestProgramSeconds(kReps, {QUORVEL_DUMP, "--characters", table, "--all", large.path});
    report.ratio(
        "quorvel-dump --characters TABLE --all of the large file to /dev/null, a table "
        "of ASCII and high bytes",
        shown, tsv, "--all's " + std::to_string(static_cast<int>(ms(tsv) + 0.5)) + " ms", 1.5);
}

// The viewer's grid painted with the names column and without it, the same pages of a table
// whose every row has a name, against each other; for comparison the same with the large file,
// whose rows almost all have no name: the column's lookups and cells without their texts.
void namesPaintFigure(const BenchFile& large, const BenchFile& names, const std::string& dir) {
    const BenchFile named = makeNamedFile(dir);
    const PaintFigure without = viewerPaint(kReps, named.path, "");
    const PaintFigure with = viewerPaint(kReps, named.path, names.path);
    const PaintFigure largeWithout = viewerPaint(kReps, large.path, "");
    const PaintFigure largeWith = viewerPaint(kReps, large.path, names.path);
    if (with.pages == 0 || with.pages != without.pages || largeWith.pages != with.pages ||
        largeWithout.pages != with.pages) {
        failed("the painting figures did not paint");
    }
    const std::string list = "(a list of " + std::to_string(names.bigTableRows) + " names)";
    report.ratio("viewer: " + std::to_string(with.pages) + " pages of a table of " +
                     std::to_string(named.bigTableRows) +
                     " rows, each row named, painted with the names column " + list,
                 with.seconds, without.seconds, "without it, " + milliseconds(without.seconds),
                 1.5);
    report.plain(
        "for comparison, the same pages of the large file's big table (almost no row "
        "named) with the names column " +
            list,
        milliseconds(largeWith.seconds) + ", " + times(largeWith.seconds / largeWithout.seconds) +
            " without it, " + milliseconds(largeWithout.seconds));
}

// quorvel-dump --compare of one file against another, with its status checked: 1 when rows were
// printed, 0 when none were.
ProgramRuns compareRuns(const BenchFile& file, const BenchFile& other, int status) {
    const ProgramRuns runs =
        bestProgramRuns(kReps, {QUORVEL_DUMP, "--compare", file.path, other.path});
    if (runs.status != status) {
        failed("quorvel-dump --compare did not end as expected");
    }
    return runs;
}

// quorvel-dump --all of two files, one after the other: what a comparison is held against.
double dumpBothSeconds(const BenchFile& file, const BenchFile& other) {
    return bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", file.path}) +
           bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", other.path});
}

// A comparison's time against dumping both files with --all, which reads and prints every entry
// once: a hostile pair compared within the same factor costs time linear in its size too.
void compareAgainstDumps(const std::string& name, const BenchFile& file, const BenchFile& other,
                         int status) {
    const double dumpBoth = dumpBothSeconds(file, other);
    report.ratio(name, compareRuns(file, other, status).seconds, dumpBoth,
                 "--all of both, " + std::to_string(static_cast<int>(ms(dumpBoth) + 0.5)) + " ms",
                 2);
}

// quorvel-dump --compare of the large file against a changed copy, against dumping both files
// with --all, and its peak memory against the two files' sizes; then hostile pairs, each against
// dumping its own two files.
void compareFigures(const BenchFile& large, const std::string& dir) {
    const BenchFile changed = makeChangedLargeFile(dir);
    const double dumpBoth = dumpBothSeconds(large, changed);
    const ProgramRuns compared = compareRuns(large, changed, 1);
    report.ratio("quorvel-dump --compare of the large file and a changed copy (" +
                     megabytes(static_cast<double>(changed.size)) + ") to /dev/null",
                 compared.seconds, dumpBoth,
                 "--all of both, " + std::to_string(static_cast<int>(ms(dumpBoth) + 0.5)) + " ms",
                 2);
    const double both = static_cast<double>(large.size + changed.size);
    report.peak("peak memory, quorvel-dump --compare of the large file and its changed copy",
                compared.peakBytes, 2 * both, "2× the two files (" + megabytes(both) + ")");

    compareAgainstDumps("quorvel-dump --compare, 1,000,000 entries of one key and a changed copy",
                        makeEqualKeysFile(dir, false), makeEqualKeysFile(dir, true), 1);
    // Dumping this pair would print the one text once per entry: held against the large pair's
    // time per entry instead.
    const BenchFile oneText = makeOneTextFile(dir);
    const std::uint64_t largeEntries = large.bigTableRows + 99 * 200 + 1000;
    const double plain = compared.seconds * 1e6 / static_cast<double>(largeEntries);
    report.ratio(
        "quorvel-dump --compare, one-text file (every entry at one 8 MB text) and a copy, per "
        "1,000,000 entries",
        compareRuns(oneText, copyOf(oneText, dir + "/one-text-copy.gxt"), 0).seconds * 1e6 /
            static_cast<double>(oneText.bigTableRows),
        plain, "the large pair's " + milliseconds(plain), 2);
    const BenchFile oneName = makeOneNameTablesFile(dir);
    compareAgainstDumps("quorvel-dump --compare, 1,000,000 tables of one name and a copy", oneName,
                        copyOf(oneName, dir + "/one-name-tables-copy.gxt"), 0);
}

// The viewer showing the large file's big table and the hostile files' tables: its time against
// reading the file and finding its texts' ends (R + S), and its peak memory. The large file's
// peak is held against the file alone: the loaded bytes and the reader's 8 bytes an entry, which
// the grid reads, should be all that the table shown costs.
void viewerFigures(const BenchFile& large, const BenchFile& oneText, const BenchFile& nested,
                   double rPlusS) {
    const ViewerFigure shown = viewerOpenAndShow(kReps, large.path);
    report.ratio("viewer: open the large file and show its big table, painted", shown.seconds,
                 rPlusS, "(R + S)", 4);
    for (const BenchFile* f : {&oneText, &nested}) {
        const std::string name = std::filesystem::path(f->path).stem().string();
        const ViewerFigure v = viewerOpenAndShow(kReps, f->path);
        report.ratio("viewer: " + name + " file shown, painted", v.seconds, shown.seconds,
                     "the large file's", 2);
        memoryLine("peak memory, viewer showing the " + name + " file", v.peakBytes, *f);
    }
    report.peakRatio("peak memory, viewer showing the large file", shown.peakBytes, large.size,
                     "the file (" + megabytes(static_cast<double>(large.size)) + ")", 1.5);
}

// The baselines R and S of the large file.
double readAndFindBaseline(const BenchFile& large) {
    const double r = bestSeconds(kReps, [&] { readWhole(large.path); });
    GxtState loaded;
    loaded.fileName = large.path;
    loaded.readGxtFile();
    const double s = bestSeconds(kReps, [&] { memchrTexts(*loaded.loadedBytes); });
    report.plain("baseline R + S of the large file", milliseconds(r + s));
    return r + s;
}

int runViewer(const std::string& dir) {
    const BenchFile large = makeLargeFile(dir);
    viewerFigures(large, makeOneTextFile(dir), makeNestedTextsFile(dir),
                  readAndFindBaseline(large));
    manyTablesFigures(makeManyTablesFile(dir));
    return 0;
}

// A file's bytes, whole.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// quorvel-dump --all of a file into `out`, checked.
void dumpAllTo(const std::string& path, const std::string& out, const std::string& format) {
    if (!runProgramToFile({QUORVEL_DUMP, "--all", "--format=" + format, path}, out)) {
        failed("quorvel-dump --all did not dump a file of the benchmark");
    }
}

// Whether two dumps of --all hold the same rows, line for line; with oneTable, the second's
// table names (its first fields) left out of the comparison, the first's included.
bool sameRows(const std::string& dump, const std::string& other, bool oneTable) {
    if (!oneTable) {
        return dump == other;
    }
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < dump.size() && b < other.size()) {
        a = dump.find('\t', a);
        b = other.find('\t', b);
        const std::size_t aEnd = dump.find('\n', a);
        const std::size_t bEnd = other.find('\n', b);
        if (a == std::string::npos || b == std::string::npos || aEnd == std::string::npos ||
            bEnd == std::string::npos ||
            std::string_view(dump).substr(a, aEnd - a) !=
                std::string_view(other).substr(b, bEnd - b)) {
            return false;
        }
        a = aEnd + 1;
        b = bEnd + 1;
    }
    return a == dump.size() && b == other.size();
}

// The large file's rows in each other layout of the family: opening it, its first table into
// the sink and quorvel-dump --all, each against the hashed large file's figure measured beside
// it, per byte of the file (16-bit texts take twice the bytes of 8-bit ones).
void layoutFigures(const BenchFile& large, const std::string& dir) {
    const double open = openAndList(large.path);
    const double table = bigTableIntoSink(large.path);
    const double dump = bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", large.path});
    const std::string size = megabytes(static_cast<double>(large.size));
    report.plain("baselines: the hashed file (the large file, " + size +
                     "): open and list; its big table into the sink; quorvel-dump --all",
                 milliseconds(open) + "; " + milliseconds(table) + "; " + milliseconds(dump));
    const std::string hashedDump = dir + "/large-hashed.tsv";
    dumpAllTo(large.path, hashedDump, "tsv");
    const std::string hashedRows = fileBytes(hashedDump);
    for (const Layout layout : {Layout::Wide, Layout::Named, Layout::Bare, Layout::Lettered}) {
        const std::string name(layoutName(layout));
        const BenchFile file = makeLargeFileAs(dir, layout);
        {  // The same rows, read as the layout they were written in.
            Loaded loaded(file.path);
            NullSink sink;
            loaded.state.readEntries(0, sink);
            if (loaded.state.layout() != layout || sink.rows != file.bigTableRows) {
                failed("a layout's file does not read as its layout");
            }
        }
        const std::string layoutDump = dir + "/large-" + name + ".tsv";
        dumpAllTo(file.path, layoutDump, "tsv");
        const bool oneTable = layout == Layout::Bare || layout == Layout::Lettered;
        if (!sameRows(hashedRows, fileBytes(layoutDump), oneTable)) {
            failed("a layout's file does not dump the large file's rows");
        }
        std::filesystem::remove(layoutDump);
        // The hashed file's figure for as many bytes as this file has.
        const double scale = static_cast<double>(file.size) / static_cast<double>(large.size);
        const auto perByte = [&](double hashed) {
            return "the hashed file's per byte (" + milliseconds(hashed) + " for " + size + ")";
        };
        const std::string what = name + " file (" + megabytes(static_cast<double>(file.size)) +
                                 ", " + std::to_string(file.bigTableRows) + " rows in " +
                                 (oneTable ? "its one table" : "its big table") + ")";
        report.ratio(what + ": open and list its tables", openAndList(file.path), open * scale,
                     perByte(open), 1.25);
        report.ratio(what + ": " + (oneTable ? "its table" : "its big table") + " into the sink",
                     bigTableIntoSink(file.path), table * scale, perByte(table), 1.25);
        report.ratio(what + ": quorvel-dump --all to /dev/null",
                     bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", file.path}), dump * scale,
                     perByte(dump), 1.25);
    }
    std::filesystem::remove(hashedDump);
}

// quorvel-build of a source in each format into a file of the hashed layout; the tsv build
// against quorvel-dump --all of the file it built (at most 2×), the csv and jsonl builds beside
// it. `sources` maps each format to its source; every format's build must give the same bytes.
void buildFigures(const std::string& what, const std::vector<std::string>& sources,
                  const std::string& dir) {
    static constexpr const char* kFormats[] = {"tsv", "csv", "jsonl"};
    double seconds[3] = {};
    std::string built;
    for (int f = 0; f < 3; ++f) {
        const std::string out =
            dir + "/built-" + std::filesystem::path(sources[f]).filename().string() + ".gxt";
        seconds[f] = bestProgramSeconds(kReps, {QUORVEL_BUILD_TOOL, "-o", out, sources[f]});
        if (seconds[f] < 0) {
            failed("quorvel-build refused a source of the benchmark");
        }
        if (f == 0) {
            built = out;
        } else if (fileBytes(out) != fileBytes(built)) {
            failed("quorvel-build built other bytes from another format of the same rows");
        }
    }
    const double dump = bestProgramSeconds(kReps, {QUORVEL_DUMP, "--all", built});
    const std::uint64_t sourceBytes = std::filesystem::file_size(sources[0]);
    report.ratio("quorvel-build of " + what + " from tsv (" +
                     megabytes(static_cast<double>(sourceBytes)) + ")",
                 seconds[0], dump, "quorvel-dump --all of the result, " + milliseconds(dump), 2);
    for (int f = 1; f < 3; ++f) {
        report.plain("for comparison, quorvel-build of " + what + " from " + kFormats[f] + " (" +
                         megabytes(static_cast<double>(std::filesystem::file_size(sources[f]))) +
                         ")",
                     milliseconds(seconds[f]) + ", " + times(seconds[f] / seconds[0]) +
                         " the build from tsv, " + times(seconds[f] / dump) +
                         " quorvel-dump --all of the result");
    }
}

// The builder: the large file's rows (with the keys that repeat in a table moved, which the
// builder refuses), from the dump's own output of them in each format; and a source of a
// million short rows whose tables are spread over the whole source.
void builderFigures(const std::string& dir) {
    std::uint64_t moved = 0;
    const BenchFile rows = makeLargeFileOfDifferentKeys(dir, moved);
    std::vector<std::string> sources;
    for (const std::string format : {"tsv", "csv", "jsonl"}) {
        sources.push_back(dir + "/large-rows." + format);
        dumpAllTo(rows.path, sources.back(), format);
    }
    const std::string tsv = fileBytes(sources[0]);
    const std::string count = std::to_string(std::count(tsv.begin(), tsv.end(), '\n'));
    report.plain("the builder's sources: the large file's rows, as quorvel-dump --all prints them",
                 count + " rows; the " + std::to_string(moved) +
                     " keys that repeat in their table moved to the next free key");
    buildFigures("the large file's rows (" + count + ")", sources, dir);
    sources.clear();
    for (const std::string format : {"tsv", "csv", "jsonl"}) {
        sources.push_back(makeMillionRowSource(dir, format).path);
    }
    buildFigures(
        "1,000,000 rows of 1 to 3 words, 1,000 tables spread over the source in random order",
        sources, dir);
}

int run(const std::string& dir) {
    std::printf("Quorvel benchmark: best of %d runs per figure; baselines measured in this run.\n",
                kReps);
    const BenchFile large = makeLargeFile(dir);
    const BenchFile oneText = makeOneTextFile(dir);
    const BenchFile nested = makeNestedTextsFile(dir);
    const BenchFile manyTables = makeManyTablesFile(dir);
    report.plain("files", "large " + megabytes(static_cast<double>(large.size)) + " (" +
                              std::to_string(large.bigTableRows) + " rows in its big table), " +
                              "one-text " + megabytes(static_cast<double>(oneText.size)) +
                              ", nested-texts " + megabytes(static_cast<double>(nested.size)) +
                              ", many-tables " + megabytes(static_cast<double>(manyTables.size)));

    // Baselines.
    const double r = bestSeconds(kReps, [&] { readWhole(large.path); });
    GxtState loaded;
    loaded.fileName = large.path;
    loaded.readGxtFile();
    std::uint64_t textBytes = 0;
    const double s = bestSeconds(kReps, [&] { textBytes = memchrTexts(*loaded.loadedBytes); });
    loaded.loadedBytes.reset();
    report.plain("baseline R, the large file read into memory", milliseconds(r));
    report.plain("baseline S, memchr for each big-table text's end (" +
                     megabytes(static_cast<double>(textBytes)) + " of text)",
                 milliseconds(s));
    report.plain("baseline R + S", milliseconds(r + s));
    printReaderWayR("the large file", large.path);

    // The reader.
    const double list = openAndList(large.path);
    report.ratio("open the large file and list its tables", list, r, "R", 1.5);
    const double sink = bigTableIntoSink(large.path);
    report.ratio("the big table (1,000,000 rows) into a sink that keeps nothing", sink, s, "S",
                 1.5);
    for (const BenchFile* f : {&oneText, &nested}) {
        const std::string name = std::filesystem::path(f->path).stem().string();
        report.ratio(name + " file: open and list", openAndList(f->path), list, "the large file's",
                     2);
        report.ratio(name + " file: its table into the sink", bigTableIntoSink(f->path), sink,
                     "the large file's", 2);
    }
    for (const BenchFile* f : {&large, &oneText, &nested}) {
        const std::string name = std::filesystem::path(f->path).stem().string();
        memoryLine("peak memory, " + name + " file read into the sink", sinkPeak(f->path), *f);
    }

    viewerFigures(large, oneText, nested, r + s);
    manyTablesFigures(manyTables);
    const BenchFile names = makeNamesList(dir);
    findFigures(large, oneText, nested, names);
    namesPaintFigure(large, names, dir);
    const ScrollFigure scroll = viewerScroll(large.path);
    // Smooth at any depth: a page deep in the table costs what the first one does.
    report.ratio("viewer: scroll " + std::to_string(large.bigTableRows) + " rows top to bottom, " +
                     std::to_string(scroll.pages) + " pages painted",
                 scroll.seconds, scroll.firstPageSeconds * static_cast<double>(scroll.pages),
                 "painting the first page as often", 1.5);

    // The dump tool.
    const double minimal = bestProgramSeconds(kReps, {QUORVEL_MINIMAL_DUMP, large.path, "0"});
    const double dump = bestProgramSeconds(kReps, {QUORVEL_DUMP, large.path, "0"});
    report.ratio("quorvel-dump of the big table to /dev/null", dump, minimal,
                 "a minimal dump's " + std::to_string(static_cast<int>(ms(minimal) + 0.5)) + " ms",
                 1.2);
    const double minimalHuge =
        bestProgramSeconds(kReps, {QUORVEL_MINIMAL_DUMP, large.path, "0", "huge"});
    report.plain("for comparison, the minimal dump with its buffers taken as the reader takes them",
                 milliseconds(minimalHuge));
    dumpFormatFigures(large, names);
    compareFigures(large, dir);
    layoutFigures(large, dir);
    builderFigures(dir);
    return 0;
}

int runLayouts(const std::string& dir) {
    layoutFigures(makeLargeFile(dir), dir);
    builderFigures(dir);
    return 0;
}

int runCompare(const std::string& dir) {
    compareFigures(makeLargeFile(dir), dir);
    return 0;
}

int runFind(const std::string& dir) {
    findFigures(makeLargeFile(dir), makeOneTextFile(dir), makeNestedTextsFile(dir),
                makeNamesList(dir));
    return 0;
}

int runDumpFormats(const std::string& dir) {
    dumpFormatFigures(makeLargeFile(dir), makeNamesList(dir));
    return 0;
}

int runNames(const std::string& dir) {
    const BenchFile large = makeLargeFile(dir);
    const BenchFile names = makeNamesList(dir);
    {
        Loaded loaded(large.path);
        const auto hit = findFromTheStart(loaded.state, kLoneHitWord);
        if (!hit) {
            failed("the lone hit is not found");
        }
        const double lone =
            bestSeconds(kReps, [&] { findFromTheStart(loaded.state, kLoneHitWord); });
        report.plain("the text find from the first table to the lone hit in the last one",
                     milliseconds(lone));
        nameFindFigures(loaded.state, *hit, lone, names);
    }
    namesPaintFigure(large, names, dir);
    dumpFormatFigures(large, names);
    return 0;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc == 4 && std::string(argv[1]) == "--figure") {
        const std::string figure = argv[2];
        if (figure == "sink") {
            return quorvel::bench::sinkPeakChild(argv[3]);
        }
        if (figure == "find-peak") {
            const std::string arg = argv[3];
            const auto colon = arg.find(':');
            return quorvel::bench::findPeakChild(arg.substr(0, colon), arg.substr(colon + 1));
        }
        if (figure == "viewer-show") {
            return quorvel::bench::viewerShowChild(argv[3]);
        }
        if (figure == "viewer-list") {
            return quorvel::bench::viewerListChild(argv[3]);
        }
        if (figure == "viewer-steps") {
            return quorvel::bench::viewerStepsChild(argv[3]);
        }
        if (figure == "viewer-scroll") {
            return quorvel::bench::viewerScrollChild(argv[3]);
        }
        if (figure == "viewer-paint") {
            return quorvel::bench::viewerPaintChild(argv[3]);
        }
        if (figure == "program-peak") {
            return quorvel::bench::programPeakChild(argv[3]);
        }
        return 64;
    }
    // --large-file DIR: only makes the large file in DIR and prints its path (bench/wine.sh
    // measures the Windows programs on it).
    if (argc == 3 && std::string(argv[1]) == "--large-file") {
        fs::create_directories(argv[2]);
        const quorvel::bench::BenchFile large = quorvel::bench::makeLargeFile(argv[2]);
        std::printf("%s\n", large.path.c_str());
        return 0;
    }
    // --dump-formats [DIR]: only the dump format figures, on the large file; --find [DIR]: only
    // the find figures.
    const bool onlyDumpFormats = argc > 1 && std::string(argv[1]) == "--dump-formats";
    const bool onlyFind = argc > 1 && std::string(argv[1]) == "--find";
    const bool onlyCompare = argc > 1 && std::string(argv[1]) == "--compare";
    const bool onlyNames = argc > 1 && std::string(argv[1]) == "--names";
    const bool onlyViewer = argc > 1 && std::string(argv[1]) == "--viewer";
    const bool onlyLayouts = argc > 1 && std::string(argv[1]) == "--layouts";
    if (onlyDumpFormats || onlyFind || onlyCompare || onlyNames || onlyViewer || onlyLayouts) {
        --argc;
        ++argv;
    }
    std::string dir;
    bool temporary = false;
    if (argc > 1) {
        dir = argv[1];
        fs::create_directories(dir);
    } else {
        std::string tmpl = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = tmpl;
        temporary = true;
    }
    const int status = onlyDumpFormats ? quorvel::bench::runDumpFormats(dir)
                       : onlyFind      ? quorvel::bench::runFind(dir)
                       : onlyCompare   ? quorvel::bench::runCompare(dir)
                       : onlyNames     ? quorvel::bench::runNames(dir)
                       : onlyViewer    ? quorvel::bench::runViewer(dir)
                       : onlyLayouts   ? quorvel::bench::runLayouts(dir)
                                       : quorvel::bench::run(dir);
    if (status == 0) {
        quorvel::bench::report.printTable();
    }
    if (temporary) {
        fs::remove_all(dir);
    }
    return status;
}
