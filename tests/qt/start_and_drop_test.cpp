// A file opened by its name, as the command line and a drop on the window do: the same as File >
// Open confirming that name in the dialog, whatever the file holds; the file named at start; and
// which drags the window takes.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "command_line.h"
#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

const QString kReady = QStringLiteral("Ready");
const QString kLoading = QStringLiteral("Loading, please wait...");

std::vector<unsigned char> goodFile() {
    return makeGxt({{"MAIN", {{1, "Hello"}}}, {"EXTRA", {{2, "World"}}, false}});
}
const std::vector<QString> kGoodNames = {"MAIN", "EXTRA"};

std::vector<unsigned char> otherFile() {
    return makeGxt({{"B1", {{10, "ten"}}}});
}

// Everything a user can see after a command, and every box it showed with the status line then.
struct Seen {
    std::string fileName;
    std::vector<QString> names;
    QString status;
    std::vector<ShownBox> messages;
    std::vector<ShownBox> errors;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
    *out << "file " << s.fileName << ", status " << s.status.toStdString() << ", names";
    for (const QString& n : s.names) {
        *out << ' ' << n.toStdString();
    }
    *out << ", messages " << ::testing::PrintToString(s.messages) << ", errors "
         << ::testing::PrintToString(s.errors);
}

class OpenByName : public FormTest {
protected:
    Seen seen() const { return {state.fileName, listNames(), form.statusText(), messages, errors}; }

    // The window's own rule for a drag: delivered, as the toolkit delivers it, to the widget
    // under the point or the nearest one above it that takes drops.
    QWidget* dropTarget(QPoint at) {
        QWidget* widget = form.childAt(at);
        if (widget == nullptr) {
            widget = &form;
        }
        while (!widget->isWindow() && !widget->acceptDrops()) {
            widget = widget->parentWidget();
        }
        return widget->acceptDrops() ? widget : nullptr;
    }

    // A drag entering at a point and moving there, then dropped unless refused: whether the drag
    // was taken (both times) and the drop accepted.
    struct DragResult {
        bool entered = false;
        bool moved = false;
        bool dropped = false;
    };
    DragResult drag(const QMimeData& data, QPoint at) {
        DragResult result;
        QWidget* target = dropTarget(at);
        if (target == nullptr) {
            return result;
        }
        const QPoint local = target->mapFrom(&form, at);
        QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        result.entered = enter.isAccepted();
        QDragMoveEvent move(local, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        result.moved = move.isAccepted();
        if (result.entered) {
            QDropEvent drop(local, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            result.dropped = drop.isAccepted();
        }
        return result;
    }

    // Points of the window: on the list, on the grid, on the status line.
    std::vector<QPoint> places() const {
        const QPoint client = form.clientArea()->mapTo(&form, QPoint());
        return {client + QPoint(40, 40), client + QPoint(400, 200),
                client + QPoint(300, MainWindow::kClientHeight - 8)};
    }
};

// The name opened is the name File > Open confirms, and everything after it is what Open does:
// the same file name, list, status line, message and error boxes, for every kind of file.
TEST_F(OpenByName, DoesWhatFileOpenDoesWithThatNameConfirmed) {
    showForm();
    GxtBuilder dirPast;
    dirPast.header(24).dirRecord("DIR", 0).raw("ABCDEFGH");
    GxtBuilder badHeader;
    badHeader.header(0xFFFFFFF8).zeros(8);
    struct Case {
        const char* what;
        QString name;  // a file of the folder, or a name relative to the working folder
        QString box;   // the box Open shows: "message: ...", "error: ...", or none
    };
    write("good.gxt", goodFile());
    write("eleven.gxt", std::vector<unsigned char>(11, 0));
    write("header.gxt", badHeader.bytes);
    write("dirpast.gxt", dirPast.bytes);
    QDir(dir.path()).mkdir("folder.gxt");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const Case cases[] = {
        {"a good file, absolute", dir.filePath("good.gxt"), ""},
        {"a good file, relative to the working folder", "good.gxt", ""},
        {"a file too short for its header", "eleven.gxt", "message: Bad GXT file"},
        {"a directory larger than the file", dir.filePath("header.gxt"),
         "message: Bad Header of GXT file"},
        {"a directory running past the end", "dirpast.gxt", "error: Range check error."},
        {"a missing name", "missing.gxt", ""},
        {"a folder", "folder.gxt", ""},
    };
    const QString earlier = write("earlier.gxt", otherFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each way starts from the same window, a file loaded already, so that what a bad file
        // leaves of it shows.
        open(earlier);
        messages.clear();
        errors.clear();
        open(c.name);
        const Seen byOpen = seen();

        open(earlier);
        messages.clear();
        errors.clear();
        form.openFile(c.name);
        EXPECT_EQ(seen(), byOpen);
        QStringList boxes;
        for (const ShownBox& m : messages) {
            boxes << "message: " + m.text;
        }
        for (const ShownBox& e : errors) {
            boxes << "error: " + e.text;
        }
        EXPECT_EQ(boxes.join(" | "), c.box);
        // The dialog offers the name next time, as a full path.
        open(std::nullopt);
        EXPECT_EQ(offeredNames.back(), QDir(dir.path()).absoluteFilePath(c.name));
    }
    QDir::setCurrent(previous);
}

TEST_F(OpenByName, TheFileNamedAtStartOpensInTheShownWindowAndAMissingOneOnlyIsReported) {
    const QString good = write("good.gxt", otherFile());
    write("eleven.gxt", std::vector<unsigned char>(11, 0));
    QDir(dir.path()).mkdir("folder.gxt");
    showForm();

    // Names that are no file: the line for standard error, and the window as after a plain
    // start: nothing read, no name remembered, nothing offered by the dialog.
    struct NoFile {
        QString name;
        std::string why;
    };
    const NoFile noFiles[] = {
        {dir.filePath("missing.gxt"), "No such file or directory"},
        {dir.filePath("folder.gxt"), "Is a directory"},
        {dir.filePath("good.gxt/x.gxt"), std::strerror(ENOTDIR)},
    };
    for (const NoFile& n : noFiles) {
        const std::string name = n.name.toStdString();
        EXPECT_EQ(openAtStart(form, name), "quorvel: " + name + ": " + n.why + "\n");
    }
    settle();
    EXPECT_EQ(seen(), (Seen{"", {}, kReady, {}, {}}));
    open(std::nullopt);
    EXPECT_EQ(offeredNames.back(), QString());

    // A good file: read once the event loop runs, in the window already shown.
    bool shownWhenRead = false;
    form.setMessageBox([&](const QString& text) {
        shownWhenRead = form.isVisible();
        messages.push_back({text, form.statusText()});
    });
    EXPECT_EQ(openAtStart(form, good.toStdString()), std::nullopt);
    EXPECT_TRUE(listNames().empty());
    settle();
    EXPECT_EQ(seen(), (Seen{good.toStdString(), {"B1"}, good, {}, {}}));

    // A bad one: its message box over the shown window, the status line as Open leaves it.
    const QString eleven = dir.filePath("eleven.gxt");
    EXPECT_EQ(openAtStart(form, eleven.toStdString()), std::nullopt);
    settle();
    EXPECT_TRUE(shownWhenRead);
    EXPECT_EQ(seen(),
              (Seen{eleven.toStdString(), {"B1"}, eleven, {{"Bad GXT file", kLoading}}, {}}));
}

TEST_F(OpenByName, ADropOfOneLocalFileOpensItAndAnyOtherDragIsRefused) {
    const QString good = write("good.gxt", goodFile());
    const QString other = write("other.gxt", otherFile());
    QDir(dir.path()).mkdir("folder");
    showForm();

    struct Refused {
        const char* what;
        QList<QUrl> urls;
        QString text;
    };
    const Refused refused[] = {
        {"two local files", {QUrl::fromLocalFile(good), QUrl::fromLocalFile(other)}, {}},
        {"a remote file", {QUrl("https://www.quorvel.example/good.gxt")}, {}},
        {"a local folder", {QUrl::fromLocalFile(dir.filePath("folder"))}, {}},
        {"a local file that is not there", {QUrl::fromLocalFile(dir.filePath("gone.gxt"))}, {}},
        {"plain text naming a file", {}, good},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        QMimeData data;
        if (!r.urls.isEmpty()) {
            data.setUrls(r.urls);
        }
        if (!r.text.isEmpty()) {
            data.setText(r.text);
        }
        for (const QPoint at : places()) {
            SCOPED_TRACE(at.x() * 10000 + at.y());
            const DragResult result = drag(data, at);
            EXPECT_FALSE(result.entered);
            EXPECT_FALSE(result.moved);
            settle();
            EXPECT_EQ(seen(), (Seen{"", {}, kReady, {}, {}}));
        }
    }

    // One local file, wherever it is dropped: opened as by File > Open, once the drop is over.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(good)});
    for (const QPoint at : places()) {
        SCOPED_TRACE(at.x() * 10000 + at.y());
        state.fileName.clear();
        form.tableListModel()->clear();
        const DragResult result = drag(data, at);
        EXPECT_TRUE(result.entered);
        EXPECT_TRUE(result.moved);
        EXPECT_TRUE(result.dropped);
        EXPECT_TRUE(listNames().empty()) << "read before the drop was answered";
        settle();
        EXPECT_EQ(seen(), (Seen{good.toStdString(), kGoodNames, good, {}, {}}));
    }
    open(std::nullopt);
    EXPECT_EQ(offeredNames.back(), good);

    // While the about box is shown the window takes no input: the same drag is refused there.
    form.tableListModel()->clear();
    DragResult whileModal;
    QTimer::singleShot(0, &aboutBox, [&] {
        whileModal = drag(data, places()[1]);
        aboutBox.okClicked();
    });
    form.about();
    settle();
    EXPECT_FALSE(whileModal.entered);
    EXPECT_FALSE(whileModal.moved);
    EXPECT_TRUE(listNames().empty());
}

// A drop met while a command handles its waiting messages opens its file there, as File > Open
// met there does with the same name: the command then goes on as it does after that Open.
TEST_F(OpenByName, ADropMetInsideACommandOpensThereAsAnOpenMetThereDoes) {
    const QString good = write("good.gxt", goodFile());
    const QString other = write("other.gxt", otherFile());
    showForm();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(other)});
    struct Command {
        const char* what;
        std::function<void()> run;
        QString status;  // the status line while the command handles waiting messages
    };
    const Command commands[] = {
        {"File > Open", [&] { open(good); }, kLoading},
        {"a table choice", [&] { clickTable(0); },
         QStringLiteral("Loading values, please wait...")},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        const auto meeting = [&](const std::function<void()>& input) {
            open(good);
            form.gridModel()->clear();
            messages.clear();
            errors.clear();
            QString statusMet;
            QMetaObject::invokeMethod(
                &form,
                [&] {
                    statusMet = form.statusText();
                    input();
                },
                Qt::QueuedConnection);
            c.run();
            EXPECT_EQ(statusMet, c.status);
            return std::pair(seen(), gridRows());
        };
        const auto byOpen = meeting([&] {
            dialogAnswers.add(other);
            form.openAction->trigger();
        });
        const auto byDrop = meeting([&] { EXPECT_TRUE(drag(data, places()[1]).dropped); });
        EXPECT_EQ(byDrop, byOpen);
        EXPECT_EQ(byDrop.first.names, std::vector<QString>{"B1"});
    }
}

}  // namespace
}  // namespace quorvel::testing
