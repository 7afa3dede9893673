#include "main_window.h"

#include <algorithm>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <quorvel/application_title.h>
#include <quorvel/layout_part.h>
#include "about_box.h"
#include "compare_panel.h"
#include "compare_rows_model.h"
#include "context_menu.h"
#include "dragged_file.h"
#include "find_bar.h"
#include "find_hits_model.h"
#include "form_font.h"
#include "frame_placement.h"
#include "grid_model.h"
#include "grid_view.h"
#include "last_keyboard_focus.h"
#include "message_boxes.h"
#include "message_pump.h"
#include "names_and_characters_dialogs.h"
#include "open_dialog.h"
#include "shortcut_action.h"
#include "table_list_model.h"
#include "table_list_view.h"
#include "table_mark_delegate.h"
#include "text_and_paths.h"

namespace {

// Placement inside the client area: the list on the left, the grid overlapping it by one pixel,
// both reaching down under the top two pixels of the status line.
constexpr int kListWidth = 161;
constexpr int kGridLeft = 160;
constexpr int kStatusHeight = 19;
constexpr int kUnderStatusLine = 2;
// Below the list and the grid: the status line less the two pixels they reach under (17).
constexpr int kBelowListAndGrid = kStatusHeight - kUnderStatusLine;

using quorvel::decodedPath;
using quorvel::encodedPath;
using quorvel::fromUtf8;

QAction* windowAction(QWidget& window, const QString& text, const QKeySequence& keys) {
    return quorvel::shortcutAction(window, text, keys, Qt::WindowShortcut);
}

// An action of a widget's context menu, whose keys work while that widget has the keyboard.
QAction* contextAction(QWidget& widget, const QString& text, const QKeySequence& keys) {
    return quorvel::shortcutAction(widget, text, keys, Qt::WidgetWithChildrenShortcut);
}

void addSeparator(QWidget& widget) {
    auto* separator = new QAction(&widget);
    separator->setSeparator(true);
    widget.addAction(separator);
}

}  // namespace

MainWindow::MainWindow(quorvel::GxtState& state)
    : QMainWindow(nullptr),
      state_(state),
      findHits_(new quorvel::FindHitsModel(this)),
      compareRows_(new quorvel::CompareRowsModel(this)),
      // Made before the rules, which are built over them, and put in the client area once it is
      // made (createFind, createCompare), after the list and the grid as the window shows them.
      findBar_(new quorvel::FindBar(*findHits_, [this] { panelHeightChanged(); })),
      comparePanel_(new quorvel::ComparePanel(
          *compareRows_,
          {[this] { panelHeightChanged(); },
           [this](const std::vector<std::size_t>& counts) { tableListModel_->setMarks(counts); }})),
      core_(state, *this, *findBar_, *comparePanel_) {
    // Find all's table names are the store's, which the rules hold: there from here on.
    findHits_->setTables(core_.shown());
    setWindowTitle(QString::fromUtf8(quorvel::kApplicationTitle));
    auto* client = new QWidget(this);
    setCentralWidget(client);

    createListAndGrid(client);
    createMenus();
    createOpenDialog();
    createStatusBar(client);
    createFind();
    createCopy();
    createCompare();
    connectCommands();
    trackKeyboardFocus();
    // Files dragged from a file manager: the list and the grid take no drops of their own, so
    // a drop anywhere on the window reaches it.
    setAcceptDrops(true);

    client->installEventFilter(this);
    resize(kClientWidth, kClientHeight + mainMenu->sizeHint().height());
    placeClientArea(QSize(kClientWidth, kClientHeight));
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::createListAndGrid(QWidget* client) {
    tableListModel_ = new quorvel::TableListModel(core_.shown(), this);
    gridModel_ = new quorvel::GridModel(core_.shown(), this);

    tableListView = new quorvel::TableListView(client);
    tableListView->setFont(quorvel::formFont());
    tableListView->setModel(tableListModel_);
    tableListView->setItemDelegate(new quorvel::TableMarkDelegate(tableListView));

    gridView = new quorvel::GridView(client);
    gridView->setFont(quorvel::formFont());
    gridView->setModel(gridModel_);

    setTabOrder(tableListView, gridView);
    tableListView->setFocus();
}

void MainWindow::createMenus() {
    mainMenu = new QMenuBar(this);
    setMenuBar(mainMenu);
    fileMenu = mainMenu->addMenu(QStringLiteral("&Fille"));
    openAction = fileMenu->addAction(QStringLiteral("&Open"));
    fileMenuSeparator = fileMenu->addSeparator();
    exitAction = fileMenu->addAction(QStringLiteral("&Exit"));
    aboutAction = mainMenu->addAction(QStringLiteral("&About"));
}

void MainWindow::createOpenDialog() {
    openDialog_ = new quorvel::OpenDialog(*this);
    openDialog = openDialog_->dialog();
    openDialogRunner_ = [this](const QString& offered) { return openDialog_->run(offered); };
    messageBox_ = quorvel::showMessageBox;
    errorBox_ = quorvel::showErrorBox;
}

void MainWindow::createStatusBar(QWidget* client) {
    statusLine = new QStatusBar(client);
    statusLine->setSizeGripEnabled(true);
    statusPanel_ = new QLabel(fromUtf8(quorvel::kReady), statusLine);
    statusPanel_->setTextFormat(Qt::PlainText);
    statusLine->addWidget(statusPanel_, 1);
    // A part of its own at the right, so that the panel's texts stay as they are; a screen
    // reader finds it by its name and reads the layout as its description.
    layoutPart_ = new QLabel(statusLine);
    layoutPart_->setTextFormat(Qt::PlainText);
    layoutPart_->setAccessibleName(fromUtf8(quorvel::kLayoutPartName));
    statusLine->addPermanentWidget(layoutPart_);
}

void MainWindow::createFind() {
    findBar_->setParent(centralWidget());
    findBar_->hide();

    findAction =
        windowAction(*this, QStringLiteral("&Find\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F));
    findNextAction = windowAction(*this, QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
    findPreviousAction =
        windowAction(*this, QStringLiteral("Find previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

void MainWindow::createCopy() {
    QWidget& grid = *gridView;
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
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    // Items of the grid's menu, not its own actions: they have no keys. Copy name shows once a
    // names list is loaded.
    keyNamesAction = new QAction(QStringLiteral("Key &names\u2026"), this);
    charactersAction = new QAction(QStringLiteral("C&haracters\u2026"), this);
    copyKeyNameAction = new QAction(QStringLiteral("Copy na&me"), this);
    copyKeyNameAction->setVisible(false);
    quorvel::openContextMenuAfterInput(*gridView,
                                       {keyNamesAction, charactersAction, copyKeyNameAction});

    QWidget& list = *tableListView;
    copyNameAction =
        contextAction(list, QStringLiteral("Copy &name"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addSeparator(list);
    list.addAction(findAction);
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainWindow::createCompare() {
    comparePanel_->setParent(centralWidget());
    comparePanel_->hide();
    // An item of the list's menu, not one of the list's own actions: it has no keys.
    compareAction = new QAction(QStringLiteral("Co&mpare with\u2026"), this);
    auto* beforeCompare = new QAction(this);
    beforeCompare->setSeparator(true);
    quorvel::openContextMenuAfterInput(*tableListView,
                                       {charactersAction, beforeCompare, compareAction});
    // The rows' menu: the other file's characters, chosen once its texts are seen beside the
    // file's (a translation rarely shares its original's).
    otherCharactersAction = new QAction(QStringLiteral("Other file's c&haracters\u2026"), this);
    QTableView& rows = *comparePanel_->rowsView();
    rows.addAction(otherCharactersAction);
    rows.setContextMenuPolicy(Qt::ActionsContextMenu);
    quorvel::openContextMenuAfterInput(rows);
}

void MainWindow::connectCommands() {
    connect(openAction, &QAction::triggered, this, &MainWindow::open);
    connect(exitAction, &QAction::triggered, this, &MainWindow::exit);
    connect(tableListView, &quorvel::TableListView::userChose, this, &MainWindow::showChosenTable);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::about);

    quorvel::FindCommands& find = core_.find();
    const auto next = [&find] { find.next(quorvel::FindDirection::Forward); };
    const auto previous = [&find] { find.next(quorvel::FindDirection::Backward); };
    connect(findAction, &QAction::triggered, this, [&find] { find.open(); });
    connect(findNextAction, &QAction::triggered, this, next);
    connect(findPreviousAction, &QAction::triggered, this, previous);
    connect(findBar_, &quorvel::FindBar::nextRequested, this, next);
    connect(findBar_, &quorvel::FindBar::previousRequested, this, previous);
    connect(findBar_, &quorvel::FindBar::allRequested, this, [&find] { find.all(); });
    connect(findBar_, &quorvel::FindBar::closeRequested, this, [&find] { find.close(); });
    connect(findBar_, &quorvel::FindBar::hitChosen, this, [&find](int hit) {
        if (hit >= 0) {
            find.goToListedHit(static_cast<std::size_t>(hit));
        }
    });

    quorvel::CompareCommands& compare = core_.compare();
    connect(compareAction, &QAction::triggered, this, [&compare] { compare.compareWith(); });
    connect(otherCharactersAction, &QAction::triggered, this,
            [&compare] { compare.chooseOtherCharacters(); });
    connect(keyNamesAction, &QAction::triggered, this, [this] { core_.chooseKeyNames(); });
    connect(charactersAction, &QAction::triggered, this, [this] { core_.chooseCharacters(); });
    connect(copyKeyNameAction, &QAction::triggered, this, [this] { core_.copy().copyKeyName(); });
    connect(comparePanel_, &quorvel::ComparePanel::kindsChanged, this,
            [this, &compare] { compare.setKinds(comparePanel_->kinds()); });
    connect(comparePanel_, &quorvel::ComparePanel::closeRequested, this,
            [&compare] { compare.close(); });
    connect(comparePanel_, &quorvel::ComparePanel::rowChosen, this, [&compare](int row) {
        if (row >= 0) {
            compare.goToRow(static_cast<std::size_t>(row));
        }
    });

    quorvel::CopyCommands& copy = core_.copy();
    connect(copyTextAction, &QAction::triggered, this, [&copy] { copy.copyText(); });
    connect(copyKeyAction, &QAction::triggered, this, [&copy] { copy.copyKey(); });
    connect(copyRowAction, &QAction::triggered, this, [&copy] { copy.copyRow(); });
    connect(copyTableAction, &QAction::triggered, this, [&copy] { copy.copyTable(); });
    connect(copyNameAction, &QAction::triggered, this, [&copy] { copy.copyName(); });
}

void MainWindow::trackKeyboardFocus() {
    keyboardFocus_ = new quorvel::LastKeyboardFocus(*this, *mainMenu, *tableListView);
}

// ---------------------------------------------------------------------------------------------
// Commands: the viewer's rules run them

void MainWindow::open() {
    core_.open();
}

void MainWindow::openFile(const QString& name) {
    core_.openFile(encodedPath(name));
}

std::optional<std::string> MainWindow::runNamesDialog() {
    const std::optional<QString> chosen =
        namesDialogRunner_ ? namesDialogRunner_() : quorvel::askForNamesList(*this);
    if (!chosen) {
        return std::nullopt;
    }
    return encodedPath(*chosen);
}

void MainWindow::showKeyNames(const quorvel::KeyNameList& names) {
    gridModel_->setNames(&names);
    copyKeyNameAction->setVisible(true);
}

void MainWindow::setNamesDialogRunner(NamesDialogRunner runner) {
    namesDialogRunner_ = std::move(runner);
}

void MainWindow::setCharactersDialogRunner(CharactersDialogRunner runner) {
    charactersDialogRunner_ = std::move(runner);
}

std::optional<quorvel::CharactersChoice> MainWindow::runCharactersDialog(
    const quorvel::Characters& current) {
    if (charactersDialogRunner_) {
        return charactersDialogRunner_();
    }
    return quorvel::askForCharacters(*this, current);
}

void MainWindow::showCharacters(const quorvel::Characters& characters) {
    gridModel_->setCharacters(&characters);
    findHits_->setCharacters(&characters);
    compareRows_->setCharacters(&characters);
}

void MainWindow::exit() {
    core_.exit();
}

void MainWindow::showChosenTable() {
    core_.showChosenTable();
}

void MainWindow::about() {
    core_.about();
}

// ---------------------------------------------------------------------------------------------
// What the viewer's rules ask of the window

void MainWindow::setStatusText(std::string_view utf8) {
    statusPanel_->setText(fromUtf8(utf8));
}

void MainWindow::setLayoutText(std::string_view utf8) {
    layoutPart_->setText(fromUtf8(utf8));
    layoutPart_->setAccessibleDescription(layoutPart_->text());
}

void MainWindow::setStatusPath(const std::string& path) {
    statusPanel_->setText(decodedPath(path));
}

void MainWindow::processWaitingMessages() {
    quorvel::processWaitingMessages();
}

void MainWindow::showMessage(std::string_view text) {
    messageBox_(fromUtf8(text));
}

void MainWindow::tableListCleared() {
    tableListModel_->clear();
}

void MainWindow::tableNameAppended(std::string_view) {
    tableListModel_->nameAppended();
}

void MainWindow::beginTableListFill() {
    tableListModel_->beginAppending();
}

void MainWindow::endTableListFill() noexcept {
    tableListModel_->endAppending();
}

std::int64_t MainWindow::chosenTable() const {
    return tableListView->itemIndex();
}

void MainWindow::chooseTable(std::size_t item) {
    const QModelIndex index = tableListModel_->index(static_cast<int>(item));
    tableListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tableListView->scrollTo(index);
}

void MainWindow::gridCleared() {
    gridModel_->clear();
}

void MainWindow::gridRowAppended() {
    gridModel_->rowAppended();
}

void MainWindow::beginGridFill() {
    gridModel_->beginAppending();
}

void MainWindow::endGridFill() noexcept {
    gridModel_->endAppending();
}

std::optional<std::size_t> MainWindow::currentGridRow() const {
    const QModelIndex current = gridView->currentIndex();
    if (!current.isValid() || static_cast<std::size_t>(current.row()) >= gridModel_->storedRows()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(current.row());
}

void MainWindow::makeGridRowCurrent(std::size_t row) {
    const QModelIndex cell =
        gridModel_->index(static_cast<int>(row), quorvel::GridModel::kValueColumn);
    gridView->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    gridView->scrollTo(cell);
}

void MainWindow::showErrorBox(std::string_view utf8) {
    errorBox_(fromUtf8(utf8));
}

void MainWindow::showAboutBox() {
    if (aboutBox_ != nullptr) {
        aboutBox_->exec();
    }
}

std::optional<std::string> MainWindow::runOpenDialog(const std::string& offered) {
    const std::optional<QString> confirmed = openDialogRunner_(decodedPath(offered));
    if (!confirmed) {
        return std::nullopt;
    }
    return encodedPath(*confirmed);
}

std::string MainWindow::fullPath(const std::string& name) const {
    return encodedPath(QFileInfo(decodedPath(name)).absoluteFilePath());
}

void MainWindow::setClipboardText(std::string_view utf8) {
    QGuiApplication::clipboard()->setText(fromUtf8(utf8));
}

quorvel::Control MainWindow::focusedControl() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != this) {
        focus = keyboardFocus_->control();
    }
    return focus == gridView ? quorvel::Control::Grid : quorvel::Control::TableList;
}

void MainWindow::focus(quorvel::Control control) {
    QWidget* widget = control == quorvel::Control::Grid ? static_cast<QWidget*>(gridView)
                                                        : static_cast<QWidget*>(tableListView);
    widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::closeWindow() {
    close();
}

// ---------------------------------------------------------------------------------------------
// Seams and state

void MainWindow::setAboutBox(AboutBox* aboutBox) {
    aboutBox_ = aboutBox;
}

void MainWindow::setOpenDialogRunner(OpenDialogRunner runner) {
    openDialogRunner_ = std::move(runner);
}

void MainWindow::setMessageBox(BoxRunner runner) {
    messageBox_ = std::move(runner);
}

void MainWindow::setErrorBox(BoxRunner runner) {
    errorBox_ = std::move(runner);
}

QString MainWindow::statusText() const {
    return statusPanel_->text();
}

// ---------------------------------------------------------------------------------------------
// Window events

void MainWindow::placeClientArea(const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    // The find bar and the comparison panel, while open, stand between them and the status
    // line (the find bar next to it) and take their heights from them.
    const int bar = findBar_->heightIn(h);
    const int panel = comparePanel_->heightIn(h);
    const int below = bar + panel > 0 ? kStatusHeight + bar + panel : kBelowListAndGrid;
    tableListView->setGeometry(0, 0, kListWidth, std::max(0, h - below));
    gridView->setGeometry(kGridLeft, 0, std::max(0, w - kGridLeft), std::max(0, h - below));
    if (bar > 0) {
        findBar_->setGeometry(QRect(0, h - kStatusHeight - bar, w, bar));
    }
    if (panel > 0) {
        comparePanel_->setGeometry(QRect(0, h - kStatusHeight - bar - panel, w, panel));
    }
    statusLine->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    statusLine->raise();
}

void MainWindow::panelHeightChanged() {
    const QModelIndex current = gridView->currentIndex();
    const bool inView =
        current.isValid() && gridView->viewport()->rect().contains(gridView->visualRect(current));
    placeClientArea(centralWidget()->size());
    if (inView) {
        gridView->scrollTo(current);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        placeClientArea(static_cast<QResizeEvent*>(event)->size());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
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

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (quorvel::draggedFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = quorvel::draggedFile(event->mimeData());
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

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close met while a command runs (in its message pump) waits for the command to finish.
    if (!core_.mayCloseNow()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
