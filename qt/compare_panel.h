// The comparison panel: a strip along the bottom of the main window, above the status line (and
// above the find bar when that is open too), shown while the file is compared with another. It
// holds the other file's name, a check box per kind with its count, a close button, and the
// rows of the kinds checked. The window lays it out below the list and the grid, which give up
// its height. The panel only asks; Compare (CompareCommands) compares and moves.
#pragma once

#include <array>

#include <QWidget>

#include <quorvel/compare_commands.h>

class QCheckBox;
class QLabel;
class QTableView;
class QToolButton;

namespace quorvel {

class CompareRowsModel;

class ComparePanel : public QWidget {
    Q_OBJECT

public:
    // The kinds with a check box, in the order shown.
    static constexpr const auto& kKindsShown = compare::kChoosableKinds;

    explicit ComparePanel(CompareRowsModel& rows, QWidget* parent = nullptr);

    QTableView* rowsView() const { return rowsView_; }
    QCheckBox* kindBox(compare::Kind kind) const;
    QLabel* title() const { return title_; }
    QLabel* note() const { return note_; }
    QToolButton* closeButton() const { return close_; }

    void setComparedFile(const QString& path);
    void setCounts(const CompareCounts& counts);
    // Checks the boxes of these kinds, without asking for them again.
    void setKinds(compare::KindSet kinds);
    // The kinds whose boxes are checked.
    compare::KindSet kinds() const;
    // Tells how many rows are listed (after the rows changed).
    void setListed(std::size_t rows);

    // The panel's height for a window whose client area is clientHeight high: the boxes' row and
    // the rows list, which never takes more than a third of the window.
    int heightFor(int clientHeight) const;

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

    QLabel* title_;
    std::array<QCheckBox*, kKindsShown.size()> boxes_{};
    QLabel* note_;
    QToolButton* close_;
    QTableView* rowsView_;
};

}  // namespace quorvel
