#include "bench_data.h"

#include <random>

#include "gxt_builder.h"

namespace quorvel::bench {

using testing::GxtBuilder;
using testing::KeyRecord;
using testing::makeGxt;
using testing::TableSpec;

namespace {

constexpr std::uint32_t kBigRows = 1'000'000;

std::string randomText(std::mt19937& rng) {
    std::string text;
    const int words = 1 + static_cast<int>(rng() % 14);
    for (int w = 0; w < words; ++w) {
        if (w > 0) {
            text.push_back(' ');
        }
        const int letters = 2 + static_cast<int>(rng() % 8);
        for (int l = 0; l < letters; ++l) {
            const std::uint32_t r = rng();
            // About one letter in 25 is a byte above 0x7F.
            text.push_back(r % 25 == 0 ? static_cast<char>(0x80 + (r >> 8) % 0x80)
                                       : static_cast<char>('a' + (r >> 8) % 26));
        }
    }
    return text;
}

BenchFile finish(const std::string& path, const GxtBuilder& b, std::uint64_t rows) {
    b.writeTo(path);
    return {path, b.size(), rows};
}

// A file with one table whose key records carry these text offsets over one long text.
BenchFile oneLongText(const std::string& path, std::uint32_t (*offset)(std::uint32_t e)) {
    constexpr std::size_t kTextBytes = 8u << 20;
    std::mt19937 rng(7);
    GxtBuilder b;
    b.header(12).dirRecord("MAIN", 24);
    std::vector<KeyRecord> records;
    records.reserve(kBigRows);
    for (std::uint32_t e = 0; e < kBigRows; ++e) {
        records.push_back({offset(e), static_cast<std::uint32_t>(rng())});
    }
    b.keyBlockTagged(records).raw("TDAT").u32(0);
    b.bytes.reserve(b.size() + kTextBytes + 1);
    for (std::size_t i = 0; i < kTextBytes; ++i) {
        b.bytes.push_back(static_cast<unsigned char>('a' + i % 26));
    }
    b.zeros(1);
    return finish(path, b, kBigRows);
}

}  // namespace

BenchFile makeLargeFile(const std::string& dir) {
    std::mt19937 rng(20081216);
    std::vector<TableSpec> tables(100);
    tables[0].name = "MAIN";
    tables[0].entries.reserve(kBigRows);
    for (std::uint32_t e = 0; e < kBigRows; ++e) {
        tables[0].entries.emplace_back(static_cast<std::uint32_t>(rng()), randomText(rng));
        if (e % (kBigRows / kManyHits) == kBigRows / kManyHits / 2) {
            tables[0].entries.back().second.append(" ").append(kManyHitsWord);
        }
    }
    for (int t = 1; t < 100; ++t) {
        tables[t].name = std::to_string(t);
        tables[t].name.insert(0, 1, 'T');
        tables[t].tagged = t % 2 == 0;
        for (int e = 0; e < 200; ++e) {
            tables[t].entries.emplace_back(static_cast<std::uint32_t>(rng()), randomText(rng));
        }
    }
    tables[99].entries[150].second.append(" ").append(kLoneHitWord);
    GxtBuilder b;
    b.bytes = makeGxt(tables);
    return finish(dir + "/large.gxt", b, kBigRows);
}

BenchFile makeManyTablesFile(const std::string& dir) {
    constexpr std::uint32_t kTables = 1'000'000;
    std::mt19937 rng(12);
    GxtBuilder b;
    b.header(12 * kTables);
    const std::uint32_t block = 12 + 12 * kTables;
    b.bytes.reserve(block + 64);
    std::string name(8, ' ');
    for (std::uint32_t t = 0; t < kTables; ++t) {
        // Names of 1 to 8 capital letters, as real directories have.
        name.resize(1 + rng() % 8);
        for (char& c : name) {
            c = static_cast<char>('A' + rng() % 26);
        }
        b.dirRecord(name, block);
    }
    b.keyBlockTagged({{0, 1}}).textArea({"Hello"});
    return finish(dir + "/many-tables.gxt", b, 1);
}

BenchFile makeOneTextFile(const std::string& dir) {
    return oneLongText(dir + "/one-text.gxt", [](std::uint32_t) { return 0u; });
}

BenchFile makeNestedTextsFile(const std::string& dir) {
    return oneLongText(dir + "/nested-texts.gxt", [](std::uint32_t e) { return e; });
}

}  // namespace quorvel::bench
