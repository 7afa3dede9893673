/*
 * Builds the widgets, then carries traffic both ways: user input leaves as signals, and calls from
 * Compare become changes to the boxes, the title and the rows. Position k in kKindsShown and
 * position k in boxes_ stand for the same kind, and the loops over kinds rest on that pairing. The
 * check marks are themselves the stored choice of kinds, read back through kinds(). The hidden
 * flag plays the same part for the height, so the window is told of a change only after the flag
 * is set.
 */
#include "compare_panel.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "compare_rows_model.h"
#include "elided_label.h"
#include "form_font.h"
#include "grid_view.h"
#include "listed_rows.h"
#include "text_and_paths.h"

namespace quorvel {

namespace {

// Only heightIn() counts with this number; the layout is not held to it, so a change of margins or
// font may call for another value.
constexpr int kBoxesRowHeight = 26;
constexpr int kRowsShown = 8;

QString caption(compare::Kind kind) {
    return fromUtf8(compareKindCaption(kind));
}

}  // namespace

// The widgets must exist before layOut() places them, and the filters go in after that because
// eventFilter() uses rowsView_ and note_. Both hooks in window are called without a test for
// emptiness, so both must be set.
ComparePanel::ComparePanel(CompareRowsModel& rows, WindowHooks window, QWidget* parent)
    : QWidget(parent), rows_(rows), window_(std::move(window)) {
    setFont(formFont());
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("Compare"));
    createBoxesRow();
    createRowsView(rows);
    layOut();
    connect(close_, &QToolButton::clicked, this, &ComparePanel::closeRequested);
    for (QCheckBox* box : boxes_) {
        // The signal's bool is dropped: a listener reads the whole set from kinds().
        connect(box, &QCheckBox::toggled, this, &ComparePanel::kindsChanged);
        box->installEventFilter(this);
    }
    rowsView_->installEventFilter(this);
    // Resizes of the area that note_ covers arrive at the viewport, not at the view, hence a
    // second filter.
    rowsView_->viewport()->installEventFilter(this);
}

void ComparePanel::createBoxesRow() {
    title_ = new ElidedLabel(this);
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        auto* box = new QCheckBox(caption(kKindsShown[k]), this);
        // Set apart from the text, so that the name stays the bare caption once setCompareCounts()
        // puts a number in the text.
        box->setAccessibleName(caption(kKindsShown[k]));
        boxes_[k] = box;
    }
    close_ = new QToolButton(this);
    close_->setText(QStringLiteral("\u2715"));
    close_->setToolTip(QStringLiteral("End the comparison (Escape)"));
    close_->setAccessibleName(QStringLiteral("End the comparison"));
    close_->setAutoRaise(true);
    // A click leaves the keyboard where it was.
    close_->setFocusPolicy(Qt::NoFocus);
}

void ComparePanel::createRowsView(CompareRowsModel& rows) {
    rowsView_ = createListedRowsView(rows, QStringLiteral("Differences"), this,
                                     [this](int row) { emit rowChosen(row); });
    QHeaderView* header = rowsView_->horizontalHeader();
    header->resizeSection(CompareRowsModel::kKindColumn, 70);
    header->resizeSection(CompareRowsModel::kTableColumn, 70);
    header->resizeSection(CompareRowsModel::kKeyColumn, GridView::kKeyColumnWidth);
    header->resizeSection(CompareRowsModel::kTextColumn, 240);
    // In the empty list rather than in the boxes' row, which at the window's first size has no
    // room for it beside the other file's name: there it cut the name short.
    note_ = new QLabel(rowsView_->viewport());
    note_->setTextFormat(Qt::PlainText);
    note_->setAlignment(Qt::AlignCenter);
    // The note lies over the viewport; without this it would swallow clicks meant for the list.
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The boxes' row above the rows.
void ComparePanel::layOut() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(8);
    row->addWidget(title_);
    for (QCheckBox* box : boxes_) {
        row->addWidget(box);
    }
    row->addStretch(1);
    row->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(rowsView_, 1);
}

// Null for a kind that has no box, so callers must test the result.
QCheckBox* ComparePanel::kindBox(compare::Kind kind) const {
    const auto* at = std::find(kKindsShown.begin(), kKindsShown.end(), kind);
    return at == kKindsShown.end() ? nullptr
                                   : boxes_[static_cast<std::size_t>(at - kKindsShown.begin())];
}

QLabel* ComparePanel::title() const {
    return title_;
}

compare::KindSet ComparePanel::kinds() const {
    compare::KindSet kinds;
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        if (boxes_[k]->isChecked()) {
            kinds.add(kKindsShown[k]);
        }
    }
    return kinds;
}

int ComparePanel::heightIn(int clientHeight) const {
    // isHidden() rather than !isVisible(): a panel already asked to show counts even while its
    // window is not on screen yet.
    if (isHidden()) {
        return 0;
    }
    const int list = GridView::kRowHeight * (kRowsShown + 1) + 2 * rowsView_->frameWidth();
    // The list gets its full height or what a third of the window leaves, whichever is less. At
    // clientHeight 600 that is 200 - 26 = 174 at most, 200 with the boxes' row; at 60 it is 20 -
    // 26, raised to 0, and the boxes' row alone remains.
    return kBoxesRowHeight + std::min(list, std::max(0, clientHeight / 3 - kBoxesRowHeight));
}

bool ComparePanel::comparePanelShown() const {
    return !isHidden();
}

void ComparePanel::showComparePanel(bool shown) {
    setVisible(shown);
    // Comes after setVisible(), since heightIn() answers from the hidden state.
    window_.heightChanged();
}

void ComparePanel::setComparedFile(const std::string& path) {
    const QString decoded = decodedPath(path);
    title_->setParts(QStringLiteral("Compared with "), QFileInfo(decoded).fileName(),
                     QStringLiteral(":"));
    title_->setToolTip(decoded);
    title_->setAccessibleDescription(decoded);
}

void ComparePanel::compareRowsChanged(const CompareRowList& rows) {
    // The model keeps a pointer to rows, not a copy, so the caller's list has to outlive its
    // showing.
    rows_.setRows(rows);
    note_->setText(rows.rows.empty() ? QStringLiteral("No rows of the kinds checked") : QString());
}

void ComparePanel::setCompareCounts(const CompareCounts& counts) {
    const QLocale locale;
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        const auto count = static_cast<qulonglong>(counts.of(kKindsShown[k]));
        boxes_[k]->setText(
            QStringLiteral("%1 (%2)").arg(caption(kKindsShown[k]), locale.toString(count)));
    }
}

void ComparePanel::setCompareKinds(compare::KindSet kinds) {
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        // Blocks toggled for this one box while it is set; otherwise each changed box would emit
        // kindsChanged.
        const QSignalBlocker quiet(boxes_[k]);
        boxes_[k]->setChecked(kinds.has(kKindsShown[k]));
    }
}

void ComparePanel::focusFirstCompareRow() {
    rowsView_->setCurrentIndex(rows_.index(0, CompareRowsModel::kKindColumn));
    rowsView_->setFocus(Qt::OtherFocusReason);
}

void ComparePanel::setTableMarks(const std::vector<std::size_t>& counts) {
    window_.markTables(counts);
}

bool ComparePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rowsView_->viewport() && event->type() == QEvent::Resize) {
        note_->setGeometry(rowsView_->viewport()->rect());
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape with a modifier is left to the watched widget.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        emit closeRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
