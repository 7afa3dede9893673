/*
 * Sets up the Copy commands of the grid and the table list and carries them out. setUpCopy()
 * creates the actions, puts them in each widget's context menu and connects them to the slots
 * below. Each slot reads the current selection or the grid's rows and ends in toClipboard(), or
 * leaves the clipboard untouched when there is nothing to copy.
 */
#include "copy_commands.h"

#include <optional>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

#include "Unit1.h"
#include "context_menu.h"
#include "find_bar.h"
#include "grid_model.h"
#include "grid_view.h"
#include "row_formats.h"
#include "shortcut_action.h"
#include "table_list_model.h"
#include "table_list_view.h"

namespace quorvel {

// The prefix is the same for each row, so it is made once, with no table given. The rows go
// through the buffer into lines, and the flush has to come before the return so that the last of
// them are in the string.
std::string tableLines(const GridModel& grid) {
    std::string lines;
    formats::OutputBuffer out(lines);
    const std::string prefix = formats::rowPrefix(formats::Format::Tsv, std::nullopt);
    for (std::size_t i = 0; i < grid.storedRows(); ++i) {
        const GridModel::StoredRow row = grid.storedRow(i);
        out.appendRow(prefix, row.key, row.text);
    }
    out.flush();
    return lines;
}

}  // namespace quorvel

namespace {

void toClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// The grid's current row, when it is a stored row (not the blank row of an empty grid).
std::optional<quorvel::GridModel::StoredRow> currentRow(const quorvel::GridView& view,
                                                        const quorvel::GridModel& grid) {
    const QModelIndex current = view.currentIndex();
    // An empty grid has storedRows() 0, so even its blank row 0 fails this test (0 >= 0) and
    // nothing is copied.
    if (!current.isValid() || static_cast<std::size_t>(current.row()) >= grid.storedRows()) {
        return std::nullopt;
    }
    return grid.storedRow(static_cast<std::size_t>(current.row()));
}

// An action of a widget's context menu, whose keys work while that widget has the keyboard.
QAction* contextAction(QWidget& widget, const QString& text, const QKeySequence& keys) {
    // The narrow shortcut context lets the grid and the list both use Ctrl+C, each for its own
    // command, without the two becoming ambiguous.
    return quorvel::shortcutAction(widget, text, keys, Qt::WidgetWithChildrenShortcut);
}

void addSeparator(QWidget& widget) {
    auto* separator = new QAction(&widget);
    separator->setSeparator(true);
    widget.addAction(separator);
}

}  // namespace

// Menus show actions in the order they were added to the widget, so the order of these calls is
// the order of the items. findAction is shared by both menus and must have been created before
// this runs.
void TForm1::setUpCopy() {
    QWidget& grid = *ValueListEditor1;
    copyTextAction =
        contextAction(grid, QStringLiteral("Copy &text"), QKeySequence(Qt::CTRL | Qt::Key_C));
    copyKeyAction =
        contextAction(grid, QStringLiteral("Copy &key"), QKeySequence(Qt::CTRL | Qt::Key_K));
    copyRowAction = contextAction(grid, QStringLiteral("Copy &row"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyTableAction = contextAction(grid, QStringLiteral("Copy t&able"),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    addSeparator(grid);
    grid.addAction(findAction);
    // The filter installed by openContextMenuAfterInput() acts only on a view with this policy and
    // at least one action; otherwise it passes the request on.
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    quorvel::openContextMenuAfterInput(*ValueListEditor1);

    QWidget& list = *ListBox1;
    copyNameAction =
        contextAction(list, QStringLiteral("Copy &name"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addSeparator(list);
    list.addAction(findAction);
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
    quorvel::openContextMenuAfterInput(*ListBox1);

    connect(copyTextAction, &QAction::triggered, this, &TForm1::copyText);
    connect(copyKeyAction, &QAction::triggered, this, &TForm1::copyKey);
    connect(copyRowAction, &QAction::triggered, this, &TForm1::copyRow);
    connect(copyTableAction, &QAction::triggered, this, &TForm1::copyTable);
    connect(copyNameAction, &QAction::triggered, this, &TForm1::copyName);
}

void TForm1::copyText() {
    if (const auto row = currentRow(*ValueListEditor1, *grid_)) {
        toClipboard(quorvel::GridModel::valueText(row->text));
    }
}

void TForm1::copyKey() {
    if (const auto row = currentRow(*ValueListEditor1, *grid_)) {
        toClipboard(quorvel::GridModel::keyText(row->key));
    }
}

void TForm1::copyRow() {
    if (const auto row = currentRow(*ValueListEditor1, *grid_)) {
        // Joins the same texts that Copy key and Copy text give, with a tab between and no line
        // feed at the end, unlike the lines of tableLines().
        toClipboard(quorvel::GridModel::keyText(row->key) + QLatin1Char('\t') +
                    quorvel::GridModel::valueText(row->text));
    }
}

void TForm1::copyTable() {
    // Returning here keeps what the clipboard already holds instead of replacing it with an empty
    // text.
    if (grid_->storedRows() == 0) {
        return;
    }
    runCommandBody([this] { toClipboard(QString::fromStdString(quorvel::tableLines(*grid_))); });
}

void TForm1::copyName() {
    const int chosen = ListBox1->itemIndex();
    // A negative index means that no table is chosen.
    if (chosen >= 0) {
        toClipboard(tableList_->name(chosen));
    }
}
