/*
 * Adapts a borrowed list of search hits to Qt's table interface. setHits() stores the address of
 * the caller's list and a capped row count inside a model reset; the views then size themselves by
 * rowCount() and fetch cells through data(), which reads the hit afresh at each request.
 */
#include "find_hits_model.h"

#include <algorithm>

#include "deferred_rows.h"
#include "grid_model.h"
#include "table_list_model.h"

namespace quorvel {

FindHitsModel::FindHitsModel(const TableListModel& tables, QObject* parent)
    : QAbstractTableModel(parent), tables_(tables) {}

void FindHitsModel::setHits(const FindHitList& hits) {
    beginResetModel();
    hits_ = &hits;
    // rowCount() hands this number to Qt as an int, so the cap must fit in one. Hits past the cap
    // stay in the list but get no row.
    rows_ = std::min(hits.hits.size(), kMaxModelRows);
    endResetModel();
}

int FindHitsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and a table's cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int FindHitsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant FindHitsModel::data(const QModelIndex& index, int role) const {
    if (!isOwnItem(*this, index) ||
        (role != Qt::DisplayRole && role != GridModel::kPaintTextRole)) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    // The list is null until the first setHits(), and the row is checked against the list itself
    // before it is used as an index.
    if (hits_ == nullptr || row >= hits_->hits.size()) {
        return {};
    }
    const FindHitList::Hit& hit = hits_->hits[row];
    switch (index.column()) {
        case kTableColumn:
            // The table number is compared as std::size_t before it is narrowed to int, so a large
            // one cannot wrap round to a valid row.
            return hit.table < static_cast<std::size_t>(tables_.rowCount())
                       ? tables_.name(static_cast<int>(hit.table))
                       : QString();
        case kKeyColumn:
            return GridModel::keyText(hit.key);
        default:
            return role == GridModel::kPaintTextRole ? GridModel::paintedValueText(hit.text)
                                                     : GridModel::valueText(hit.text);
    }
}

QVariant FindHitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case kTableColumn:
            return QStringLiteral("Table");
        case kKeyColumn:
            return QStringLiteral("Key");
        case kTextColumn:
            return QStringLiteral("Text");
        default:
            return {};
    }
}

Qt::ItemFlags FindHitsModel::flags(const QModelIndex& index) const {
    return readOnlyItemFlags(*this, index);
}

}  // namespace quorvel
