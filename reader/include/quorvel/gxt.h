// The GXT reader: everything a caller needs, in one include. Standard library only: the viewer,
// the dump tool, the tests, the benchmark and the fuzzer all link this same code.
#pragma once

#include "quorvel/bytes.h"
#include "quorvel/entry.h"
#include "quorvel/errors.h"
#include "quorvel/find.h"
#include "quorvel/key_names.h"
#include "quorvel/large_memory.h"
#include "quorvel/layout.h"
#include "quorvel/make_up.h"
#include "quorvel/reader_output.h"
#include "quorvel/state.h"
#include "quorvel/text.h"
