// The hits of a Find all, in list order: their table, key and text, as the grid would show them.
// The hits are Find's (FindHitList, which keeps the bytes their texts view); the model shows them
// and makes cell texts only when asked for, so a search with millions of hits costs no copy.
#pragma once

#include <cstddef>

#include <QAbstractTableModel>

#include "find_commands.h"

namespace quorvel {

class TableListModel;

class FindHitsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kTableColumn = 0;
    static constexpr int kKeyColumn = 1;
    static constexpr int kTextColumn = 2;

    // The table names come from the list, which is the same file's while the hits are shown.
    explicit FindHitsModel(const TableListModel& tables, QObject* parent = nullptr);

    // Shows these hits from now on; they stay alive and unchanged until the next call.
    void setHits(const FindHitList& hits);

    std::size_t size() const noexcept { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TableListModel& tables_;
    const FindHitList* hits_ = nullptr;
    // What the views were told at the last reset.
    std::size_t rows_ = 0;
};

}  // namespace quorvel
