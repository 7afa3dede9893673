#include "find_hits_model.h"

#include "deferred_rows.h"
#include "grid_model.h"
#include "table_list_model.h"

namespace quorvel {

FindHitsModel::FindHitsModel(const TableListModel& tables, QObject* parent)
    : QAbstractTableModel(parent), tables_(tables) {}

void FindHitsModel::setHits(std::vector<Hit> hits, SharedBytes bytes) {
    beginResetModel();
    hits_ = std::move(hits);
    bytes_ = hits_.empty() ? nullptr : std::move(bytes);
    endResetModel();
}

void FindHitsModel::clear() {
    if (hits_.empty()) {
        return;
    }
    beginResetModel();
    std::vector<Hit>().swap(hits_);
    bytes_.reset();
    endResetModel();
}

int FindHitsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

int FindHitsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant FindHitsModel::data(const QModelIndex& index, int role) const {
    if (!isOwnItem(*this, index) ||
        (role != Qt::DisplayRole && role != GridModel::kPaintTextRole)) {
        return {};
    }
    const Hit& hit = hits_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case kTableColumn:
            return hit.table < static_cast<std::size_t>(tables_.rowCount())
                       ? tables_.name(static_cast<int>(hit.table))
                       : QString();
        case kKeyColumn:
            return GridModel::keyText(hit.key);
        default:
            return role == GridModel::kPaintTextRole
                       ? GridModel::valueText(hit.text, GridModel::kPaintedCharacters)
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
