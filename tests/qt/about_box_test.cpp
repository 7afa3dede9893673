// The about box: its texts and layout, where it is shown, how it closes, and that it is modal.
#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

using AboutBoxTest = FormTest;

// Positions and sizes are pinned to the pixel, so moving a label or the button in the box means
// changing the numbers here too.
TEST_F(AboutBoxTest, ShowsItsTextsInTheirPlaces) {
    EXPECT_EQ(aboutBox.windowTitle(), "About");
    EXPECT_EQ(aboutBox.size(), QSize(428, 138));
    EXPECT_EQ(aboutBox.minimumSize(), aboutBox.maximumSize());
    const Qt::WindowFlags flags = aboutBox.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    struct Label {
        QLabel* label;
        QString text;
        QPoint at;
    };
    // The address follows the visit text: its x is the larger of 231 and that label's right edge
    // plus 6. With the visit label at 112, a width of 130 gives 248, while a width of 100 gives
    // 218 and so 231 holds.
    const Label labels[] = {
        {aboutBox.titleLabel, "QUORVEL", {152, 8}},
        {aboutBox.versionLabel, "v0.1", {184, 24}},
        {aboutBox.copyrightLabel, QString::fromUtf8("\u00A9 2008 the Quorvel authors"), {135, 43}},
        {aboutBox.visitLabel, "Please visit my web site", {112, 64}},
        {aboutBox.addressLabel,
         "www.quorvel.example",
         {std::max(231, aboutBox.visitLabel->x() + aboutBox.visitLabel->width() + 6), 64}},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.text.toStdString());
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_EQ(l.label->pos(), l.at);
        EXPECT_EQ(l.label->height(), 13);
        // A label as wide as its size hint shows its whole text whatever font the machine has, so
        // no fixed width is expected.
        EXPECT_EQ(l.label->width(), l.label->sizeHint().width());
        EXPECT_EQ(l.label->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(l.label->textInteractionFlags(), Qt::NoTextInteraction);
        EXPECT_EQ(l.label->font().bold(), l.label == aboutBox.addressLabel);
    }
    EXPECT_TRUE(aboutBox.blankLabel->text().isEmpty());
    EXPECT_EQ(aboutBox.okButton->text(), "OK");
    EXPECT_EQ(aboutBox.okButton->geometry(), QRect(160, 102, 75, 25));
    EXPECT_TRUE(aboutBox.okButton->isDefault());
}

// Runs About and, once the box is up, the given steps inside its modal loop. The box is closed
// afterwards in case the steps did not close it, so a failing step cannot hang the test.
void runAbout(MainWindow& form, AboutBox& box, const std::function<void()>& whileShown) {
    // Tells a box that ran the steps from a call to about() that returned without running an event
    // loop; otherwise the expectations inside the steps could be skipped unnoticed.
    bool ran = false;
    // Queued before about() is called, because that call returns only when the box is closed; the
    // box's own event loop then fires the timer.
    QTimer::singleShot(0, &box, [&] {
        ran = true;
        whileShown();
        if (box.isVisible()) {
            ADD_FAILURE() << "the about box is still open";
            box.done(0);
        }
    });
    form.about();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(box.isVisible());
}

// The four runs share one box and build on each other: where one run leaves the box is what the
// next one expects.
TEST_F(AboutBoxTest, FirstCentredOverTheMainWindowThenWhereItWasLeft) {
    showForm();
    form.move(100, 60);
    settle();
    const QRect owner = form.frameGeometry();
    QPoint first;
    QSize outer;
    runAbout(form, aboutBox, [&] {
        first = aboutBox.pos();
        outer = aboutBox.frameGeometry().size();
        EXPECT_EQ(QApplication::activeModalWidget(), &aboutBox);
        QTest::keyClick(&aboutBox, Qt::Key_Escape);
        EXPECT_TRUE(aboutBox.isVisible()) << "Escape closed the box";
        QTest::keyClick(aboutBox.okButton, Qt::Key_Return);
    });
    // Outer sizes, frames included.
    const QPoint centred(owner.left() + (owner.width() - outer.width()) / 2,
                         owner.top() + (owner.height() - outer.height()) / 2);
    EXPECT_EQ(first, centred);

    QPoint second;
    runAbout(form, aboutBox, [&] {
        second = aboutBox.pos();
        aboutBox.move(30, 40);  // the user drags it aside
        QTest::keyClick(aboutBox.okButton, Qt::Key_Space);
    });
    EXPECT_EQ(second, centred);

    // Moving the main window makes the remembered place differ from a newly centred one, so the
    // third run can tell the two apart.
    form.move(250, 150);
    settle();
    QPoint third;
    runAbout(form, aboutBox, [&] {
        third = aboutBox.pos();
        aboutBox.close();  // the title bar's close button, Alt+F4
    });
    EXPECT_EQ(third, QPoint(30, 40));

    // Nothing is read here: runAbout itself fails if the click leaves the box open.
    runAbout(form, aboutBox, [&] { QTest::mouseClick(aboutBox.okButton, Qt::LeftButton); });
}

TEST_F(AboutBoxTest, NeverStartsLeftOfOrAboveTheDesktop) {
    showForm();
    const QRect desktop = form.screen()->virtualGeometry();
    // Far enough out that plain centring would fall outside the desktop. With the desktop at 0,0,
    // a main window of 800 by 600 and a box of 428 by 138, it would give x = -600 + 186 = -414 and
    // y = -500 + 231 = -269; both are expected to be raised to the desktop's edge.
    form.move(desktop.left() - 600, desktop.top() - 500);
    settle();
    QPoint first;
    runAbout(form, aboutBox, [&] {
        first = aboutBox.pos();
        aboutBox.okButton->click();
    });
    EXPECT_EQ(first, desktop.topLeft());
}

}  // namespace
}  // namespace quorvel::testing
