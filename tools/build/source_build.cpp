/*
 * Collects a source's rows into sorted tables and plans each table's offset, without writing a
 * byte. Rows go one at a time from the reader to the collector, and reading, collecting and
 * planning all report to the same Problems.
 */
#include "source_build.h"

#include "source_reader.h"
#include "table_collector.h"

namespace quorvel::build {

std::optional<BuiltFile> buildFromSource(std::string_view source, const BuildSettings& settings,
                                         const CharacterWriter& characters, Problems& problems) {
    TableCollector collector(settings.layout, characters, problems);
    readSource(settings.format, source, problems,
               [&collector](const SourceRow& row) { collector.add(row); });
    BuiltFile file;
    file.tables = collector.finish();
    const std::vector<BlockSize> sizes = blockSizes(file.tables);
    BlockPlan plan = planBlocks(settings.layout, sizes);
    if (plan.unreachable) {
        const BuiltTable& table = file.tables[*plan.unreachable];
        problems.refuse(table.firstLine, "table " + quoted(table.shownName) +
                                             " would start beyond the 4 GiB that a u32 "
                                             "offset reaches");
    }
    // Asked only after all three steps, so a refusal from reading, collecting or planning alike
    // withholds the file.
    if (problems.refused()) {
        return std::nullopt;
    }
    file.offsets = std::move(plan.offsets);
    return file;
}

}  // namespace quorvel::build
