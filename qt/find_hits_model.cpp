#include "find_hits_model.h"

#include "grid_model.h"
#include "table_list_model.h"

namespace quorvel {

FindHitsModel::FindHitsModel(const TableListModel& tables, QObject* parent)
    : ListedRowsModel({QStringLiteral("Table"), QStringLiteral("Key"), QStringLiteral("Text")},
                      parent),
      tables_(tables) {}

void FindHitsModel::setHits(const FindHitList& hits) {
    replaceList(hits.hits.size(), [this, &hits] { hits_ = &hits; });
}

std::size_t FindHitsModel::listSize() const noexcept {
    return hits_ == nullptr ? 0 : hits_->hits.size();
}

QVariant FindHitsModel::cell(std::size_t row, int column, bool painted) const {
    const FindHitList::Hit& hit = hits_->hits[row];
    switch (column) {
        case kTableColumn:
            return hit.table < static_cast<std::size_t>(tables_.rowCount())
                       ? tables_.name(static_cast<int>(hit.table))
                       : QString();
        case kKeyColumn:
            return GridModel::keyText(hit.key);
        default:
            return valueText(hit.text, painted);
    }
}

}  // namespace quorvel
