// The window interface: the reader's only way out. The viewer, the dump tool, the tests, the
// benchmark and the fuzzer each implement it.
#pragma once

#include <cstdint>
#include <string_view>

#include "quorvel/bytes.h"

namespace quorvel {

class Window {
public:
    virtual ~Window() = default;
    virtual void clearTableList() = 0;
    // A table's display name, as UTF-8.
    virtual void appendTableName(std::string_view name) = 0;
    // One grid row: the entry's key and its raw 8-bit text, a view into `bytes`. The key text is
    // writeKeyText(key), the value text the text converted (quorvel/text.h). Keep `bytes` for as
    // long as the view is kept.
    virtual void appendRow(std::uint32_t key, std::string_view text, const SharedBytes& bytes) = 0;
    virtual void showMessage(std::string_view text) = 0;
};

}  // namespace quorvel
