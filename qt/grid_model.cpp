/*
 * Presents the stored rows as a read-only table. The row count follows announced_ and not the
 * store: a row enters the store first, and the views learn of it when announceStoredRows runs,
 * which may cover many rows at once. While nothing is announced the model reports one blank row,
 * so it is never empty to a view. Cell texts are made on each request by the cells:: functions,
 * through the current characters, which is why changing those only needs a repaint.
 */
#include "grid_model.h"

#include <algorithm>

namespace quorvel {

GridModel::GridModel(const ShownTable& shown, QObject* parent)
    : QAbstractTableModel(parent), shown_(shown) {}

void GridModel::rowAppended() {
    rowStored();
}

void GridModel::announceStoredRows() {
    // Rows past kMaxModelRows stay in the store but are never announced.
    const std::size_t stored = std::min(shown_.rowCount(), kMaxModelRows);
    if (announced_ >= stored) {
        return;
    }
    if (announced_ == 0) {
        // The first row takes the blank row's place: the count stays at one.
        announced_ = 1;
        emit dataChanged(index(0, kKeyColumn), index(0, kValueColumn));
        if (stored == 1) {
            return;
        }
    }
    // Both ends are inclusive. With 1 row announced and 5 stored, rows 1 to 4 are inserted; an
    // empty grid that gains 5 rows repaints row 0 above and then inserts the same 1 to 4.
    beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(stored - 1));
    // Changed between begin and end because rowCount() reads it: Qt expects the old count before
    // the insertion and the new one after it.
    announced_ = stored;
    endInsertRows();
}

void GridModel::clear() {
    if (announced_ == 0) {
        // The views already show the blank row, so a reset would only lose their selection and
        // scroll position.
        return;
    }
    beginResetModel();
    announced_ = 0;
    endResetModel();
}

QString GridModel::keyText(std::uint32_t key) {
    return QString::fromStdString(cells::keyText(key));
}

QString GridModel::valueText(std::string_view text, const Characters& characters) {
    // The room is reserved up front and left unfilled; the writer returns the end of what it
    // wrote, and truncate drops the rest, so no unwritten characters stay in the result.
    QString result(static_cast<qsizetype>(characters.utf16Room(text.size())), Qt::Uninitialized);
    auto* start = reinterpret_cast<char16_t*>(result.data());
    const char16_t* end = cells::writeValueText(text, characters, start);
    result.truncate(static_cast<qsizetype>(end - start));
    return result;
}

QString GridModel::paintedValueText(std::string_view text, const Characters& characters) {
    return valueText(cells::paintedPart(text), characters);
}

QString GridModel::keyText(std::uint32_t key, std::optional<std::string_view> name,
                           const Characters& characters) {
    return QString::fromStdString(cells::keyText(key, name, characters));
}

QString GridModel::valueText(std::string_view text, TextWidth width, const Characters& characters) {
    QString result(static_cast<qsizetype>(cells::valueRoom(text.size(), width, characters)),
                   Qt::Uninitialized);
    auto* start = reinterpret_cast<char16_t*>(result.data());
    const char16_t* end = cells::writeValueText(text, width, characters, start);
    result.truncate(static_cast<qsizetype>(end - start));
    return result;
}

QString GridModel::paintedValueText(std::string_view text, TextWidth width,
                                    const Characters& characters) {
    // Cut first and converted afterwards, so painting a huge value costs no more than its painted
    // part.
    return valueText(cells::paintedPart(text, width), width, characters);
}

void GridModel::setCharacters(const Characters* characters) {
    characters_ = characters;
    const int rows = rowCount();
    if (rows > 0) {
        // An entry's name shows through the characters too.
        emit dataChanged(index(0, kKeyColumn), index(rows - 1, kValueColumn));
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent has no rows.
    if (parent.isValid()) {
        return 0;
    }
    return announced_ == 0 ? 1 : static_cast<int>(announced_);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : names_ != nullptr ? 3 : 2;
}

void GridModel::setNames(const KeyNameList* names) {
    // Going from no list to a list adds the column. Replacing one list with another leaves the
    // columns alone and only repaints the names.
    if (names_ == nullptr && names != nullptr) {
        beginInsertColumns(QModelIndex(), kNameColumn, kNameColumn);
        // columnCount() depends on this pointer, so it is set between begin and end.
        names_ = names;
        endInsertColumns();
        return;
    }
    names_ = names;
    const int rows = rowCount();
    if (names_ != nullptr && rows > 0) {
        emit dataChanged(index(0, kNameColumn), index(rows - 1, kNameColumn));
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!isOwnItem(*this, index) || (role != Qt::DisplayRole && role != kPaintTextRole)) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    // The store is cleared before the views are told.
    if (announced_ == 0 || row >= shown_.rowCount()) {
        // This also serves the blank row: announced_ is 0 there, even when the store already holds
        // rows the views have not been told of.
        return QString();
    }
    if (index.column() == kKeyColumn) {
        return keyText(shown_.key(row), shown_.name(row), *characters_);
    }
    if (index.column() == kNameColumn) {
        return QString::fromStdString(names_->nameOf(shown_.key(row)));
    }
    // The store's painted part holds whole units of a 16-bit text.
    return role == kPaintTextRole ? valueText(shown_.paintedText(row), shown_.width(), *characters_)
                                  : valueText(shown_.text(row), shown_.width(), *characters_);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case kKeyColumn:
            return QStringLiteral("Key");
        case kValueColumn:
            return QStringLiteral("Value");
        case kNameColumn:
            return names_ != nullptr ? QStringLiteral("Name") : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return readOnlyItemFlags(*this, index);
}

}  // namespace quorvel
