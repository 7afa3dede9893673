/*
 * Presents a comparison's rows to Qt views as a flat table of five columns. setRows borrows the
 * list and fixes the row count inside a model reset; until it is called the model has no rows.
 * Views then ask data for one cell at a time, which picks the row from the borrowed list and
 * converts its UTF-8 or 8-bit text to a QString.
 */
#include "compare_rows_model.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "deferred_rows.h"
#include "grid_model.h"

namespace quorvel {

namespace {

QString fromUtf8(std::string_view utf8) {
    // The length is passed because a string_view need not end in a null.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A text cell: the reader's problem for a side that cannot be read, else the 8-bit text as the
// grid shows it, else nothing (the side holds no such entry).
QVariant textCell(const std::optional<std::string>& problem,
                  const std::optional<std::string_view>& text, int role) {
    if (problem) {
        return fromUtf8(*problem);
    }
    if (!text) {
        return QString();
    }
    return role == GridModel::kPaintTextRole ? GridModel::paintedValueText(*text)
                                             : GridModel::valueText(*text);
}

}  // namespace

void CompareRowsModel::setRows(const CompareRowList& rows) {
    beginResetModel();
    list_ = &rows;
    // Row numbers are ints, so the count is capped before rowCount casts it: with a 32-bit int,
    // 3,000,000,000 rows show as 2,147,483,647.
    rows_ = std::min(rows.rows.size(), kMaxModelRows);
    endResetModel();
}

int CompareRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int CompareRowsModel::columnCount(const QModelIndex& parent) const {
    // Must match the column constants, 0 to 4; a valid parent gets 0 because cells have no
    // children.
    return parent.isValid() ? 0 : 5;
}

QVariant CompareRowsModel::data(const QModelIndex& index, int role) const {
    if (!isOwnItem(*this, index) ||
        (role != Qt::DisplayRole && role != GridModel::kPaintTextRole)) {
        return {};
    }
    const auto r = static_cast<std::size_t>(index.row());
    // Guards the lookup against a list that is unset or shorter than the row asked for.
    if (list_ == nullptr || r >= list_->rows.size()) {
        return {};
    }
    const CompareRowList::Row& row = list_->rows[r];
    switch (index.column()) {
        case kKindColumn:
            return fromUtf8(compareKindCaption(row.kind));
        case kTableColumn:
            return fromUtf8(list_->tableOf(row));
        case kKeyColumn:
            return row.key ? GridModel::keyText(*row.key) : QString();
        case kTextColumn:
            return textCell(row.problem, row.text, role);
        // Column 4, the other file's side, with its own problem and text.
        default:
            return textCell(row.otherProblem, row.otherText, role);
    }
}

QVariant CompareRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case kKindColumn:
            return QStringLiteral("Kind");
        case kTableColumn:
            return QStringLiteral("Table");
        case kKeyColumn:
            return QStringLiteral("Key");
        case kTextColumn:
            return QStringLiteral("Text");
        case kOtherTextColumn:
            return QStringLiteral("Other text");
        default:
            return {};
    }
}

Qt::ItemFlags CompareRowsModel::flags(const QModelIndex& index) const {
    return readOnlyItemFlags(*this, index);
}

}  // namespace quorvel
