// The table list's names: those of the viewer's store of what is shown (ShownTable), which makes
// each from its table record when asked for. A hostile file's directory may list millions of
// tables; the model keeps nothing per name.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <QAbstractListModel>

#include <quorvel/shown_table.h>

#include "deferred_rows.h"

namespace quorvel {

class TableListModel : public QAbstractListModel, public DeferredRows {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 13;
    // A table's mark while the file is compared: its count of rows listed (an unsigned long long),
    // nothing when it has none. The item's text (DisplayRole, name()) stays the table's name.
    static constexpr int kMarkRole = Qt::UserRole + 2;

    // The model shows `shown`'s names, which must outlive it.
    explicit TableListModel(const ShownTable& shown, QObject* parent = nullptr);

    // The store's names were cleared.
    void clear();
    // The store holds one name more, at the end; views are told at once, unless an
    // AppendSession is open.
    void nameAppended();

    // The first row from the top whose name begins with prefix, letters compared without regard
    // to case; -1 when none does.
    int findPrefix(QStringView prefix) const;

    QString name(int row) const;

    // The marks: for each row, its count (0: no mark); empty: none. Cleared with the names.
    void setMarks(std::vector<std::size_t> counts);

    // A view asks for every row's index when it lays the list out: answered without the generic
    // checks' calls back into rowCount and columnCount.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::size_t storedNames() const noexcept;
    void announceStoredRows() override;

    const ShownTable& shown_;
    std::vector<std::size_t> marks_;
    // How many of the names the views know of; the rest were stored during an AppendSession.
    std::size_t announced_ = 0;
};

}  // namespace quorvel
