// quorvel-dump's modes on one file (its table names, one table's rows, every table's, --find's
// hits) and --hash, which reads no file. Each returns the run's exit status.
#pragma once

#include <quorvel/row_formats.h>
#include "arguments.h"
#include "quorvel/gxt.h"
#include "quorvel/key_names.h"

namespace quorvel::dump {

// FILE in options.mode (Names, Table, All or Find). keyNames: the names lists that add a name
// column, or none; characters: what the texts are shown as.
int dumpFile(const Options& options, const KeyNameList* keyNames, const Characters& characters,
             formats::OutputBuffer& out);

// The usage error of --names on a file whose entries are keyed by names (known once the file is
// read): the message's line, led by the program's name.
std::string namesNeedHashes(const std::string& file, Layout layout);

// --hash: each name's key and the name, in the order given.
int hashRun(const Options& options, formats::OutputBuffer& out);

}  // namespace quorvel::dump
