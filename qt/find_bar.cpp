/*
 * Turns keys and clicks into requests, and Find's answers into the note, the colours and the list
 * of hits. The query lives in the field itself, and whether the bar and the list are shown lives
 * in their hidden flags, from which heightIn() works out the height. Code that changes either flag
 * must therefore call heightChanged_ afterwards, as showFindBar() and showFindHits() do;
 * showHits() alone does not.
 */
#include "find_bar.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "find_hits_model.h"
#include "form_font.h"
#include "grid_view.h"
#include "listed_rows.h"
#include "text_and_paths.h"

namespace quorvel {

namespace {

constexpr int kFieldRowHeight = 26;
constexpr int kHitRowsShown = 8;

// The field's colour and the note's text colour after a search that found nothing.
const QColor kNotFoundField(0xff, 0xd7, 0xd7);
const QColor kNotFoundText(0xa0, 0x00, 0x00);

// The keys are only named in the tooltip, as in "Next hit (F3)"; no shortcut is bound here.
// Without focus of its own, a clicked button leaves the keyboard in the field.
QToolButton* button(const QString& text, const QString& name, const QString& keys,
                    QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(QStringLiteral("%1 (%2)").arg(name, keys));
    b->setAccessibleName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// heightChanged is called without a test for emptiness, so it must be set. The filters are
// installed once the field and the list exist, as eventFilter() compares against field_.
FindBar::FindBar(FindHitsModel& hits, std::function<void()> heightChanged, QWidget* parent)
    : QWidget(parent), hits_(hits), heightChanged_(std::move(heightChanged)) {
    setFont(formFont());
    setAutoFillBackground(true);
    createFieldRow();
    createHitsView(hits);
    layOut();
    connectButtons();
    // Editing the query makes the last outcome stale.
    connect(field_, &QLineEdit::textEdited, this, [this] { setFindOutcome(FindOutcome::None, 0); });
    field_->installEventFilter(this);
    hitsView_->installEventFilter(this);
}

void FindBar::createFieldRow() {
    label_ = new QLabel(QStringLiteral("Find:"), this);
    field_ = new QLineEdit(this);
    field_->setAccessibleName(QStringLiteral("Find"));
    field_->setClearButtonEnabled(false);
    label_->setBuddy(field_);
    previous_ = button(QStringLiteral("\u25b2"), QStringLiteral("Previous hit"),
                       QStringLiteral("Shift+F3"), this);
    next_ =
        button(QStringLiteral("\u25bc"), QStringLiteral("Next hit"), QStringLiteral("F3"), this);
    all_ = button(QStringLiteral("Find all"), QStringLiteral("Find all"),
                  QStringLiteral("Alt+Enter"), this);
    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    close_ = button(QStringLiteral("\u2715"), QStringLiteral("Close the find bar"),
                    QStringLiteral("Escape"), this);
}

void FindBar::createHitsView(FindHitsModel& hits) {
    hitsView_ = createListedRowsView(hits, QStringLiteral("Hits"), this,
                                     [this](int row) { emit hitChosen(row); });
    hitsView_->horizontalHeader()->resizeSection(FindHitsModel::kTableColumn, 80);
    hitsView_->horizontalHeader()->resizeSection(FindHitsModel::kKeyColumn,
                                                 GridView::kKeyColumnWidth);
    // Qt shows a child along with its parent unless the child was hidden explicitly, so without
    // this the empty list would appear with the bar.
    hitsView_->hide();
}

// The field's row above the list of hits.
void FindBar::layOut() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(label_);
    row->addWidget(field_, 2);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(all_);
    // The field and the note share the spare width 2 to 3.
    row->addWidget(note_, 3);
    row->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(hitsView_, 1);
}

void FindBar::connectButtons() {
    connect(previous_, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(next_, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(all_, &QToolButton::clicked, this, &FindBar::allRequested);
    connect(close_, &QToolButton::clicked, this, &FindBar::closeRequested);
}

bool FindBar::findBarShown() const {
    return !isHidden();
}

void FindBar::showFindBar(bool shown) {
    setVisible(shown);
    if (!shown) {
        // The list goes with the bar, so the next opening starts with the field's row alone.
        // showHits() is used rather than showFindHits() so that the window lays itself out once,
        // not twice.
        showHits(false);
    }
    heightChanged_();
}

std::string FindBar::findQuery() const {
    return field_->text().toStdString();
}

void FindBar::setFindQuery(std::string_view utf8) {
    // setText() does not emit textEdited, so a query set from code leaves the last outcome
    // standing, while typing clears it.
    field_->setText(fromUtf8(utf8));
}

void FindBar::focusFindField() {
    field_->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, typing replaces it.
    field_->selectAll();
}

void FindBar::setFindOutcome(FindOutcome outcome, std::size_t hits) {
    outcome_ = outcome;
    note_->setText(fromUtf8(findNote(outcome, hits)));
    if (outcome == FindOutcome::NotFound) {
        // A copy of the present palette with one role changed, so the other colours stay as they
        // are.
        QPalette fieldColours = field_->palette();
        fieldColours.setColor(QPalette::Base, kNotFoundField);
        field_->setPalette(fieldColours);
        QPalette noteColours = note_->palette();
        noteColours.setColor(QPalette::WindowText, kNotFoundText);
        note_->setPalette(noteColours);
    } else {
        // The colours of the window again.
        field_->setPalette(QPalette());
        // A default palette sets no roles of its own, so the widget inherits its colours again.
        note_->setPalette(QPalette());
    }
}

void FindBar::hitsChanged(const FindHitList& hits) {
    hits_.setHits(hits);
}

void FindBar::showFindHits(bool shown) {
    showHits(shown);
    heightChanged_();
}

void FindBar::focusFirstHit() {
    hitsView_->setCurrentIndex(hits_.index(0, FindHitsModel::kTextColumn));
    hitsView_->setFocus(Qt::OtherFocusReason);
}

void FindBar::showHits(bool shown) {
    hitsView_->setVisible(shown);
}

bool FindBar::hitsShown() const {
    // Tells whether the list itself was hidden, whatever the state of the bar around it.
    return !hitsView_->isHidden();
}

int FindBar::heightIn(int clientHeight) const {
    if (isHidden()) {
        return 0;
    }
    if (!hitsShown()) {
        return kFieldRowHeight;
    }
    const int list = GridView::kRowHeight * (kHitRowsShown + 1) + 2 * hitsView_->frameWidth();
    // At clientHeight 450 a third is 150, which leaves the list at most 124 beside the field's
    // row. Below 78 the difference turns negative and is raised to 0, so the field's row keeps its
    // 26.
    return kFieldRowHeight + std::min(list, std::max(0, clientHeight / 3 - kFieldRowHeight));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Holds for the field and the list alike; the event ends here, so neither widget sees a plain
    // Escape.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return true;
    }
    // Enter in the list is passed on, for there it chooses a hit.
    if (watched == field_ && isReturnKey(key)) {
        // Enter on the keypad carries an extra modifier; with it removed, both Enter keys act the
        // same.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::AltModifier) {
            emit allRequested();
        } else if (mods == Qt::ShiftModifier) {
            emit previousRequested();
        } else if (mods == Qt::NoModifier) {
            emit nextRequested();
        }
        // Other combinations, such as Ctrl+Enter, are swallowed too and emit nothing.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
