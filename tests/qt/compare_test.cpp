// Compare in the main window: Compare with… from the list's menu, the panel and its place, the
// check boxes choosing the rows, the keys that walk the rows and go to one, the list's marks
// (painted from a role of their own, the items' texts unchanged), and Escape ending it all.
#include <optional>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>

#include "compare_panel.h"
#include "compare_rows_model.h"
#include "context_menu.h"
#include "find_bar.h"
#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

using compare::Kind;

const std::vector<QString> kNames = {"MAIN", "SHOP", "ONLY"};

class CompareInWindow : public FormTest {
protected:
    void SetUp() override {
        showForm();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        path = write("mine.gxt", makeGxt({{"MAIN", {{1, "Hello"}, {2, "Bye"}, {3, "~r~Red"}}},
                                          {"SHOP", {{4, "Shop"}}},
                                          {"ONLY", {{5, "Lone \x80"}}}}));
        other = write("theirs.gxt",
                      makeGxt({{"MAIN", {{1, "Hello"}, {2, "Good bye"}, {3, "~g~Red"}, {6, "New"}}},
                               {"SHOP", {{4, "Shop"}}},
                               {"EXTRA", {{7, "More"}}}}));
        open(path);
        clickTable(1);
        ASSERT_EQ(listNames(), kNames);
    }

    ComparePanel& panel() { return *form.comparePanel(); }
    QTableView& rowsView() { return *panel().rowsView(); }

    void startComparing() {
        dialogAnswers.add(other);
        form.compareAction->trigger();
        settle();
    }

    // The panel's rows as "Kind|Table|Key|Text|Other text".
    std::vector<QString> rows() const {
        std::vector<QString> out;
        const CompareRowsModel* model = form.compareRows();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) {
                cells << model->index(r, c).data().toString();
            }
            out.push_back(cells.join('|'));
        }
        return out;
    }

    // The list's marks, one per item (0: none), and the items' texts as views read them.
    std::vector<qulonglong> marks() const {
        std::vector<qulonglong> out;
        for (int r = 0; r < form.tableListModel()->rowCount(); ++r) {
            out.push_back(
                form.tableListModel()->index(r).data(TableListModel::kMarkRole).toULongLong());
        }
        return out;
    }
    std::vector<QString> itemTexts() const {
        std::vector<QString> out;
        for (int r = 0; r < form.tableListModel()->rowCount(); ++r) {
            out.push_back(form.tableListModel()->index(r).data(Qt::DisplayRole).toString());
        }
        return out;
    }

    QString path;
    QString other;
};

TEST_F(CompareInWindow, TheListsMenuAsksForTheOtherFileAndThePanelListsTheRows) {
    // The menu: the list's own actions, then Compare with…
    const QList<QAction*> items = contextMenuItems(*form.tableListView);
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.back(), form.compareAction);
    EXPECT_EQ(form.compareAction->text(), QStringLiteral("Co&mpare with\u2026"));
    EXPECT_FALSE(form.tableListView->actions().contains(form.compareAction));

    // Cancelled: nothing.
    dialogAnswers.add(std::nullopt);
    form.compareAction->trigger();
    EXPECT_EQ(offeredNames.back(), path);
    EXPECT_FALSE(panel().isVisible());

    const QRect gridAlone = form.gridView->geometry();
    startComparing();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().accessibleName(), "Compare");
    EXPECT_EQ(rowsView().accessibleName(), "Differences");
    EXPECT_EQ(panel().title()->text(), "Compared with theirs.gxt:");
    // Between the list and grid above and the status line below, covering neither.
    EXPECT_EQ(panel().geometry().bottom() + 1, form.statusLine->geometry().top());
    EXPECT_EQ(form.gridView->geometry().bottom() + 1, panel().geometry().top());
    EXPECT_EQ(form.tableListView->geometry().bottom() + 1, panel().geometry().top());
    EXPECT_EQ(form.gridView->geometry().width(), gridAlone.width());
    // The keyboard on the first row; the texts as the grid shows them.
    EXPECT_EQ(QApplication::focusWidget(), &rowsView());
    EXPECT_EQ(rowsView().currentIndex().row(), 0);
    EXPECT_EQ(rows(), (std::vector<QString>{
                          "Changed|MAIN|00000002|Bye|Good bye",
                          "Changed|MAIN|00000003|~r~Red|~g~Red",
                          "Added|MAIN|00000006||New",
                          "Missing|ONLY|00000005|Lone \u20ac|",
                          "Added|EXTRA|00000007||More",
                      }));
    std::vector<QString> headers;
    for (int c = 0; c < form.compareRows()->columnCount(); ++c) {
        headers.push_back(form.compareRows()->headerData(c, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headers, (std::vector<QString>{"Kind", "Table", "Key", "Text", "Other text"}));

    // With the find bar open too, the find bar stays next to the status line, the panel above.
    QTest::keyClick(&rowsView(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form.findBar()->isVisible());
    EXPECT_EQ(form.findBar()->geometry().bottom() + 1, form.statusLine->geometry().top());
    EXPECT_EQ(panel().geometry().bottom() + 1, form.findBar()->geometry().top());
    EXPECT_EQ(form.gridView->geometry().bottom() + 1, panel().geometry().top());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CompareInWindow, TheCheckBoxesChooseTheRowsAndShowEveryKindsCount) {
    startComparing();
    struct Box {
        Kind kind;
        QString text;
        bool checked;
    };
    const Box boxes[] = {
        {Kind::Missing, "Missing (1)", true}, {Kind::Added, "Added (2)", true},
        {Kind::Same, "Same (2)", false},      {Kind::Changed, "Changed (2)", true},
        {Kind::Tokens, "Tokens (1)", false},
    };
    for (const Box& b : boxes) {
        const QCheckBox* box = panel().kindBox(b.kind);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), b.text);
        EXPECT_EQ(box->isChecked(), b.checked) << b.text.toStdString();
        EXPECT_EQ(box->accessibleName(), b.text.section(' ', 0, 0));
    }
    struct Step {
        Kind kind;  // the box clicked
        std::vector<QString> kindsAndKeys;
        std::vector<qulonglong> marks;
    };
    const Step steps[] = {
        {Kind::Added, {"Changed 00000002", "Changed 00000003", "Missing 00000005"}, {2, 0, 1}},
        {Kind::Tokens, {"Changed 00000002", "Tokens 00000003", "Missing 00000005"}, {2, 0, 1}},
        {Kind::Missing, {"Changed 00000002", "Tokens 00000003"}, {2, 0, 0}},
        {Kind::Same,
         {"Same 00000001", "Changed 00000002", "Tokens 00000003", "Same 00000004"},
         {3, 1, 0}},
    };
    for (const Step& step : steps) {
        QCheckBox* box = panel().kindBox(step.kind);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        std::vector<QString> listed;
        for (const QString& row : rows()) {
            listed.push_back(row.section('|', 0, 0) + ' ' + row.section('|', 2, 2));
        }
        EXPECT_EQ(listed, step.kindsAndKeys) << box->text().toStdString();
        EXPECT_EQ(marks(), step.marks);
        EXPECT_EQ(itemTexts(), kNames);
    }
    // Every box unchecked: no rows, and the note says so.
    for (QCheckBox* box : panel().findChildren<QCheckBox*>()) {
        box->setChecked(false);
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(panel().note()->text(), "No rows of the kinds checked");
    EXPECT_EQ(marks(), (std::vector<qulonglong>{0, 0, 0}));
}

TEST_F(CompareInWindow, EnterGoesToTheRowAndEscapeEndsTheComparisonAndTheMarks) {
    startComparing();
    // Marked, the list's items keep their texts.
    EXPECT_EQ(marks(), (std::vector<qulonglong>{3, 0, 1}));
    EXPECT_EQ(itemTexts(), kNames);
    EXPECT_EQ(listNames(), kNames);

    // Down to the row of key 3, in MAIN, while the grid shows SHOP.
    QTest::keyClick(&rowsView(), Qt::Key_Down);
    QTest::keyClick(&rowsView(), Qt::Key_Return);
    EXPECT_EQ(form.tableListView->itemIndex(), 0);
    EXPECT_EQ(form.gridView->currentIndex().row(), 2);
    EXPECT_EQ(gridRows()[2], "00000003=~r~Red");
    EXPECT_EQ(form.statusText(), path);
    // An added row has no place in this file: nothing moves.
    QTest::keyClick(&rowsView(), Qt::Key_Down);
    QTest::keyClick(&rowsView(), Qt::Key_Enter);
    EXPECT_EQ(form.tableListView->itemIndex(), 0);
    EXPECT_EQ(form.gridView->currentIndex().row(), 2);
    // A double-click on the missing row goes to ONLY.
    const QModelIndex missing = form.compareRows()->index(3, CompareRowsModel::kKeyColumn);
    const QPoint at = rowsView().visualRect(missing).center();
    ASSERT_TRUE(rowsView().viewport()->rect().contains(at));
    QTest::mouseClick(rowsView().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(rowsView().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(form.tableListView->itemIndex(), 2);
    EXPECT_EQ(form.gridView->currentIndex().row(), 0);

    const QRect listAlone = form.tableListView->geometry();
    rowsView().setFocus();
    QTest::keyClick(&rowsView(), Qt::Key_Escape);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(marks(), (std::vector<qulonglong>{0, 0, 0}));
    EXPECT_EQ(itemTexts(), kNames);
    EXPECT_EQ(form.compareRows()->rowCount(), 0);
    EXPECT_GT(form.tableListView->geometry().height(), listAlone.height());
    EXPECT_TRUE(errors.empty());
}

// Compared with a copy of itself, the file has no rows to list, and the note saying so takes room
// of its own. The title names the other file whole at the window's first size; a name too long
// for any room is cut in its middle, so that its start and its extension still show, and screen
// readers still read it whole. The whole path is the title's tooltip and description.
TEST_F(CompareInWindow, TheTitleShowsTheOtherFilesNameWholeOrCutInItsMiddle) {
    ASSERT_EQ(form.clientArea()->size(),
              QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    const QString longName = QString(120, 'w') + QStringLiteral("-end.gxt");
    struct Case {
        QString name;
        bool whole;
    };
    const Case cases[] = {{"cr-spanish.gxt", true}, {longName, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        other = dir.filePath(c.name);
        ASSERT_TRUE(QFile::copy(path, other));
        startComparing();
        ASSERT_TRUE(panel().isVisible());
        ASSERT_TRUE(rows().empty());
        const QLabel& title = *panel().title();
        const QString full = QStringLiteral("Compared with %1:").arg(c.name);
        EXPECT_LE(title.fontMetrics().horizontalAdvance(title.text()),
                  title.contentsRect().width());
        if (c.whole) {
            EXPECT_EQ(title.text(), full);
        } else {
            EXPECT_TRUE(title.text().startsWith(QStringLiteral("Compared with www")));
            EXPECT_TRUE(title.text().endsWith(QStringLiteral("-end.gxt:")));
            EXPECT_TRUE(title.text().contains(QChar(0x2026)));
        }
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(panel().title());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), full);
        EXPECT_EQ(title.toolTip(), other);
        EXPECT_EQ(title.accessibleDescription(), other);
        // The boxes and the note keep their room beside it.
        for (const Kind kind : ComparePanel::kKindsShown) {
            const QCheckBox& box = *panel().kindBox(kind);
            EXPECT_GE(box.width(), box.sizeHint().width()) << box.text().toStdString();
        }
        const QLabel& note = *panel().note();
        EXPECT_EQ(note.text(), "No rows of the kinds checked");
        EXPECT_TRUE(note.isVisible());
        EXPECT_LE(note.fontMetrics().horizontalAdvance(note.text()), note.contentsRect().width());
        rowsView().setFocus();
        QTest::keyClick(&rowsView(), Qt::Key_Escape);
        ASSERT_FALSE(panel().isVisible());
    }
}

TEST_F(CompareInWindow, AnotherFileOpenedEndsTheComparison) {
    startComparing();
    ASSERT_TRUE(panel().isVisible());
    open(other);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(form.compareRows()->rowCount(), 0);
    EXPECT_EQ(marks(), (std::vector<qulonglong>{0, 0, 0}));
}

}  // namespace
}  // namespace quorvel::testing
