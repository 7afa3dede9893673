// The dialogs of the grid's Key names… and of Characters…: a names list to load, and which
// characters the texts show in (a character table file asked for when that is the choice).
#pragma once

#include <optional>

#include <QString>

#include <quorvel/characters_choice.h>

class QWidget;

namespace quorvel {

// The path of the names list chosen, or nothing when cancelled.
std::optional<QString> askForNamesList(QWidget& owner);

// The characters chosen, starting from those of `current`, or nothing when cancelled (in the
// list or in the character table's file dialog).
std::optional<CharactersChoice> askForCharacters(QWidget& owner, const Characters& current);

}  // namespace quorvel
