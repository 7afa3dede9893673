// The rows of a comparison, in the order found: their kind, table, key, this file's text and the
// other file's, as the grid would show them. The rows are Compare's (CompareRowList, which keeps
// the bytes their texts view); the model makes cell texts only when asked for.
#pragma once

#include <cstddef>

#include <QAbstractTableModel>

#include "compare_commands.h"

namespace quorvel {

class CompareRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kKindColumn = 0;
    static constexpr int kTableColumn = 1;
    static constexpr int kKeyColumn = 2;
    static constexpr int kTextColumn = 3;
    static constexpr int kOtherTextColumn = 4;

    using QAbstractTableModel::QAbstractTableModel;

    // Shows these rows from now on; they stay alive and unchanged until the next call.
    void setRows(const CompareRowList& rows);

    std::size_t size() const noexcept { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const CompareRowList* list_ = nullptr;
    // What the views were told at the last reset.
    std::size_t rows_ = 0;
};

}  // namespace quorvel
