// The hits of a Find all, in list order: their table, key and text, as the grid would show them.
// The hits are Find's (FindHitList, which keeps the bytes their texts view); the model shows them
// and makes cell texts only when asked for, so a search with millions of hits costs no copy.
#pragma once

#include <quorvel/find_commands.h>
#include <quorvel/shown_table.h>
#include "listed_rows.h"

namespace quorvel {

class FindHitsModel : public ListedRowsModel {
    Q_OBJECT

public:
    static constexpr int kTableColumn = 0;
    static constexpr int kKeyColumn = 1;
    static constexpr int kTextColumn = 2;

    // The table names are the list's (the store's, which must outlive the model): the same
    // file's while the hits are shown. A model made before the store is given it with
    // setTables, before any hits.
    explicit FindHitsModel(const ShownTable& tables, QObject* parent = nullptr);
    explicit FindHitsModel(QObject* parent = nullptr);
    void setTables(const ShownTable& tables) noexcept { tables_ = &tables; }

    // Shows these hits from now on; they stay alive and unchanged until the next call.
    void setHits(const FindHitList& hits);

private:
    std::size_t listSize() const noexcept override;
    QVariant cell(std::size_t row, int column, bool painted) const override;

    const ShownTable* tables_ = nullptr;
    const FindHitList* hits_ = nullptr;
};

}  // namespace quorvel
