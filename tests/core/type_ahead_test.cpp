// The table list's type-ahead: the prefix and its timing, and what each key then chooses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quorvel/type_ahead.h>

namespace quorvel::testing {
namespace {

// Replays keys with given times, so the interval is tested without waiting. A gap of 499 ms keeps
// the prefix and one of 500 ms drops it, and the gap runs from the previous key: keys at 0, 400
// and 800 reach "abc", while the key at 1300, 500 ms after the last, leaves just "d".
TEST(TypeAhead, PrefixGrowsWithinTheIntervalAndStartsAfreshAfterIt) {
    struct Key {
        const char* typed;  // nullptr for Backspace
        std::int64_t atMs;
        const char* prefix;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"quick typing adds up", {{"m", 0, "m"}, {"a", 100, "ma"}, {"i", 599, "mai"}}},
        {"499 ms keeps the prefix", {{"m", 1000, "m"}, {"i", 1499, "mi"}}},
        {"500 ms starts afresh", {{"m", 1000, "m"}, {"i", 1500, "i"}}},
        {"the interval counts from the previous key",
         {{"a", 0, "a"}, {"b", 400, "ab"}, {"c", 800, "abc"}, {"d", 1300, "d"}}},
        {"backspace removes the last character",
         {{"m", 0, "m"}, {"a", 10, "ma"}, {nullptr, 20, "m"}, {nullptr, 30, ""}}},
        {"backspace on an empty prefix leaves it empty", {{nullptr, 0, ""}, {nullptr, 10, ""}}},
        {"typing goes on after a backspace", {{"x", 0, "x"}, {nullptr, 10, ""}, {"y", 20, "y"}}},
        {"backspace after a pause starts afresh too",
         {{"a", 0, "a"}, {"b", 10, "ab"}, {nullptr, 600, ""}}},
        {"a key counts at the time it came, however long the first wait",
         {{"a", 1'000'000, "a"}, {"b", 1'000'001, "ab"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps the prefix and the last key's time from leaking into
        // the next one, whose times start over.
        TypeAhead typeAhead;
        for (const Key& key : c.keys) {
            const std::string prefix = key.typed != nullptr ? typeAhead.type(key.typed, key.atMs)
                                                            : typeAhead.backspace(key.atMs);
            EXPECT_EQ(prefix, key.prefix) << "at " << key.atMs << " ms";
        }
    }
}

TEST(TypeAhead, BackspaceRemovesAWholeCharacterOutsideTheBasicPlane) {
    TypeAhead typeAhead;
    typeAhead.type("a", 0);
    // This character takes four bytes in UTF-8, so a backspace that removed a single byte would
    // leave broken text behind the "a".
    typeAhead.type("\U0001F600", 1);
    EXPECT_EQ(typeAhead.backspace(2), "a");
}

TEST(TypeAhead, BackspaceRemovesOneWholeCharacterOfAnyLength) {
    TypeAhead typeAhead;
    typeAhead.type("\u00E9t\u00E9", 0);  // été: two 2-byte characters around a 1-byte one
    // The prefix shrinks from five bytes to three, then two, then none, as the removed characters
    // take two, one and two bytes.
    EXPECT_EQ(typeAhead.backspace(1), "\u00E9t");
    EXPECT_EQ(typeAhead.backspace(2), "\u00E9");
    EXPECT_EQ(typeAhead.backspace(3), "");
}

TEST(TypeAhead, AKeyChoosesTheFirstMatchOrTheFirstItemWhenNothingIsLeft) {
    const std::vector<std::string> names = {"MAIN", "MISSION", "main2"};
    // Case-blind, as a list compares its names.
    const FirstWithPrefix first = [&names](std::string_view prefix) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // For a name shorter than the prefix, substr gives the whole name, which then differs
            // in length and cannot match: "MAIN2" passes over "MAIN" and finds "main2" at 2.
            std::string start = names[i].substr(0, prefix.size());
            std::string wanted(prefix);
            for (char& c : start) {
                // tolower is undefined for negative values other than EOF, which a plain char may
                // give; hence the step through unsigned char.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            for (char& c : wanted) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (start == wanted) {
                return i;
            }
        }
        return std::nullopt;
    };
    struct Case {
        const char* prefix;
        std::size_t items;
        // False when a prefix matches nothing, as with "x". An empty prefix over an empty list
        // still expects true, with no item.
        bool runs;
        std::optional<std::size_t> item;
    };
    const Case cases[] = {
        {"m", 3, true, 0},   {"mi", 3, true, 1}, {"MAIN2", 3, true, 2},
        {"x", 3, false, {}}, {"", 3, true, 0},   {"", 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.prefix + "\" over " + std::to_string(c.items));
        const TypeAheadChoice choice = typeAheadChoice(c.prefix, c.items, first);
        EXPECT_EQ(choice.runsCommand, c.runs);
        EXPECT_EQ(choice.item, c.item);
    }
}

}  // namespace
}  // namespace quorvel::testing
