// quorvel-dump --compare FILE OTHER: the rows of the kinds asked for, or their summary.
#pragma once

#include <quorvel/row_formats.h>
#include "arguments.h"
#include "quorvel/gxt.h"
#include "quorvel/key_names.h"

namespace quorvel::dump {

// Both files are read and their directories listed before anything is printed; then the rows (or
// the summary) follow the header row. Returns kStatusSame, kStatusDiffer, or kStatusError when
// a file cannot be read or the two are keyed differently, or kStatusUsage for names lists on
// files keyed by names. keyNames and characters as dumpFile's; otherCharacters: OTHER's.
int compareRun(const Options& options, const KeyNameList* keyNames, const Characters& characters,
               const Characters& otherCharacters, formats::OutputBuffer& out);

}  // namespace quorvel::dump
