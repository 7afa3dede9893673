// The table list's view. It tells apart the user's choices from the program's: userChose() is
// emitted when a mouse action or a navigation key changes the chosen item, and each time the
// type-ahead search chooses an item (even the one already chosen); clearing, filling or choosing
// from the program never emits it.
//
// Every item is one row of the same height and none is ever hidden, so an item's place is its
// row times that height. The view computes places instead of laying out the items one by one as
// the list view it derives from would: that costs a pass over all of them on every layout and
// every scroll to an item, and a directory may list millions.
//
// QListView stays the base for its accessible interface (the list and its items over AT-SPI, as
// screen readers and the desktop tests read them) and for the item view's selection and keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <QListView>

#include <quorvel/type_ahead.h>

namespace quorvel {

class TableListModel;

class TableListView : public QListView {
    Q_OBJECT

public:
    // Milliseconds from any fixed start; the type-ahead's reset is measured with it.
    using Clock = std::function<std::int64_t()>;

    explicit TableListView(QWidget* parent = nullptr);

    // The type-ahead searches the names of a TableListModel; other models are shown without it.
    void setModel(QAbstractItemModel* model) override;
    void setClock(Clock clock);

    // The chosen item's position, -1 when no item is chosen.
    int itemIndex() const;

    void keyboardSearch(const QString& search) override;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

signals:
    void userChose();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    template <typename Handler>
    void emitIfChanged(Handler handler);
    void chooseByPrefix(const std::string& prefix);
    void choose(int row);
    void forgetUnchosenCurrent();

    int rows() const;
    int topRow() const;
    // How many items the viewport shows whole (at least one).
    int wholeRowsShown() const;
    // The first and last row that the viewport's y coordinates from top to bottom fall on,
    // clipped to the items; first > last when none does.
    std::pair<int, int> rowsWithin(int top, int bottom) const;

    TableListModel* tables_ = nullptr;
    TypeAhead typeAhead_;
    Clock clock_;
};

}  // namespace quorvel
