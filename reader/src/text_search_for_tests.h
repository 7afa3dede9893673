// What the tests see of the text search: the work it has done for a state, which they bound.
// Included by the tests alone (through quorvel_reader_internals).
#pragma once

#include <cstdint>

#include "quorvel/state.h"
#include "text_search.h"

namespace quorvel::detail {

struct StateAccess {
    static const TextSearch& textSearch(const GxtState& state) { return *state.textSearch_; }
};

// How many bytes the state's text search has looked at since the state was made.
inline std::uint64_t textBytesScanned(const GxtState& state) {
    return StateAccess::textSearch(state).bytesScanned();
}

}  // namespace quorvel::detail
