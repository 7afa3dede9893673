/*
 * Asks the user for a names list file, or for the way the texts' characters are shown. Every file
 * question goes through one helper, which turns an empty path into nothing. The characters
 * question shows a list of labels, maps the picked label back to its item by position, and goes on
 * to the file question just when that item's kind is File.
 */
#include "names_and_characters_dialogs.h"

#include <vector>

#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>

#include "text_and_paths.h"

namespace quorvel {

namespace {

// The open dialog asking for a text file of the program's own (a names list, a character table):
// its path, or nothing when cancelled.
std::optional<QString> askForTextFile(QWidget& owner, const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(&owner, title, QString(), filter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives a null string, which counts as empty here.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

std::optional<QString> askForNamesList(QWidget& owner) {
    return askForTextFile(owner, QStringLiteral("Key names"),
                          QStringLiteral("Names lists (*.txt);;All files (*)"));
}

std::optional<CharactersChoice> askForCharacters(QWidget& owner, const Characters& current) {
    const std::vector<CharactersItem> items = charactersItems();
    QStringList labels;
    for (const CharactersItem& item : items) {
        labels.push_back(QString::fromStdString(item.label));
    }
    bool ok = false;
    const QString label = QInputDialog::getItem(
        &owner, QStringLiteral("Characters"), QStringLiteral("Show the texts' characters as:"),
        labels, static_cast<int>(currentCharactersItem(current)), false, &ok);
    // For a label not in the list indexOf gives -1, which the cast turns into the largest
    // std::size_t; the one test against items.size() therefore also covers "not found".
    const auto at = static_cast<std::size_t>(labels.indexOf(label));
    if (!ok || at >= items.size()) {
        return std::nullopt;
    }
    CharactersChoice choice = items[at].choice;
    if (choice.kind == CharactersChoice::Kind::File) {
        const std::optional<QString> path =
            askForTextFile(owner, QStringLiteral("Character table"),
                           QStringLiteral("Character tables (*.txt);;All files (*)"));
        if (!path) {
            return std::nullopt;
        }
        choice.path = encodedPath(*path);
    }
    return choice;
}

}  // namespace quorvel
