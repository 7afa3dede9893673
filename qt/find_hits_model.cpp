/*
 * Shows a find's hits as rows: setHits swaps the list in, listSize tells the base class how many
 * there are, and cell makes the text of one hit when asked.
 */
#include "find_hits_model.h"

namespace quorvel {

FindHitsModel::FindHitsModel(const ShownTable& tables, QObject* parent)
    : ListedRowsModel({QStringLiteral("Table"), QStringLiteral("Key"), QStringLiteral("Text")},
                      parent),
      tables_(&tables) {}

FindHitsModel::FindHitsModel(QObject* parent)
    : ListedRowsModel({QStringLiteral("Table"), QStringLiteral("Key"), QStringLiteral("Text")},
                      parent) {}

void FindHitsModel::setHits(const FindHitList& hits) {
    // Only the list's address is kept. The swap is passed as a callback, so replaceList decides
    // when it happens.
    replaceList(hits.hits.size(), [this, &hits] { hits_ = &hits; });
}

std::size_t FindHitsModel::listSize() const noexcept {
    return hits_ == nullptr ? 0 : hits_->hits.size();
}

QVariant FindHitsModel::cell(std::size_t row, int column, bool painted) const {
    // Neither pointer is checked here: data() turns away rows at or past listSize(), which is 0
    // while no list is set.
    const FindHitList::Hit& hit = hits_->hits[row];
    switch (column) {
        case kTableColumn:
            return QString::fromStdString(tables_->tableName(hit.table));
        case kKeyColumn:
            return keyText(hit.key, hit.name);
        default:
            return valueText(hit.text, hit.width, painted);
    }
}

}  // namespace quorvel
