#include "output.h"

#include <unistd.h>

#include <quorvel/row_formats.h>

namespace quorvel::dump {

void writeStandardError(std::string_view text) {
    formats::writeAll(STDERR_FILENO, text);
}

}  // namespace quorvel::dump
