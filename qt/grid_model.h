// The key/value grid's rows. Each row is stored compactly, as its key and a view of its raw 8-bit
// text inside the loaded bytes; the cell texts are made only when a cell is asked for. The model
// keeps every buffer its rows view alive, so rows of an earlier file stay valid after a new load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include <quorvel/growing_array.h>
#include <quorvel/gxt.h>

#include <quorvel/cell_text.h>
#include "deferred_rows.h"

namespace quorvel {

class GridModel : public QAbstractTableModel, public DeferredRows {
    Q_OBJECT

public:
    static constexpr int kKeyColumn = 0;
    static constexpr int kValueColumn = 1;
    // Once key names are shown: the views show it between the key and the value.
    static constexpr int kNameColumn = 2;

    // The part of a cell's text that is painted (cells::paintedPart).
    static constexpr int kPaintTextRole = Qt::UserRole + 1;
    static constexpr std::size_t kPaintedCharacters = cells::kPaintedCharacters;

    explicit GridModel(QObject* parent = nullptr);

    // Appends one row at the end. While the grid is empty it shows one blank row; the first
    // appended row takes that row's place. Views are told at once, unless an AppendSession is
    // open.
    void appendRow(std::uint32_t key, std::string_view text, const SharedBytes& bytes);

    // Removes every row; the blank row is shown again.
    void clear();

    // Shows the key names of `names` in a column of their own from now on (the list kept alive
    // and unchanged until the next call); the column is added the first time.
    void setNames(const KeyNameList* names);
    const KeyNameList* names() const noexcept { return names_; }

    // The number of rows appended since the last clear (the blank row not counted).
    std::size_t storedRows() const noexcept { return rows_.size(); }

    // A stored row's key and raw 8-bit text; row < storedRows().
    struct StoredRow {
        std::uint32_t key;
        std::string_view text;
    };
    StoredRow storedRow(std::size_t row) const {
        const Row& r = rows_[row];
        return {r.key, std::string_view(r.text, r.length)};
    }

    // Shows the texts through `characters` from now on (the standard table until then; the
    // table kept alive and unchanged until the next call).
    void setCharacters(const Characters* characters);

    // The cell texts of a stored row, as cells:: makes them.
    static QString keyText(std::uint32_t key);
    static QString valueText(std::string_view text, const Characters& characters);
    // The painted part of a value text.
    static QString paintedValueText(std::string_view text, const Characters& characters);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        const char* text;
        std::size_t length;
        std::uint32_t key;
    };

    void announceStoredRows() override;

    GrowingArray<Row> rows_;
    // How many of rows_ the views know of; the rest were stored during an AppendSession.
    std::size_t announced_ = 0;
    const KeyNameList* names_ = nullptr;
    const Characters* characters_ = &Characters::standard();
    // The buffers the rows' texts point into; consecutive rows of one buffer share one entry.
    std::vector<SharedBytes> buffers_;
};

}  // namespace quorvel
