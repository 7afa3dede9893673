// Reading a source, the text quorvel-dump --all prints: rows of a table name, a key and a text,
// in tsv, csv (with the dump's header row) or jsonl. Each row is handed on as soon as it is
// read; a line that cannot be read is a refusal at that line, and reading goes on with the next,
// so that --check sees every problem. Cost is linear in the source's size whatever it holds.
#pragma once

#include <functional>
#include <string_view>

#include "build_model.h"

namespace quorvel::build {

// A sink reads the row while it is called and keeps nothing of it: a reader may reuse the row's
// strings, and their room, for the next.
using RowSink = std::function<void(const SourceRow& row)>;

void readTsv(std::string_view source, Problems& problems, const RowSink& sink);
void readCsv(std::string_view source, Problems& problems, const RowSink& sink);
void readJsonl(std::string_view source, Problems& problems, const RowSink& sink);
// The translators' source text, as quorvel-dump --format=source prints it: a label without a
// table is MAIN's.
void readSourceText(std::string_view source, Problems& problems, const RowSink& sink);

void readSource(SourceFormat format, std::string_view source, Problems& problems,
                const RowSink& sink);

}  // namespace quorvel::build
