// Fuzz target of quorvel-build's source readers: each input is read as a tsv, a csv and a jsonl
// source, built as a hashed file (through the standard characters and through a table whose
// bytes show several characters) and as a named one. Every input must end in a built file or a
// refusal, never both, never neither; a built hashed file must read back through the reader as
// the tables and rows it was built from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/characters.h"
#include "quorvel/gxt.h"
#include "source_build.h"

namespace {

using namespace quorvel::build;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// What the reader shows of a built file: each table's name and rows.
class Collected final : public quorvel::ReaderOutput {
public:
    std::vector<std::string> names;
    std::vector<std::pair<std::uint32_t, std::string>> rows;
    bool message = false;

    void clearTableList() override { names.clear(); }
    void appendTableName(std::string_view name) override { names.emplace_back(name); }
    void appendRow(const quorvel::TableRow& row) override {
        rows.emplace_back(row.entry.key, std::string(row.text));
    }
    void showMessage(std::string_view) override { message = true; }
};

// The built hashed file read back: its tables in order, each entry's key and its text's bytes.
void checkReadBack(const BuiltFile& file, const std::string& bytes,
                   const quorvel::Characters& characters) {
    quorvel::GxtState state;
    auto loaded = std::make_shared<quorvel::ByteBuffer>(bytes.size());
    std::memcpy(loaded->data(), bytes.data(), bytes.size());
    state.loadedBytes = loaded;
    state.useCharacters(characters);
    Collected directory;
    state.readDirectory(directory);
    if (directory.message || directory.names.size() != file.tables.size()) {
        fail("the built file's directory does not read back");
    }
    for (std::size_t t = 0; t < file.tables.size(); ++t) {
        const BuiltTable& table = file.tables[t];
        if (directory.names[t] != characters.toUtf8(table.name)) {
            fail("a table name does not read back");
        }
        Collected rows;
        state.readEntries(static_cast<std::int64_t>(t), rows);
        if (rows.message || rows.rows.size() != table.entries.size()) {
            fail("a table does not read back");
        }
        for (std::size_t e = 0; e < table.entries.size(); ++e) {
            const BuiltEntry& entry = table.entries[e];
            const char* text = table.texts.data() + entry.textOffset;
            if (rows.rows[e].first != entry.key || rows.rows[e].second != text) {
                fail("an entry does not read back");
            }
        }
    }
}

// all: every problem reported (--check), or up to the first refusal.
void buildOnce(std::string_view source, const BuildSettings& settings,
               const quorvel::Characters& characters, bool all) {
    const CharacterWriter writer(characters);
    std::size_t lastLine = 0;
    Problems problems(all, [&lastLine](const Problem& p) {
        if (p.text.empty()) {
            fail("a problem without its text");
        }
        if (p.line < lastLine) {
            fail("problems out of the order of their lines");
        }
        lastLine = p.line;
    });
    const auto file = buildFromSource(source, settings, writer, problems);
    if (file.has_value() == problems.refused()) {
        fail("neither a file nor a refusal, or both");
    }
    if (!file) {
        return;
    }
    StringSink sink;
    writeBuiltFile(settings, *file, sink);
    if (settings.layout == Layout::Hashed) {
        checkReadBack(*file, sink.bytes(), characters);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const quorvel::Characters several =
        quorvel::Characters::fromText("41 = ab\n42 = bcd\n63 = U+00E9\n", "several");
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    for (const SourceFormat format :
         {SourceFormat::Tsv, SourceFormat::Csv, SourceFormat::Jsonl, SourceFormat::Source}) {
        buildOnce(source, {format, Layout::Hashed, 'E'}, quorvel::Characters::standard(), true);
        buildOnce(source, {format, Layout::Hashed, 'E'}, several, false);
        buildOnce(source, {format, Layout::Named, 'E'}, quorvel::Characters::standard(), true);
    }
    return 0;
}
