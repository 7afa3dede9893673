// A source to a file's tables in one call: read, collect, order and place them. What the
// program, its tests and the fuzz target share.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "build_model.h"
#include "layout_writer.h"
#include "text_encoding.h"

namespace quorvel::build {

struct BuildSettings {
    SourceFormat format = SourceFormat::Tsv;
    Layout layout = Layout::Hashed;
    char letter = 'E';
};

struct BuiltFile {
    std::vector<BuiltTable> tables;
    std::vector<std::uint32_t> offsets;
};

// The file's tables and their places, or nothing when a rule refused the source; every problem
// is in `problems`, warnings too.
std::optional<BuiltFile> buildFromSource(std::string_view source, const BuildSettings& settings,
                                         const CharacterWriter& characters, Problems& problems);

inline void writeBuiltFile(const BuildSettings& settings, const BuiltFile& file, ByteSink& sink) {
    writeLayout(settings.layout, settings.letter, file.tables, file.offsets, sink);
}

}  // namespace quorvel::build
