// The find bar: a strip along the bottom of the main window, above the status line, shown while
// the user searches. It holds the find field, buttons for the previous and the next hit and for
// Find all, a note that says how the last search went, and, after a Find all, the list of hits.
// The window lays it out below the list and the grid, which give up its height, so it never
// covers a row of the grid. The bar only asks; Find (FindCommands) searches and moves.
#pragma once

#include <QWidget>

#include <quorvel/find_commands.h>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace quorvel {

class FindHitsModel;

class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(FindHitsModel& hits, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QTableView* hitsView() const { return hitsView_; }
    QLabel* note() const { return note_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* allButton() const { return all_; }
    QToolButton* closeButton() const { return close_; }

    QString query() const;
    // How the last search went: its note, and after NotFound the field and the note in red.
    void setOutcome(FindOutcome outcome, std::size_t hits = 0);
    FindOutcome outcome() const { return outcome_; }

    // Shows or hides the list of hits below the field.
    void showHits(bool shown);
    bool hitsShown() const;
    // The bar's height for a window whose client area is clientHeight high: the field's row, and
    // the hits list when shown, which never takes more than a third of the window.
    int heightFor(int clientHeight) const;

signals:
    void nextRequested();
    void previousRequested();
    void allRequested();
    void closeRequested();
    // A hit of the list was chosen (Enter or a double-click): its position in the list.
    void hitChosen(int hit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createFieldRow();
    void createHitsView(FindHitsModel& hits);
    void layOut();
    void connectButtons();

    QLabel* label_;
    QLineEdit* field_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* all_;
    QLabel* note_;
    QToolButton* close_;
    QTableView* hitsView_;
    FindOutcome outcome_ = FindOutcome::None;
};

}  // namespace quorvel
