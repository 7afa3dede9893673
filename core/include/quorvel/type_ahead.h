// The table list's type-ahead: typed characters are added to a prefix, which starts afresh when a
// key comes at least kResetAfterMs after the previous one, and each key chooses the first item
// whose name begins with what the prefix holds then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class TypeAhead {
public:
    static constexpr std::int64_t kResetAfterMs = 500;

    // Adds typed text (UTF-8) at time nowMs, in milliseconds from any fixed start, and returns
    // the prefix to search for.
    const std::string& type(std::string_view utf8, std::int64_t nowMs);
    // Removes the prefix's last character at time nowMs and returns what is left.
    const std::string& backspace(std::int64_t nowMs);

    const std::string& prefix() const noexcept { return prefix_; }

private:
    void startAfreshIfIdle(std::int64_t nowMs);

    std::string prefix_;
    std::optional<std::int64_t> lastKeyMs_;
};

// What a type-ahead key does once it has left `prefix`: with a prefix, the first item from the
// top whose name begins with it (letters compared without regard to case, as firstWithPrefix
// compares them) is chosen and the command runs, also when that item was chosen already; when no
// name matches, nothing happens. With nothing left, the first item is chosen and the command
// runs; with an empty list it runs with no item chosen.
struct TypeAheadChoice {
    bool runsCommand = false;
    std::optional<std::size_t> item;  // the item to choose first, if any
};
using FirstWithPrefix = std::function<std::optional<std::size_t>(std::string_view prefix)>;
TypeAheadChoice typeAheadChoice(std::string_view prefix, std::size_t items,
                                const FirstWithPrefix& firstWithPrefix);

}  // namespace quorvel
