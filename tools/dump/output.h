// Where quorvel-dump's messages go: standard error, written straight.
#pragma once

#include <string_view>

namespace quorvel::dump {

// Standard error is unbuffered and only ever gets a line or two; errors writing it are ignored,
// there being nowhere left to report them.
void writeStandardError(std::string_view text);

}  // namespace quorvel::dump
