// The table list's type-ahead prefix: typed characters are added to it, and it starts afresh
// when a key comes at least kResetAfterMs after the previous one.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace quorvel {

class TypeAhead {
public:
    static constexpr std::int64_t kResetAfterMs = 500;

    // Adds typed text at time nowMs and returns the prefix to search for.
    QString type(const QString& text, std::int64_t nowMs);
    // Removes the prefix's last character at time nowMs and returns what is left.
    QString backspace(std::int64_t nowMs);

    const QString& prefix() const noexcept { return prefix_; }

private:
    void startAfreshIfIdle(std::int64_t nowMs);

    QString prefix_;
    std::optional<std::int64_t> lastKeyMs_;
};

}  // namespace quorvel
