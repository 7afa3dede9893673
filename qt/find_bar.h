// The find bar: a strip along the bottom of the main window, above the status line, shown while
// the user searches. It holds the find field, buttons for the previous and the next hit and for
// Find all, a note that says how the last search went, and, after a Find all, the list of hits.
// The window gives it a strip below the list and the grid, which give up its height, so it never
// covers a row of the grid; the bar says how high it wants to be and lays itself out in it. It
// does for Find what Find asks of a find bar (FindBarView), and otherwise only asks: Find
// (FindCommands) searches and moves.
#pragma once

#include <functional>

#include <QWidget>

#include <quorvel/find_commands.h>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace quorvel {

class FindHitsModel;

class FindBar : public QWidget, public FindBarView {
    Q_OBJECT

public:
    // heightChanged is called whenever the bar's height may have changed (the bar or its list
    // shown or hidden): the window lays its client area out again.
    FindBar(FindHitsModel& hits, std::function<void()> heightChanged, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QTableView* hitsView() const { return hitsView_; }
    QLabel* note() const { return note_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* allButton() const { return all_; }
    QToolButton* closeButton() const { return close_; }

    FindOutcome outcome() const { return outcome_; }
    bool hitsShown() const;
    // The bar's height for a window whose client area is clientHeight high: 0 while it is hidden,
    // otherwise the field's row, and the hits list when shown, which never takes more than a
    // third of the window.
    int heightIn(int clientHeight) const;

    // FindBarView
    bool findBarShown() const override;
    void showFindBar(bool shown) override;
    std::string findQuery() const override;
    void setFindQuery(std::string_view utf8) override;
    void focusFindField() override;
    // The note, and after NotFound the field and the note in red.
    void setFindOutcome(FindOutcome outcome, std::size_t hits) override;
    void hitsChanged(const FindHitList& hits) override;
    void showFindHits(bool shown) override;
    void focusFirstHit() override;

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
    void showHits(bool shown);

    FindHitsModel& hits_;
    std::function<void()> heightChanged_;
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
