// What the lists of rows found share (Find all's hits, a comparison's rows): a read-only model
// over a list that Find or Compare owns, its cells made only when asked for, and the view that
// shows it in a strip above the status line (rows as high as the grid's, chosen whole, painted by
// the grid's cell painter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <QAbstractTableModel>
#include <QStringList>

#include <quorvel/characters.h>
#include <quorvel/layout.h>

class QKeyEvent;
class QTableView;

namespace quorvel {

class ListedRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    std::size_t size() const noexcept { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows the texts through `characters` from now on (the standard table until then; the
    // table kept alive and unchanged until the next call).
    void setCharacters(const Characters* characters);

protected:
    ListedRowsModel(QStringList titles, QObject* parent);

    // Points the model at another list (assign does it), which holds `rows` rows from now on.
    template <typename Assign>
    void replaceList(std::size_t rows, Assign assign) {
        beginResetModel();
        assign();
        rows_ = shownRows(rows);
        endResetModel();
    }

    // The rows the list holds now.
    virtual std::size_t listSize() const noexcept = 0;
    // A cell of a row the list holds; `painted`: only the part of a text that is painted.
    virtual QVariant cell(std::size_t row, int column, bool painted) const = 0;

    // A text as the grid shows it, or its painted part; and a key as the grid shows it (an
    // entry's name through the characters).
    QString valueText(std::string_view text, TextWidth width, bool painted) const;
    QString keyText(std::uint32_t key, std::optional<std::string_view> name) const;
    // The same through other characters (a comparison's other file reads through its own).
    static QString valueText(std::string_view text, TextWidth width, bool painted,
                             const Characters& characters);
    static QString keyText(std::uint32_t key, std::optional<std::string_view> name,
                           const Characters& characters);
    // The characters the texts show through now.
    const Characters& characters() const noexcept { return *characters_; }

private:
    static std::size_t shownRows(std::size_t rows) noexcept;

    QStringList titles_;
    const Characters* characters_ = &Characters::standard();
    // What the views were told at the last reset.
    std::size_t rows_ = 0;
};

// The view of such a list, named for screen readers; the last column takes the rest of its width.
// Enter (or Return) on its current row and a double-click on a row choose that row: `chosen` gets
// its position.
QTableView* createListedRowsView(ListedRowsModel& model, const QString& accessibleName,
                                 QWidget* parent, std::function<void(int row)> chosen);

// Enter or Return, with or without modifiers.
bool isReturnKey(const QKeyEvent* key);

}  // namespace quorvel
