// Characters… in the main window: the grid's menu and the list's offer it, a choice shows the
// list's names, the grid's texts, the Find all list and the comparison's rows through the
// characters chosen, and a bad table is a message box.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "compare_panel.h"
#include "compare_rows_model.h"
#include "context_menu.h"
#include "cyrillic_fixture.h"
#include "find_bar.h"
#include "find_hits_model.h"
#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

using Kind = CharactersChoice::Kind;

// Each test starts with the Cyrillic file open, its first table chosen and no characters chosen
// yet, so names and texts first show in the standard characters.
class CharactersInWindow : public FormTest {
protected:
    // The order matters: the file must be open before its list has a row to click, and the click
    // is what fills the grid that the tests read.
    void SetUp() override {
        showForm();
        path = write("cyrillic.gxt", cyrillicFile());
        open(path);
        clickTable(0);
    }

    // Lets a test write a table's text or a built file from a string, byte for byte. Declaring
    // this overload hides the base class's write, which the using declaration below brings back.
    QString write(const QString& name, const std::string& text) {
        return FormTest::write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    using FormTest::write;

    // The file opened by SetUp; the bad table's message box is expected to carry it beside the
    // message.
    QString path;
};

TEST_F(CharactersInWindow, BothMenusOfferItAndAChoiceShowsEverythingThroughIt) {
    EXPECT_TRUE(contextMenuItems(*form.gridView).contains(form.charactersAction));
    EXPECT_TRUE(contextMenuItems(*form.tableListView).contains(form.charactersAction));
    EXPECT_EQ(form.charactersAction->text(), QStringLiteral("C&haracters\u2026"));
    // The name's bytes as they show before a choice: the middle one is the broken bar U+00A6,
    // which the table below turns into a Cyrillic letter.
    EXPECT_EQ(listNames(), (std::vector<QString>{QStringLiteral("C\u00A6a")}));

    const QString table = write("cyrillic.txt", kCyrillicTable);
    const CharactersChoice chosen{Kind::File, 0, table.toStdString()};
    // The runner takes the dialog's place, so the action gets its answer at once instead of
    // waiting for a user. It holds a copy of the choice because the form keeps the runner after
    // this statement.
    form.setCharactersDialogRunner([chosen] { return std::optional(chosen); });
    form.charactersAction->trigger();
    settle();
    EXPECT_EQ(listNames(), (std::vector<QString>{QStringLiteral("Ста")}));
    // The second row mixes both sources: its first character stays U+00D6 and the u stays Latin,
    // while the last letter becomes a Cyrillic one through the table.
    EXPECT_EQ(gridRows(), (std::vector<QString>{QStringLiteral("00000001=Статистика"),
                                                QStringLiteral("00000002=\u00D6uк")}));
    // Renaming the list's entries must not lose the chosen table.
    EXPECT_EQ(form.tableListView->currentIndex().row(), 0);

    // Find all lists the hit as the grid shows it; Copy text copies it so.
    form.findAction->trigger();
    QLineEdit& field = *form.findBar()->field();
    // Capitals on purpose: the query has to match the small letters inside the shown text, from
    // its fourth letter on, so the search works on the characters shown and folds their case.
    field.setText(QStringLiteral("ТИСТ"));
    QTest::keyClick(&field, Qt::Key_Return, Qt::AltModifier);  // Find all
    ASSERT_EQ(form.findHits()->rowCount(), 1);
    EXPECT_EQ(form.findHits()->index(0, FindHitsModel::kTextColumn).data().toString(),
              QStringLiteral("Статистика"));
    // The copy command works on the grid's current row, so the row is set here rather than left to
    // what the search did.
    form.gridView->setCurrentIndex(form.gridModel()->index(0, GridModel::kValueColumn));
    form.copyTextAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Статистика"));

    // A built-in code page shows the list again, and Find all's list with it.
    form.core().useCharacters(CharactersChoice{Kind::CodePage, 1251, {}});
    settle();
    EXPECT_EQ(gridRows()[1], QStringLiteral("00000002=\u0426uk"));
    EXPECT_EQ(form.findHits()->index(0, FindHitsModel::kTextColumn).data().toString(),
              QString::fromStdString(Characters::codePage(1251).toUtf8(kCyrillicText)));
    EXPECT_TRUE(messages.empty());
}

// The panel's table names are new already when its model tells the views its cells changed.
TEST_F(CharactersInWindow, TheComparisonsTableNamesFollowAChoice) {
    // Key 1 has the same text in both files and so gives no row. Two rows remain: key 2, which
    // only the opened file has, and key 4 in the longer-named table, which only the other file
    // has.
    const QString other =
        write("other.gxt",
              makeGxt({{kCyrillicName, {{1, kCyrillicText}}}, {kCyrillicName + "c", {{4, "a"}}}}));
    form.core().compare().compareWithFile(other.toStdString());
    settle();
    CompareRowsModel& rows = *form.compareRows();
    ASSERT_EQ(rows.rowCount(), 2);
    // Asks the model anew at each call, so the same helper gives the names before, during and
    // after the change.
    const auto table = [&rows](int row) {
        return rows.index(row, CompareRowsModel::kTableColumn).data().toString();
    };
    EXPECT_EQ(table(0), QStringLiteral("C\u00A6a"));
    EXPECT_EQ(table(1), QStringLiteral("C\u00A6ac"));
    // Filled inside the signal handler, so it keeps the names a view would read at that moment.
    // Names renewed only after the signal would leave the old ones here, and a signal that does
    // not cover both rows and the table column leaves it empty; either way the comparison below
    // fails.
    std::vector<QString> toldWith;
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, &form,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         if (from.column() <= CompareRowsModel::kTableColumn &&
                             to.column() >= CompareRowsModel::kTableColumn && from.row() == 0 &&
                             to.row() == 1) {
                             toldWith = {table(0), table(1)};
                         }
                     });

    form.core().useCharacters(
        CharactersChoice{Kind::File, 0, write("cyrillic.txt", kCyrillicTable).toStdString()});
    settle();
    EXPECT_EQ(toldWith, (std::vector<QString>{QStringLiteral("Ста"), QStringLiteral("Стас")}));
    EXPECT_EQ(table(1), QStringLiteral("Стас"));
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(messages.empty());
}

// The rows' menu chooses the other file's characters: its texts show through them, the file's
// through its own.
TEST_F(CharactersInWindow, TheRowsMenuChoosesTheOtherFilesCharacters) {
    const QString mine = write("mine.gxt", makeGxt({{"MAIN", {{1, kCyrillicText}}}}));
    const QString other = write("other.gxt", makeGxt({{"MAIN", {{1, "Cat"}}}}));
    // Replaces the file SetUp opened. Both files have the table MAIN with key 1 but different
    // texts, which gives the single row compared below.
    open(mine);
    form.core().useCharacters(
        CharactersChoice{Kind::File, 0, write("cyrillic.txt", kCyrillicTable).toStdString()});
    form.core().compare().compareWithFile(other.toStdString());
    settle();
    CompareRowsModel& rows = *form.compareRows();
    ASSERT_EQ(rows.rowCount(), 1);
    // Returns both texts of the row together, so each check also shows that the side not meant to
    // change has stayed as it was.
    const auto cells = [&rows] {
        return std::make_pair(rows.index(0, CompareRowsModel::kTextColumn).data().toString(),
                              rows.index(0, CompareRowsModel::kOtherTextColumn).data().toString());
    };
    // By default through the file's characters: the English "Cat" garbled.
    EXPECT_EQ(cells(), std::make_pair(QStringLiteral("Статистика"), QStringLiteral("Саt")));

    EXPECT_TRUE(
        contextMenuItems(*form.comparePanel()->rowsView()).contains(form.otherCharactersAction));
    EXPECT_EQ(form.otherCharactersAction->text(), QStringLiteral("Other file's c&haracters\u2026"));
    // A default choice means the standard characters. The same runner serves this action as well
    // as the main one; which file the answer applies to depends on the action triggered.
    form.setCharactersDialogRunner([] { return std::optional(CharactersChoice{}); });
    form.otherCharactersAction->trigger();
    settle();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cells(), std::make_pair(QStringLiteral("Статистика"), QStringLiteral("Cat")));
    EXPECT_TRUE(messages.empty());
}

TEST_F(CharactersInWindow, ABadTableIsAMessageAndNothingChanges) {
    const QString bad = write("bad.txt", "41 = A B\n");
    const CharactersChoice chosen{Kind::File, 0, bad.toStdString()};
    form.setCharactersDialogRunner([chosen] { return std::optional(chosen); });
    form.charactersAction->trigger();
    EXPECT_EQ(
        messages,
        (std::vector<ShownBox>{{bad + ":1: more than one text for byte 41 (a blank is written "
                                      "U+0020; a comment starts with '#')",
                                path}}));
    EXPECT_EQ(listNames(), (std::vector<QString>{QStringLiteral("C\u00A6a")}));
    // An empty optional is a cancelled dialog: the message count must stay at the one box from the
    // bad table.
    form.setCharactersDialogRunner([] { return std::optional<CharactersChoice>(); });
    form.charactersAction->trigger();
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace quorvel::testing
