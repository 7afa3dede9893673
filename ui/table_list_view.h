// The table list's view. It tells apart the user's choices from the program's: userChose() is
// emitted when a mouse action or a navigation key changes the chosen item, and each time the
// type-ahead search chooses an item (even the one already chosen); clearing, filling or choosing
// from the program never emits it.
#pragma once

#include <cstdint>
#include <functional>

#include <QListView>

#include "type_ahead.h"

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

signals:
    void userChose();

protected:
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
    void chooseByPrefix(const QString& prefix);
    void choose(int row);
    void forgetUnchosenCurrent();

    TableListModel* tables_ = nullptr;
    TypeAhead typeAhead_;
    Clock clock_;
};

}  // namespace quorvel
