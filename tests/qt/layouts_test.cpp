// The window over the layouts that key entries by names and hold 16-bit texts: the cells of the
// grid, of Find all's list and of the comparison's list, and the status line's layout part.
#include <string>
#include <vector>

#include <QLineEdit>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <quorvel/characters_choice.h>

#include "compare_rows_model.h"
#include "find_bar.h"
#include "find_hits_model.h"
#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

// "é😀", a space, an unpaired high surrogate, "x": shown as the surrogate's replacement.
const std::u16string kOddText = u"\u00e9\U0001F600 \xD800x";
const QString kOddShown = QString::fromUtf8("\u00e9\U0001F600 \uFFFDx");

std::vector<QString> cellsOf(const QAbstractItemModel& model) {
    std::vector<QString> out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c) {
            cells << model.index(r, c).data().toString();
        }
        out.push_back(cells.join('|'));
    }
    return out;
}

class LayoutsInWindow : public FormTest {
protected:
    LayoutsInWindow() {
        path =
            write("named.gxt", makeNamedGxt({{"MAIN", {{"T\xC9ST", u"plain"}, {"ODD_1", kOddText}}},
                                             {"SHOP", {{"BUY", u"Buy W\u00f6rld"}}}}));
    }

    QLabel& layoutPart() { return *form.layoutPart(); }

    QString path;
};

TEST_F(LayoutsInWindow, TheGridShowsNamesAndSixteenBitTextsThroughTheCharactersChosen) {
    open(path);
    clickTable(0);
    EXPECT_EQ(gridRows(),
              (std::vector<QString>{QString::fromUtf8("T\u00c9ST=plain"), "ODD_1=" + kOddShown}));
    // The painted part is the same text, whole units.
    EXPECT_EQ(form.gridModel()->index(1, 1).data(GridModel::kPaintTextRole).toString(), kOddShown);
    // The names follow the characters (0xC9 is Й in code page 1251); 16-bit texts do not.
    form.core().useCharacters(CharactersChoice{CharactersChoice::Kind::CodePage, 1251, {}});
    EXPECT_EQ(gridRows(),
              (std::vector<QString>{QString::fromUtf8("T\u0419ST=plain"), "ODD_1=" + kOddShown}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(LayoutsInWindow, FindAllAndTheComparisonListNamesAndTexts) {
    open(path);
    clickTable(0);
    form.core().find().open();
    form.findBar()->field()->setText(QStringLiteral("\u00e9"));
    form.core().find().all();  // the name holds é too
    EXPECT_EQ(cellsOf(*form.findHits()),
              (std::vector<QString>{QString::fromUtf8("MAIN|T\u00c9ST|plain"),
                                    "MAIN|ODD_1|" + kOddShown}));

    const QString other = write(
        "other.gxt", makeNamedGxt({{"MAIN", {{"T\xC9ST", u"changed"}, {"NEW_1", u"\u00e9"}}}}));
    form.core().compare().compareWithFile(other.toStdString());
    EXPECT_EQ(cellsOf(*form.compareRows()),
              (std::vector<QString>{QString::fromUtf8("Changed|MAIN|T\u00c9ST|plain|changed"),
                                    "Missing|MAIN|ODD_1|" + kOddShown + "|",
                                    QString::fromUtf8("Added|MAIN|NEW_1||\u00e9"),
                                    QString::fromUtf8("Missing|SHOP|BUY|Buy W\u00f6rld|")}));
}

TEST_F(LayoutsInWindow, TheLayoutPartSitsRightOfTheStatusTextAndNamesTheLayoutRead) {
    showForm();
    EXPECT_EQ(layoutPart().text(), "");
    EXPECT_EQ(layoutPart().accessibleName(), "Layout");
    open(path);
    EXPECT_EQ(layoutPart().text(), QString::fromUtf8("named \u00b7 16-bit texts"));
    EXPECT_EQ(layoutPart().accessibleDescription(), layoutPart().text());
    // The status texts are the panel's alone, and the part lies to their right.
    EXPECT_EQ(form.statusText(), path);
    settle();
    EXPECT_TRUE(layoutPart().isVisible());
    EXPECT_GE(layoutPart().geometry().left(), form.statusPanel()->geometry().right());
    EXPECT_EQ(layoutPart().parentWidget(), form.statusLine);

    const QString hashed = write("hashed.gxt", makeGxt({{"MAIN", {{1, "a"}}}}));
    open(hashed);
    EXPECT_EQ(layoutPart().text(), QString::fromUtf8("hashed \u00b7 8-bit texts"));
    EXPECT_EQ(form.statusText(), hashed);
}

}  // namespace
}  // namespace quorvel::testing
