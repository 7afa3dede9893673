/*
 * Builds the search prefix from timed keys: a prefix left idle too long is dropped first, then the
 * key extends or shortens it.
 */
#include "type_ahead.h"

namespace quorvel {

void TypeAhead::startAfreshIfIdle(std::int64_t nowMs) {
    // After a key at 1000, one at 1499 continues the prefix and one at 1500 clears it.
    if (!lastKeyMs_ || nowMs - *lastKeyMs_ >= kResetAfterMs) {
        prefix_.clear();
    }
    lastKeyMs_ = nowMs;
}

QString TypeAhead::type(const QString& text, std::int64_t nowMs) {
    startAfreshIfIdle(nowMs);
    prefix_ += text;
    return prefix_;
}

QString TypeAhead::backspace(std::int64_t nowMs) {
    startAfreshIfIdle(nowMs);
    if (!prefix_.isEmpty()) {
        // A character outside the basic plane is two code units; remove both.
        qsizetype cut = prefix_.size() - 1;
        if (cut > 0 && prefix_.at(cut).isLowSurrogate() && prefix_.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        prefix_.truncate(cut);
    }
    return prefix_;
}

}  // namespace quorvel
