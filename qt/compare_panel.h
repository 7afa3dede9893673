// The comparison panel: a strip along the bottom of the main window, above the status line (and
// above the find bar when that is open too), shown while the file is compared with another. It
// holds the other file's name, a check box per kind with its count, a close button, and the
// rows of the kinds checked. The window gives it a strip below the list and the grid, which give
// up its height; the panel says how high it wants to be and lays itself out in it. It does for
// Compare what Compare asks of a comparison panel (CompareView), and otherwise only asks: Compare
// (CompareCommands) compares and moves.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include <QWidget>

#include <quorvel/compare_commands.h>

class QCheckBox;
class QLabel;
class QTableView;
class QToolButton;

namespace quorvel {

class CompareRowsModel;
class ElidedLabel;

class ComparePanel : public QWidget, public CompareView {
    Q_OBJECT

public:
    // The kinds with a check box, in the order shown.
    static constexpr const auto& kKindsShown = compare::kChoosableKinds;

    // What the panel asks of the window it stands in: to lay the client area out again when the
    // panel's height may have changed (shown or hidden), and to mark the table list's items
    // with their counts (as setTableMarks gets them).
    struct WindowHooks {
        std::function<void()> heightChanged;
        std::function<void(const std::vector<std::size_t>& counts)> markTables;
    };

    ComparePanel(CompareRowsModel& rows, WindowHooks window, QWidget* parent = nullptr);

    QTableView* rowsView() const { return rowsView_; }
    QCheckBox* kindBox(compare::Kind kind) const;
    // The other file's name, whole when there is room, its whole path as its tooltip.
    QLabel* title() const;
    // Over the rows' list while it lists none, saying why.
    QLabel* note() const { return note_; }
    QToolButton* closeButton() const { return close_; }

    // The kinds whose boxes are checked.
    compare::KindSet kinds() const;

    // The panel's height for a window whose client area is clientHeight high: 0 while it is
    // hidden, otherwise the boxes' row and the rows list, which never takes more than a third of
    // the window.
    int heightIn(int clientHeight) const;

    // CompareView
    bool comparePanelShown() const override;
    void showComparePanel(bool shown) override;
    void setComparedFile(const std::string& path) override;
    void compareRowsChanged(const CompareRowList& rows) override;
    void setCompareCounts(const CompareCounts& counts) override;
    // Checks the boxes of these kinds, without asking for them again.
    void setCompareKinds(compare::KindSet kinds) override;
    void focusFirstCompareRow() override;
    void setTableMarks(const std::vector<std::size_t>& counts) override;

signals:
    void kindsChanged();
    void closeRequested();
    // A row of the list was chosen (Enter or a double-click): its position in the list.
    void rowChosen(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBoxesRow();
    void createRowsView(CompareRowsModel& rows);
    void layOut();

    CompareRowsModel& rows_;
    WindowHooks window_;
    ElidedLabel* title_;
    std::array<QCheckBox*, kKindsShown.size()> boxes_{};
    QLabel* note_;
    QToolButton* close_;
    QTableView* rowsView_;
};

}  // namespace quorvel
