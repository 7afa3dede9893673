/*
 * Maps between the choices offered for a character table and the tables themselves, in both
 * directions. charactersItems builds the list a dialog offers, charactersOf turns the chosen item
 * into a table, and currentCharactersItem finds the item for a table in use by comparing
 * descriptions. The list's order ties them together: the standard table first, the code pages
 * next, the file item last.
 */
#include "quorvel/characters_choice.h"

#include <algorithm>
#include <string_view>

namespace quorvel {

namespace {

// What each built-in code page is for.
std::string_view scriptOf(int codePage) {
    switch (codePage) {
        case 874:
            return "Thai";
        case 1250:
            return "Central European";
        case 1251:
            return "Cyrillic";
        case 1252:
            return "Western European";
        case 1253:
            return "Greek";
        case 1254:
            return "Turkish";
        case 1255:
            return "Hebrew";
        case 1256:
            return "Arabic";
        case 1257:
            return "Baltic";
        case 1258:
            return "Vietnamese";
        default:
            // Empty for a code page without a script listed here; charactersItems then leaves out
            // the brackets.
            return {};
    }
}

}  // namespace

Characters charactersOf(const CharactersChoice& choice) {
    switch (choice.kind) {
        case CharactersChoice::Kind::CodePage:
            return Characters::codePage(choice.codePage);
        case CharactersChoice::Kind::File:
            return Characters::fromFile(choice.path);
        case CharactersChoice::Kind::Standard:
            break;
    }
    // The standard table is also the result for a kind outside the enumerators.
    return Characters::standard();
}

std::vector<CharactersItem> charactersItems() {
    std::vector<CharactersItem> items;
    items.push_back({"Standard (" + Characters::standard().description() + ")", {}});
    for (const int n : Characters::codePages()) {
        std::string label = "Code page " + std::to_string(n);
        // For example, 1253 becomes "Code page 1253 (Greek)".
        if (const std::string_view script = scriptOf(n); !script.empty()) {
            label += " (" + std::string(script) + ")";
        }
        items.push_back({label, {CharactersChoice::Kind::CodePage, n, {}}});
    }
    items.push_back({"A character table file\u2026", {CharactersChoice::Kind::File, 0, {}}});
    return items;
}

std::size_t currentCharactersItem(const Characters& current) {
    const std::vector<CharactersItem> items = charactersItems();
    const std::string& description = current.description();
    if (description == Characters::standard().description()) {
        return 0;
    }
    // Starts after the standard item and stops before the file item, so only code pages are
    // compared.
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        // Relies on the wording of Characters' own description, with a small "c", not on the
        // item's label. Were the two to differ, a code page's table would be taken for a file's.
        if (description == "code page " + std::to_string(items[i].choice.codePage)) {
            return i;
        }
    }
    // Whatever matches neither the standard table nor a listed code page counts as read from a
    // file.
    return items.size() - 1;
}

}  // namespace quorvel
