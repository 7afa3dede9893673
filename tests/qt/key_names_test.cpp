// Key names in the main window: a names list adds the grid's column Name between Key and Value
// (without one the grid keeps its two columns), the value cell stays the current one and the
// value column still takes the rest of the width; the grid's menu loads a list and, once one is
// loaded, copies the current row's name; a bad list is a message box.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

#include "context_menu.h"
#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

class KeyNamesInWindow : public FormTest {
protected:
    void SetUp() override {
        showForm();
        path = write("names.gxt", makeGxt({{"MAIN", {{0x3EBB9BC9, "Hi"}, {0x111859D1, "Again"}}}}));
        open(path);
        clickTable(0);
    }

    QString write(const QString& name, const std::string& text) {
        return FormTest::write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    using FormTest::write;

    std::vector<QString> menu() const {
        std::vector<QString> items;
        for (const QAction* action : contextMenuItems(*form.gridView)) {
            if (!action->isSeparator() && action->isVisible()) {
                items.push_back(action->text());
            }
        }
        return items;
    }

    QString path;
};

TEST_F(KeyNamesInWindow, AListAddsTheNameColumnBetweenKeyAndValue) {
    const GridModel& grid = *form.gridModel();
    QHeaderView* header = form.gridView->horizontalHeader();
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(gridRows(), (std::vector<QString>{"3EBB9BC9=Hi", "111859D1=Again"}));
    const std::vector<QString> before = menu();
    EXPECT_EQ(std::count(before.begin(), before.end(), QStringLiteral("Copy na&me")), 0);

    form.core().loadKeyNames(write("names.txt", "HELLO\nhello_1 the second\n").toStdString());
    settle();
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.headerData(GridModel::kNameColumn, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(header->visualIndex(GridModel::kKeyColumn), 0);
    EXPECT_EQ(header->visualIndex(GridModel::kNameColumn), 1);
    EXPECT_EQ(header->visualIndex(GridModel::kValueColumn), 2);
    EXPECT_EQ(grid.index(1, GridModel::kNameColumn).data().toString(), "hello_1");
    EXPECT_EQ(gridRows(), (std::vector<QString>{"3EBB9BC9=Hi", "111859D1=Again"}));
    EXPECT_EQ(header->sectionSize(GridModel::kKeyColumn), GridView::kKeyColumnWidth);
    EXPECT_EQ(header->sectionSize(GridModel::kKeyColumn) +
                  header->sectionSize(GridModel::kNameColumn) +
                  header->sectionSize(GridModel::kValueColumn),
              form.gridView->viewport()->width());
    EXPECT_EQ(form.gridView->currentIndex().column(), GridModel::kValueColumn);
    EXPECT_TRUE(messages.empty());

    const std::vector<QString> after = menu();
    EXPECT_EQ(std::count(after.begin(), after.end(), QStringLiteral("Copy na&me")), 1);
    QTest::keyClick(form.gridView, Qt::Key_Down);
    form.copyKeyNameAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello_1");
}

TEST_F(KeyNamesInWindow, TheMenusCommandAsksForAListAndABadOneIsAMessage) {
    const QString bad = write("bad.txt", std::string("OK\n\xFF\n"));
    form.setNamesDialogRunner([&bad] { return std::optional<QString>(bad); });
    form.keyNamesAction->trigger();
    EXPECT_EQ(messages, (std::vector<ShownBox>{{bad + ":2: not UTF-8 text", path}}));
    EXPECT_EQ(form.gridModel()->columnCount(), 2) << "nothing changed";

    form.setNamesDialogRunner([] { return std::optional<QString>(); });
    form.keyNamesAction->trigger();
    EXPECT_EQ(form.gridModel()->columnCount(), 2);
}

}  // namespace
}  // namespace quorvel::testing
