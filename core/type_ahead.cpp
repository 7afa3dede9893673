/*
 * Collects typed characters into a prefix that a pause clears, and picks the list item for that
 * prefix.
 */
#include "quorvel/type_ahead.h"

namespace quorvel {

void TypeAhead::startAfreshIfIdle(std::int64_t nowMs) {
    // A pause of exactly kResetAfterMs already clears the prefix; each key, backspace included,
    // starts the pause anew.
    if (!lastKeyMs_ || nowMs - *lastKeyMs_ >= kResetAfterMs) {
        prefix_.clear();
    }
    lastKeyMs_ = nowMs;
}

const std::string& TypeAhead::type(std::string_view utf8, std::int64_t nowMs) {
    startAfreshIfIdle(nowMs);
    prefix_ += utf8;
    return prefix_;
}

const std::string& TypeAhead::backspace(std::int64_t nowMs) {
    startAfreshIfIdle(nowMs);
    // A whole character: its lead byte and the continuation bytes after it.
    while (!prefix_.empty()) {
        const auto last = static_cast<unsigned char>(prefix_.back());
        prefix_.pop_back();
        // For "é" (bytes C3 A9), A9 is a continuation byte and the loop goes on; C3 is the lead
        // byte and ends it.
        if ((last & 0xC0) != 0x80) {
            break;
        }
    }
    return prefix_;
}

TypeAheadChoice typeAheadChoice(std::string_view prefix, std::size_t items,
                                const FirstWithPrefix& firstWithPrefix) {
    if (prefix.empty()) {
        // An empty prefix goes back to the first item, if there is one.
        return {true, items > 0 ? std::optional<std::size_t>(0) : std::nullopt};
    }
    if (const std::optional<std::size_t> item = firstWithPrefix(prefix)) {
        return {true, item};
    }
    return {};
}

}  // namespace quorvel
