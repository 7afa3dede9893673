// Composes GXT bytes from named parts, so that a fixture reads like the layout it exercises:
//
//     GxtBuilder b;
//     b.header(24).dirRecord("MAIN", 36).dirRecord("EXTRA", 80);
//     b.keyBlockTagged({{0, 1}, {6, 2}}).textArea({"Hello", "World"});
//
// and the other layouts of the family from parts of their own:
//
//     b.wideHeader(12).dirRecord("MAIN", 24).keyBlockTagged({{0, 1}}).wideTextArea({u"Hi"});
//     b.namedHeader(12).dirRecord("MAIN", 20).namedKeyBlock({{0, "HELLO"}}).textData({u"Hi"});
//     b.namedKeyBlock({{0, "HELLO"}}).textData({u"Hi"});                  // a bare file
//     b.letteredHeader('E').namedKeyBlock({{0, "HELLO"}}).textData({u"Hi"});
//
// Also builds whole well-formed files from a list of tables (makeGxt, and makeWideGxt,
// makeNamedGxt, makeBareGxt, makeLetteredGxt). Used by the tests, the benchmark, the fuzz corpus
// and the sample generator.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::testing {

struct KeyRecord {
    std::uint32_t textOffset;
    std::uint32_t key;
};

// A key record of the layouts that key entries by names.
struct NamedRecord {
    std::uint32_t textOffset;
    std::string name;  // up to 8 bytes are written, padded with zeros
};

// 16-bit texts as the files hold them: UTF-16LE code units, each text ended by a zero unit.
inline std::size_t unitBytes(const std::u16string& text) {
    return 2 * (text.size() + 1);
}

class GxtBuilder {
public:
    std::vector<unsigned char> bytes;

    std::size_t size() const { return bytes.size(); }

    GxtBuilder& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
        return *this;
    }
    GxtBuilder& raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    GxtBuilder& zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    GxtBuilder& fill(std::size_t n, unsigned char c) {
        bytes.insert(bytes.end(), n, c);
        return *this;
    }
    GxtBuilder& u16(std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    // UTF-16LE code units, without a zero unit.
    GxtBuilder& units(const std::u16string& text) {
        for (const char16_t u : text) {
            u16(static_cast<std::uint16_t>(u));
        }
        return *this;
    }
    // Overwrites the u32 at pos (which must already exist).
    GxtBuilder& patchU32(std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.at(pos + i) = static_cast<unsigned char>(v >> (8 * i));
        }
        return *this;
    }

    // The 12-byte header: 8 bytes nobody looks at, then the directory size S.
    GxtBuilder& header(std::uint32_t directorySize) {
        return raw("TABL").u32(0).u32(directorySize);
    }
    // One 12-byte directory record: the name padded with zeros to 8 bytes (an 8-byte name has no
    // zero), then the table's offset.
    GxtBuilder& dirRecord(std::string_view name, std::uint32_t offset) {
        std::string field(name.substr(0, 8));
        field.resize(8, '\0');
        return raw(field).u32(offset);
    }
    // A table block's start and key block. The tagged form: the tag "TKEY", then K. The untagged
    // form: 12 bytes (`lead`) whose first four are not the tag, then K. keyBlockSize defaults to 8
    // per record.
    GxtBuilder& keyBlockTagged(const std::vector<KeyRecord>& records,
                               std::int64_t keyBlockSize = -1) {
        raw("TKEY");
        return keys(records, keyBlockSize);
    }
    GxtBuilder& keyBlockUntagged(const std::vector<KeyRecord>& records,
                                 std::int64_t keyBlockSize = -1, std::string_view lead = "MAIN") {
        std::string field(lead.substr(0, 12));
        field.resize(12, '\0');
        raw(field);
        return keys(records, keyBlockSize);
    }
    // The 8 bytes behind the key records, then each text with its zero byte.
    GxtBuilder& textArea(const std::vector<std::string>& texts) {
        raw("TDAT").u32(0);
        for (const auto& t : texts) {
            raw(t).zeros(1);
        }
        return *this;
    }

    // The wide layout's 12-byte header: u16 4, u16 16, "TABL", then the directory size S.
    GxtBuilder& wideHeader(std::uint32_t directorySize) {
        return u16(4).u16(16).raw("TABL").u32(directorySize);
    }
    // The 8 bytes behind the key records, then each 16-bit text with its zero unit.
    GxtBuilder& wideTextArea(const std::vector<std::u16string>& texts) {
        raw("TDAT").u32(0);
        for (const auto& t : texts) {
            units(t).u16(0);
        }
        return *this;
    }

    // The named layout's 8-byte header: "TABL", then the directory size S; the directory
    // records (dirRecord) follow from byte 8.
    GxtBuilder& namedHeader(std::uint32_t directorySize) { return raw("TABL").u32(directorySize); }
    // The lettered layout's 6 bytes before its key block: "GBL", the language letter, u16 100.
    GxtBuilder& letteredHeader(char letter) {
        return raw("GBL").raw(std::string_view(&letter, 1)).u16(100);
    }
    // A named table block's start and key block: with a tableName, that 8-byte name first; then
    // "TKEY", K (12 per record unless given), the records and whatever K counts beyond them.
    GxtBuilder& namedKeyBlock(const std::vector<NamedRecord>& records,
                              std::int64_t keyBlockSize = -1,
                              const std::string* tableName = nullptr) {
        if (tableName != nullptr) {
            nameField(*tableName);
        }
        raw("TKEY").u32(keyBlockSize < 0 ? static_cast<std::uint32_t>(12 * records.size())
                                         : static_cast<std::uint32_t>(keyBlockSize));
        for (const auto& r : records) {
            u32(r.textOffset);
            nameField(r.name);
        }
        if (keyBlockSize > static_cast<std::int64_t>(12 * records.size())) {
            zeros(static_cast<std::size_t>(keyBlockSize) - 12 * records.size());
        }
        return *this;
    }
    // "TDAT", the texts' size (their bytes unless given), then each 16-bit text with its zero
    // unit.
    GxtBuilder& textData(const std::vector<std::u16string>& texts, std::int64_t size = -1) {
        std::size_t total = 0;
        for (const auto& t : texts) {
            total += unitBytes(t);
        }
        raw("TDAT").u32(size < 0 ? static_cast<std::uint32_t>(total)
                                 : static_cast<std::uint32_t>(size));
        for (const auto& t : texts) {
            units(t).u16(0);
        }
        return *this;
    }

    void writeTo(const std::string& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
    }

private:
    GxtBuilder& nameField(std::string_view name) {
        std::string field(name.substr(0, 8));
        field.resize(8, '\0');
        return raw(field);
    }
    GxtBuilder& keys(const std::vector<KeyRecord>& records, std::int64_t keyBlockSize) {
        u32(keyBlockSize < 0 ? static_cast<std::uint32_t>(8 * records.size())
                             : static_cast<std::uint32_t>(keyBlockSize));
        for (const auto& r : records) {
            u32(r.textOffset).u32(r.key);
        }
        // Whatever K counts beyond the records is part of the block too.
        if (keyBlockSize > static_cast<std::int64_t>(8 * records.size())) {
            zeros(static_cast<std::size_t>(keyBlockSize) - 8 * records.size());
        }
        return *this;
    }
};

// One table of a well-formed file: its entries in key-record order.
struct TableSpec {
    std::string name;
    std::vector<std::pair<std::uint32_t, std::string>> entries;  // key, text
    bool tagged = true;  // the tagged block form, else the untagged one
};

// A well-formed file: header, directory, then each table's block with its texts stored in
// entry order (each entry its own text).
inline std::vector<unsigned char> makeGxt(const std::vector<TableSpec>& tables) {
    GxtBuilder b;
    const auto directorySize = static_cast<std::uint32_t>(12 * tables.size());
    b.header(directorySize);
    const std::size_t directoryStart = b.size();
    for (const auto& t : tables) {
        b.dirRecord(t.name, 0);
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& t = tables[i];
        b.patchU32(directoryStart + 12 * i + 8, static_cast<std::uint32_t>(b.size()));
        std::vector<KeyRecord> records;
        std::vector<std::string> texts;
        std::uint32_t offset = 0;
        for (const auto& [key, text] : t.entries) {
            records.push_back({offset, key});
            texts.push_back(text);
            offset += static_cast<std::uint32_t>(text.size() + 1);
        }
        if (t.tagged) {
            b.keyBlockTagged(records);
        } else {
            b.keyBlockUntagged(records);
        }
        b.textArea(texts);
    }
    return b.bytes;
}

// One table of a well-formed file of another layout: its entries in key-record order.
struct WideTableSpec {
    std::string name;
    std::vector<std::pair<std::uint32_t, std::u16string>> entries;  // key, text
};
struct NamedTableSpec {
    std::string name;
    std::vector<std::pair<std::string, std::u16string>> entries;  // name, text
    bool nameBeforeTag = false;  // the block starts with the table's name, then "TKEY"
};

// A well-formed file of the wide layout, laid out as makeGxt lays out its tables.
inline std::vector<unsigned char> makeWideGxt(const std::vector<WideTableSpec>& tables) {
    GxtBuilder b;
    b.wideHeader(static_cast<std::uint32_t>(12 * tables.size()));
    const std::size_t directoryStart = b.size();
    for (const auto& t : tables) {
        b.dirRecord(t.name, 0);
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        b.patchU32(directoryStart + 12 * i + 8, static_cast<std::uint32_t>(b.size()));
        std::vector<KeyRecord> records;
        std::vector<std::u16string> texts;
        std::uint32_t offset = 0;
        for (const auto& [key, text] : tables[i].entries) {
            records.push_back({offset, key});
            texts.push_back(text);
            offset += static_cast<std::uint32_t>(unitBytes(text));
        }
        b.keyBlockTagged(records).wideTextArea(texts);
    }
    return b.bytes;
}

// One named block with its texts stored in entry order (each entry its own text).
inline void namedBlock(GxtBuilder& b, const NamedTableSpec& table) {
    std::vector<NamedRecord> records;
    std::vector<std::u16string> texts;
    std::uint32_t offset = 0;
    for (const auto& [name, text] : table.entries) {
        records.push_back({offset, name});
        texts.push_back(text);
        offset += static_cast<std::uint32_t>(unitBytes(text));
    }
    b.namedKeyBlock(records, -1, table.nameBeforeTag ? &table.name : nullptr).textData(texts);
}

// A well-formed file of the named layout: header, directory, then each table's block.
inline std::vector<unsigned char> makeNamedGxt(const std::vector<NamedTableSpec>& tables) {
    GxtBuilder b;
    b.namedHeader(static_cast<std::uint32_t>(12 * tables.size()));
    const std::size_t directoryStart = b.size();
    for (const auto& t : tables) {
        b.dirRecord(t.name, 0);
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        b.patchU32(directoryStart + 12 * i + 8, static_cast<std::uint32_t>(b.size()));
        namedBlock(b, tables[i]);
    }
    return b.bytes;
}

// Well-formed files of the bare and the lettered layout: their one table's block.
inline std::vector<unsigned char> makeBareGxt(
    const std::vector<std::pair<std::string, std::u16string>>& entries) {
    GxtBuilder b;
    namedBlock(b, {"MAIN", entries});
    return b.bytes;
}
inline std::vector<unsigned char> makeLetteredGxt(
    char letter, const std::vector<std::pair<std::string, std::u16string>>& entries) {
    GxtBuilder b;
    b.letteredHeader(letter);
    namedBlock(b, {"MAIN", entries});
    return b.bytes;
}

}  // namespace quorvel::testing
