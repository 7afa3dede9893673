// The key/value grid's rows: those of the viewer's store of what is shown (ShownTable), which
// keeps their entries and bytes; the model keeps nothing of a row and makes the cell texts only
// when a cell is asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QAbstractTableModel>

#include <quorvel/gxt.h>

#include <quorvel/cell_text.h>
#include <quorvel/shown_table.h>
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

    // The model shows `shown`'s rows, which must outlive it.
    explicit GridModel(const ShownTable& shown, QObject* parent = nullptr);

    // The store holds one row more, at the end. While the grid is empty it shows one blank row;
    // the first row takes that row's place. Views are told at once, unless an AppendSession is
    // open.
    void rowAppended();

    // The store's rows were cleared; the blank row is shown again.
    void clear();

    // Shows the key names of `names` in a column of their own from now on (the list kept alive
    // and unchanged until the next call); the column is added the first time.
    void setNames(const KeyNameList* names);
    const KeyNameList* names() const noexcept { return names_; }

    // The rows the store holds (the blank row not counted).
    std::size_t storedRows() const noexcept { return shown_.rowCount(); }

    // Shows the texts through `characters` from now on (the standard table until then; the
    // table kept alive and unchanged until the next call).
    void setCharacters(const Characters* characters);

    // The cell texts of a stored row, as cells:: makes them: the key's digits, or an entry's
    // name through the characters; an 8-bit text through them, or a 16-bit text as its units
    // encode.
    static QString keyText(std::uint32_t key);
    static QString keyText(std::uint32_t key, std::optional<std::string_view> name,
                           const Characters& characters);
    static QString valueText(std::string_view text, const Characters& characters);
    static QString valueText(std::string_view text, TextWidth width, const Characters& characters);
    // The painted part of a value text.
    static QString paintedValueText(std::string_view text, const Characters& characters);
    static QString paintedValueText(std::string_view text, TextWidth width,
                                    const Characters& characters);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void announceStoredRows() override;

    const ShownTable& shown_;
    // How many of the store's rows the views know of; the rest were stored during an
    // AppendSession.
    std::size_t announced_ = 0;
    const KeyNameList* names_ = nullptr;
    const Characters* characters_ = &Characters::standard();
};

}  // namespace quorvel
