// Which layout of the family a file has, from its first bytes (docs/gxt-format.md, "Telling the
// layouts apart"). Whatever is not plainly one of the others is the hashed layout, and reads as
// it always has.
#pragma once

#include "quorvel/bytes.h"
#include "quorvel/layout.h"

namespace quorvel::detail {

Layout detectLayout(const ByteBuffer& bytes) noexcept;

}  // namespace quorvel::detail
