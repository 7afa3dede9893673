#include "Unit1.h"

#include <algorithm>
#include <exception>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QWindow>

#include "Unit2.h"
#include "application_title.h"
#include "form_font.h"
#include "frame_placement.h"
#include "grid_model.h"
#include "grid_view.h"
#include "message_boxes.h"
#include "message_pump.h"
#include "table_list_model.h"
#include "table_list_view.h"

namespace {

// Placement inside the client area: the list on the left, the grid overlapping it by one pixel,
// both reaching down under the top two pixels of the status line.
constexpr int kListWidth = 161;
constexpr int kGridLeft = 160;
constexpr int kStatusHeight = 19;
constexpr int kUnderStatusLine = 2;
// Below the list and the grid: the status line less the two pixels they reach under (17).
constexpr int kBelowListAndGrid = kStatusHeight - kUnderStatusLine;

const QString kReady = QStringLiteral("Ready");
const QString kLoading = QStringLiteral("Loading, please wait...");
const QString kLoadingValues = QStringLiteral("Loading values, please wait...");

// The file a drag carries when it carries exactly one name, of a local file that exists and is
// not a folder; nothing otherwise, and nothing while a modal box or dialog is shown: the window
// takes no input then, drops included.
std::optional<QString> draggedFile(const QMimeData* data) {
    if (QApplication::activeModalWidget() != nullptr || data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    QString path = urls.front().toLocalFile();
    if (!quorvel::FileExists(QFile::encodeName(path).toStdString())) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

TForm1::TForm1(quorvel::GxtState& state) : QMainWindow(nullptr), state_(state) {
    setWindowTitle(QString::fromUtf8(quorvel::kApplicationTitle));

    auto* client = new QWidget(this);
    setCentralWidget(client);

    tableList_ = new quorvel::TableListModel(this);
    grid_ = new quorvel::GridModel(this);

    ListBox1 = new quorvel::TableListView(client);
    ListBox1->setFont(quorvel::formFont());
    ListBox1->setModel(tableList_);

    MainMenu1 = new QMenuBar(this);
    setMenuBar(MainMenu1);
    Fille1 = MainMenu1->addMenu(QStringLiteral("&Fille"));
    Open1 = Fille1->addAction(QStringLiteral("&Open"));
    N1 = Fille1->addSeparator();
    Exit1 = Fille1->addAction(QStringLiteral("&Exit"));
    About1 = MainMenu1->addAction(QStringLiteral("&About"));

    ValueListEditor1 = new quorvel::GridView(client);
    ValueListEditor1->setFont(quorvel::formFont());
    ValueListEditor1->setModel(grid_);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setNameFilter(QStringLiteral("GXT Files (*.gxt)"));
    OpenDialog1->setSizeGripEnabled(true);
    // The name completer shows its list in a window with no owner. A Wayland client's toolkit
    // makes such a window a popup of the window that had input last, and when it finds none (the
    // list that had the keyboard has just closed, as it does while the user types), a window of
    // its own: the compositor places it anywhere, frames it and gives it the keyboard, and a key
    // typed meanwhile is lost. The list gets the dialog as its owner each time it shows
    // (eventFilter).
    for (QAbstractItemView* popup : openDialogCompleterPopups()) {
        popup->installEventFilter(this);
    }

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setSizeGripEnabled(true);
    statusPanel_ = new QLabel(kReady, StatusBar1);
    statusPanel_->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(statusPanel_, 1);

    setTabOrder(ListBox1, ValueListEditor1);
    ListBox1->setFocus();

    connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ListBox1, &quorvel::TableListView::userChose, this, &TForm1::ListBox1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);

    openDialogRunner_ = [this](const QString& offered) { return runOpenDialog(offered); };
    messageBox_ = quorvel::showMessageBox;
    errorBox_ = quorvel::showErrorBox;

    client->installEventFilter(this);
    keyboardFocus_ = ListBox1;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now != MainMenu1 && now->window() == this) {
            keyboardFocus_ = now;
        }
    });
    MainMenu1->installEventFilter(this);
    // Files dragged from a file manager: the list and the grid take no drops of their own, so
    // a drop anywhere on the window reaches it.
    setAcceptDrops(true);
    setUpFind();
    setUpCopy();
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    placeClientArea(QSize(kClientWidth, kClientHeight));
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------------------------
// Commands

template <typename Body>
void TForm1::runCommand(Body body) noexcept {
    {
        // However the command ends, it is no longer in progress afterwards.
        struct InProgress {
            explicit InProgress(int& depth) : depth_(depth) { ++depth_; }
            ~InProgress() { --depth_; }
            InProgress(const InProgress&) = delete;
            InProgress& operator=(const InProgress&) = delete;
            int& depth_;
        } inProgress(commandDepth_);
        try {
            body();
        } catch (const std::exception& e) {
            // The range error, an I/O error, or running out of memory: the command ends here and
            // the program goes on.
            reportError(e.what());
        } catch (...) {
            // Nothing thrown may reach the event loop, whatever it is.
            reportError("Unexpected error");
        }
    }
    if (commandDepth_ == 0 && closeRequested_) {
        closeRequested_ = false;
        close();
    }
}

void TForm1::runCommandBody(const std::function<void()>& body) noexcept {
    runCommand(body);
}

void TForm1::reportError(const char* text) noexcept {
    try {
        errorBox_(QString::fromUtf8(quorvel::withFullStop(text)));
    } catch (...) {
        // The error box itself failed (no memory left for its text): the command still ends
        // here and the program goes on.
    }
}

void TForm1::Open1Click() {
    runCommand([this] {
        if (const std::optional<QString> confirmed = openDialogRunner_(fileNameText())) {
            confirmFileName(*confirmed);
        }
        readNamedFile();
    });
}

void TForm1::openFile(const QString& name) {
    runCommand([this, name] {
        confirmFileName(name);
        readNamedFile();
    });
}

// The name confirmed becomes the file's name, as a full path.
void TForm1::confirmFileName(const QString& name) {
    const QString fullPath = QFileInfo(name).absoluteFilePath();
    state_.GxtFileName = QFile::encodeName(fullPath).toStdString();
}

// Reads the file of the name confirmed last, when it names one, and lists its tables.
void TForm1::readNamedFile() {
    if (!quorvel::FileExists(state_.GxtFileName)) {
        return;
    }
    setStatus(kLoading);
    quorvel::processWaitingMessages();
    state_.readGxtFile();
    {
        // The list's views learn of the names when the directory has been read, however the
        // reading stops: a hostile directory may list millions.
        const quorvel::TableListModel::AppendSession session(*tableList_);
        state_.ReadCats(*this);
    }
    setStatus(fileNameText());
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::ListBox1Click() {
    runCommand([this] {
        setStatus(kLoadingValues);
        quorvel::processWaitingMessages();
        grid_->clear();
        const int i = ListBox1->itemIndex();
        noteTableShown(i);
        bool finished = false;
        {
            // The grid's views learn of the rows when the reading stops, however it stops:
            // nothing is painted in between, and a million single notifications would cost
            // more than reading the table.
            const quorvel::GridModel::AppendSession session(*grid_);
            finished = state_.ReadCatEntries(i, *this);
        }
        // The file's name only when the table was read to its end, not stopped with a message.
        if (finished) {
            setStatus(fileNameText());
        }
    });
}

void TForm1::About1Click() {
    runCommand([this] {
        if (aboutBox_ != nullptr) {
            aboutBox_->exec();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The reader's window

void TForm1::clearTableList() {
    tableList_->clear();
}

void TForm1::appendTableName(std::string_view name) {
    tableList_->append(name);
}

void TForm1::appendRow(const quorvel::TableRow& row) {
    grid_->appendRow(row.entry.Key, row.entry.Text, row.bytes);
}

void TForm1::showMessage(std::string_view text) {
    messageBox_(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// ---------------------------------------------------------------------------------------------
// Seams and state

void TForm1::setAboutBox(TForm2* aboutBox) {
    aboutBox_ = aboutBox;
}

void TForm1::setOpenDialogRunner(OpenDialogRunner runner) {
    openDialogRunner_ = std::move(runner);
}

void TForm1::setMessageBox(BoxRunner runner) {
    messageBox_ = std::move(runner);
}

void TForm1::setErrorBox(BoxRunner runner) {
    errorBox_ = std::move(runner);
}

QString TForm1::statusText() const {
    return statusPanel_->text();
}

void TForm1::setStatus(const QString& text) {
    statusPanel_->setText(text);
}

QString TForm1::fileNameText() const {
    return QFile::decodeName(QByteArray::fromStdString(state_.GxtFileName));
}

void TForm1::offerName(const QString& name) {
    const QFileInfo file(name);
    if (file.absoluteDir().exists()) {
        OpenDialog1->selectFile(name);
        return;
    }
    // A name in a folder that does not exist: the dialog would stay in the folder it showed last
    // and offer the name relative to that folder with its leading slash cut off, which then
    // names another file. Show the nearest folder that exists and offer the name as confirmed.
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot()) {
        folder = QFileInfo(folder).absolutePath();
    }
    OpenDialog1->setDirectory(folder);
    OpenDialog1->selectFile(QDir(folder).relativeFilePath(file.absoluteFilePath()));
    if (auto* field = OpenDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        field->setText(name);
    }
}

QList<QAbstractItemView*> TForm1::openDialogCompleterPopups() const {
    QList<QAbstractItemView*> popups;
    for (QCompleter* completer : OpenDialog1->findChildren<QCompleter*>()) {
        if (QAbstractItemView* popup = completer->popup()) {
            popups.append(popup);
        }
    }
    return popups;
}

std::optional<QString> TForm1::runOpenDialog(const QString& offered) {
    // The name confirmed last is offered again, in its folder.
    if (!offered.isEmpty()) {
        offerName(offered);
    }
    const int result = OpenDialog1->exec();
    // The dialog's name completer may pop up again once its folder has finished loading, after
    // the dialog has closed; such a popup would stay over the main window and eat the next click.
    for (QAbstractItemView* popup : openDialogCompleterPopups()) {
        popup->hide();
        popup->installEventFilter(this);
    }
    if (result != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList names = OpenDialog1->selectedFiles();
    if (names.isEmpty()) {
        return std::nullopt;
    }
    return names.first();
}

// ---------------------------------------------------------------------------------------------
// Window events

void TForm1::placeClientArea(const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    // The find bar, while open, stands between them and the status line and takes its height
    // from them.
    const int bar = findBarHeight(h);
    const int below = bar > 0 ? kStatusHeight + bar : kBelowListAndGrid;
    ListBox1->setGeometry(0, 0, kListWidth, std::max(0, h - below));
    ValueListEditor1->setGeometry(kGridLeft, 0, std::max(0, w - kGridLeft), std::max(0, h - below));
    placeFindBar(QRect(0, h - kStatusHeight - bar, w, bar));
    StatusBar1->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    StatusBar1->raise();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MainMenu1 && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason) {
        // The menu bar holds the keyboard only while it is walked with the keys. When a command
        // chosen there opens a window, the menu bar is left with the focus but no longer walked,
        // and the window gives it the focus back when it is active again: the keyboard goes to
        // the control that had it before the menu instead.
        QWidget* back = keyboardFocus_ != nullptr ? keyboardFocus_.data() : ListBox1;
        back->setFocus(static_cast<QFocusEvent*>(event)->reason());
        return true;
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        placeClientArea(static_cast<QResizeEvent*>(event)->size());
    } else if (event->type() == QEvent::Show && watched != centralWidget()) {
        // A completer popup of the open dialog, about to show: it belongs to the dialog, and
        // while the dialog is closed it does not show.
        auto* popup = qobject_cast<QWidget*>(watched);
        if (popup != nullptr && popup->isWindow()) {
            if (!OpenDialog1->isVisible()) {
                QMetaObject::invokeMethod(popup, &QWidget::hide, Qt::QueuedConnection);
            } else if (popup->windowHandle() != nullptr) {
                popup->windowHandle()->setTransientParent(OpenDialog1->windowHandle());
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        shownBefore_ = true;
        // In the centre of the desktop the first time: now by the frame known so far, and again
        // once the window manager has framed the window.
        const auto centred = [this](const QSize& frame) {
            QRect outer(QPoint(), frame);
            if (const QScreen* desktop = screen()) {
                outer.moveCenter(desktop->virtualGeometry().center());
            }
            return outer.topLeft();
        };
        move(centred(frameGeometry().size()));
        quorvel::placeFrameWhenFramed(*this, centred);
    }
    QMainWindow::showEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = draggedFile(event->mimeData());
    if (!file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop is answered first, so that the program it came from is not kept waiting while
    // the file is read or a box is shown. The open runs as soon as events are handled next:
    // from the event loop, or inside a command's handling of waiting messages, where it runs as
    // any input met there does; not once the window has closed.
    QMetaObject::invokeMethod(
        this,
        [this, name = *file] {
            if (isVisible()) {
                openFile(name);
            }
        },
        Qt::QueuedConnection);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A close met while a command runs (in its message pump) waits for the command to finish.
    if (commandDepth_ > 0) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
