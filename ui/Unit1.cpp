#include "Unit1.h"

#include <algorithm>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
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
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <QWindow>

#include "Unit2.h"
#include "application_title.h"
#include "compare_panel.h"
#include "compare_rows_model.h"
#include "context_menu.h"
#include "find_bar.h"
#include "find_hits_model.h"
#include "form_font.h"
#include "frame_placement.h"
#include "grid_model.h"
#include "grid_view.h"
#include "message_boxes.h"
#include "message_pump.h"
#include "shortcut_action.h"
#include "table_list_model.h"
#include "table_list_view.h"
#include "table_mark_delegate.h"

namespace {

// Placement inside the client area: the list on the left, the grid overlapping it by one pixel,
// both reaching down under the top two pixels of the status line.
constexpr int kListWidth = 161;
constexpr int kGridLeft = 160;
constexpr int kStatusHeight = 19;
constexpr int kUnderStatusLine = 2;
// Below the list and the grid: the status line less the two pixels they reach under (17).
constexpr int kBelowListAndGrid = kStatusHeight - kUnderStatusLine;

QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A path as the file system names it, and back.
QString decodedPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string encodedPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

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
    if (!quorvel::FileExists(encodedPath(path))) {
        return std::nullopt;
    }
    return path;
}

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

TForm1::TForm1(quorvel::GxtState& state)
    : QMainWindow(nullptr), state_(state), core_(state, *this, *this, *this) {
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
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    placeClientArea(QSize(kClientWidth, kClientHeight));
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------------------------
// Building the window

void TForm1::createListAndGrid(QWidget* client) {
    tableList_ = new quorvel::TableListModel(this);
    grid_ = new quorvel::GridModel(this);

    ListBox1 = new quorvel::TableListView(client);
    ListBox1->setFont(quorvel::formFont());
    ListBox1->setModel(tableList_);
    ListBox1->setItemDelegate(new quorvel::TableMarkDelegate(ListBox1));

    ValueListEditor1 = new quorvel::GridView(client);
    ValueListEditor1->setFont(quorvel::formFont());
    ValueListEditor1->setModel(grid_);

    setTabOrder(ListBox1, ValueListEditor1);
    ListBox1->setFocus();
}

void TForm1::createMenus() {
    MainMenu1 = new QMenuBar(this);
    setMenuBar(MainMenu1);
    Fille1 = MainMenu1->addMenu(QStringLiteral("&Fille"));
    Open1 = Fille1->addAction(QStringLiteral("&Open"));
    N1 = Fille1->addSeparator();
    Exit1 = Fille1->addAction(QStringLiteral("&Exit"));
    About1 = MainMenu1->addAction(QStringLiteral("&About"));
}

void TForm1::createOpenDialog() {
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
    openDialogRunner_ = [this](const QString& offered) { return showOpenDialog(offered); };
    messageBox_ = quorvel::showMessageBox;
    errorBox_ = quorvel::showErrorBox;
}

void TForm1::createStatusBar(QWidget* client) {
    StatusBar1 = new QStatusBar(client);
    StatusBar1->setSizeGripEnabled(true);
    statusPanel_ = new QLabel(fromUtf8(quorvel::kReady), StatusBar1);
    statusPanel_->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(statusPanel_, 1);
}

void TForm1::createFind() {
    findHits_ = new quorvel::FindHitsModel(*tableList_, this);
    findBar_ = new quorvel::FindBar(*findHits_, centralWidget());
    findBar_->hide();

    findAction =
        windowAction(*this, QStringLiteral("&Find\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F));
    findNextAction = windowAction(*this, QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
    findPreviousAction =
        windowAction(*this, QStringLiteral("Find previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

void TForm1::createCopy() {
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
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    // Items of the grid's menu, not its own actions: they have no keys. Copy name shows once a
    // names list is loaded.
    keyNamesAction = new QAction(QStringLiteral("Key &names\u2026"), this);
    charactersAction = new QAction(QStringLiteral("C&haracters\u2026"), this);
    copyKeyNameAction = new QAction(QStringLiteral("Copy na&me"), this);
    copyKeyNameAction->setVisible(false);
    quorvel::openContextMenuAfterInput(*ValueListEditor1,
                                       {keyNamesAction, charactersAction, copyKeyNameAction});

    QWidget& list = *ListBox1;
    copyNameAction =
        contextAction(list, QStringLiteral("Copy &name"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addSeparator(list);
    list.addAction(findAction);
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::createCompare() {
    compareRows_ = new quorvel::CompareRowsModel(this);
    comparePanel_ = new quorvel::ComparePanel(*compareRows_, centralWidget());
    comparePanel_->hide();
    // An item of the list's menu, not one of the list's own actions: it has no keys.
    compareAction = new QAction(QStringLiteral("Co&mpare with\u2026"), this);
    auto* beforeCompare = new QAction(this);
    beforeCompare->setSeparator(true);
    quorvel::openContextMenuAfterInput(*ListBox1, {charactersAction, beforeCompare, compareAction});
}

void TForm1::connectCommands() {
    connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ListBox1, &quorvel::TableListView::userChose, this, &TForm1::ListBox1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);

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
    connect(keyNamesAction, &QAction::triggered, this, [this] { core_.KeyNamesClick(); });
    connect(charactersAction, &QAction::triggered, this, [this] { core_.CharactersClick(); });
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

void TForm1::trackKeyboardFocus() {
    keyboardFocus_ = ListBox1;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now != MainMenu1 && now->window() == this) {
            keyboardFocus_ = now;
        }
    });
    MainMenu1->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Commands: the viewer's rules run them

void TForm1::Open1Click() {
    core_.Open1Click();
}

void TForm1::openFile(const QString& name) {
    core_.openFile(encodedPath(name));
}

void TForm1::loadKeyNames(const QString& path) {
    core_.loadKeyNames(encodedPath(path));
}

std::optional<QString> TForm1::askForTextFile(const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(this, title, QString(), filter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> TForm1::runNamesDialog() {
    const std::optional<QString> chosen =
        namesDialogRunner_ ? namesDialogRunner_()
                           : askForTextFile(QStringLiteral("Key names"),
                                            QStringLiteral("Names lists (*.txt);;All files (*)"));
    if (!chosen) {
        return std::nullopt;
    }
    return encodedPath(*chosen);
}

void TForm1::showKeyNames(const quorvel::KeyNameList& names) {
    grid_->setNames(&names);
    copyKeyNameAction->setVisible(true);
}

void TForm1::setNamesDialogRunner(NamesDialogRunner runner) {
    namesDialogRunner_ = std::move(runner);
}

void TForm1::useCharacters(const quorvel::CharactersChoice& choice) {
    core_.useCharacters(choice);
}

void TForm1::setCharactersDialogRunner(CharactersDialogRunner runner) {
    charactersDialogRunner_ = std::move(runner);
}

std::optional<quorvel::CharactersChoice> TForm1::runCharactersDialog(
    const quorvel::Characters& current) {
    if (charactersDialogRunner_) {
        return charactersDialogRunner_();
    }
    const std::vector<quorvel::CharactersItem> items = quorvel::charactersItems();
    QStringList labels;
    for (const quorvel::CharactersItem& item : items) {
        labels.push_back(QString::fromStdString(item.label));
    }
    bool ok = false;
    const QString label = QInputDialog::getItem(
        this, QStringLiteral("Characters"), QStringLiteral("Show the texts' characters as:"),
        labels, static_cast<int>(quorvel::currentCharactersItem(current)), false, &ok);
    const auto at = static_cast<std::size_t>(labels.indexOf(label));
    if (!ok || at >= items.size()) {
        return std::nullopt;
    }
    quorvel::CharactersChoice choice = items[at].choice;
    if (choice.kind == quorvel::CharactersChoice::Kind::File) {
        const std::optional<QString> path =
            askForTextFile(QStringLiteral("Character table"),
                           QStringLiteral("Character tables (*.txt);;All files (*)"));
        if (!path) {
            return std::nullopt;
        }
        choice.path = encodedPath(*path);
    }
    return choice;
}

void TForm1::showCharacters(const quorvel::Characters& characters) {
    grid_->setCharacters(&characters);
    findHits_->setCharacters(&characters);
    compareRows_->setCharacters(&characters);
}

void TForm1::compareWith(const QString& name) {
    core_.compare().compareWithFile(encodedPath(name));
}

void TForm1::Exit1Click() {
    core_.Exit1Click();
}

void TForm1::ListBox1Click() {
    core_.ListBox1Click();
}

void TForm1::About1Click() {
    core_.About1Click();
}

// ---------------------------------------------------------------------------------------------
// The reader's output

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
    messageBox_(fromUtf8(text));
}

// ---------------------------------------------------------------------------------------------
// What the viewer's rules ask of the window

void TForm1::setStatusText(std::string_view utf8) {
    statusPanel_->setText(fromUtf8(utf8));
}

void TForm1::setStatusPath(const std::string& path) {
    statusPanel_->setText(decodedPath(path));
}

void TForm1::processWaitingMessages() {
    quorvel::processWaitingMessages();
}

void TForm1::beginTableListFill() {
    tableList_->beginAppending();
}

void TForm1::endTableListFill() noexcept {
    tableList_->endAppending();
}

std::size_t TForm1::tableCount() const {
    return static_cast<std::size_t>(tableList_->rowCount());
}

std::string TForm1::tableName(std::size_t item) const {
    return item < tableCount() ? tableList_->name(static_cast<int>(item)).toStdString()
                               : std::string();
}

std::int64_t TForm1::chosenTable() const {
    return ListBox1->itemIndex();
}

void TForm1::chooseTable(std::size_t item) {
    const QModelIndex index = tableList_->index(static_cast<int>(item));
    ListBox1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ListBox1->scrollTo(index);
}

void TForm1::clearGrid() {
    grid_->clear();
}

void TForm1::beginGridFill() {
    grid_->beginAppending();
}

void TForm1::endGridFill() noexcept {
    grid_->endAppending();
}

std::size_t TForm1::gridRowCount() const {
    return grid_->storedRows();
}

quorvel::GridRow TForm1::gridRow(std::size_t row) const {
    const quorvel::GridModel::StoredRow stored = grid_->storedRow(row);
    return {stored.key, stored.text};
}

std::optional<std::size_t> TForm1::currentGridRow() const {
    const QModelIndex current = ValueListEditor1->currentIndex();
    if (!current.isValid() || static_cast<std::size_t>(current.row()) >= grid_->storedRows()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(current.row());
}

void TForm1::makeGridRowCurrent(std::size_t row) {
    const QModelIndex cell = grid_->index(static_cast<int>(row), quorvel::GridModel::kValueColumn);
    ValueListEditor1->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ValueListEditor1->scrollTo(cell);
}

void TForm1::showErrorBox(std::string_view utf8) {
    errorBox_(fromUtf8(utf8));
}

void TForm1::showAboutBox() {
    if (aboutBox_ != nullptr) {
        aboutBox_->exec();
    }
}

std::optional<std::string> TForm1::runOpenDialog(const std::string& offered) {
    const std::optional<QString> confirmed = openDialogRunner_(decodedPath(offered));
    if (!confirmed) {
        return std::nullopt;
    }
    return encodedPath(*confirmed);
}

std::string TForm1::fullPath(const std::string& name) const {
    return encodedPath(QFileInfo(decodedPath(name)).absoluteFilePath());
}

void TForm1::setClipboardText(std::string_view utf8) {
    QGuiApplication::clipboard()->setText(fromUtf8(utf8));
}

quorvel::Control TForm1::focusedControl() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != this) {
        focus = keyboardFocus_.data();
    }
    return focus == ValueListEditor1 ? quorvel::Control::Grid : quorvel::Control::TableList;
}

void TForm1::focus(quorvel::Control control) {
    QWidget* widget = control == quorvel::Control::Grid ? static_cast<QWidget*>(ValueListEditor1)
                                                        : static_cast<QWidget*>(ListBox1);
    widget->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeWindow() {
    close();
}

// ---------------------------------------------------------------------------------------------
// What Find asks of the find bar

bool TForm1::findBarShown() const {
    return !findBar_->isHidden();
}

void TForm1::showFindBar(bool shown) {
    findBar_->setVisible(shown);
    if (!shown) {
        findBar_->showHits(false);
    }
    relayoutFindBar();
}

std::string TForm1::findQuery() const {
    return findBar_->query().toStdString();
}

void TForm1::setFindQuery(std::string_view utf8) {
    findBar_->field()->setText(fromUtf8(utf8));
}

void TForm1::focusFindField() {
    findBar_->field()->setFocus(Qt::ShortcutFocusReason);
    findBar_->field()->selectAll();
}

void TForm1::setFindOutcome(quorvel::FindOutcome outcome, std::size_t hits) {
    findBar_->setOutcome(outcome, hits);
}

void TForm1::hitsChanged(const quorvel::FindHitList& hits) {
    findHits_->setHits(hits);
}

void TForm1::showFindHits(bool shown) {
    findBar_->showHits(shown);
    relayoutFindBar();
}

void TForm1::focusFirstHit() {
    QTableView* view = findBar_->hitsView();
    view->setCurrentIndex(findHits_->index(0, quorvel::FindHitsModel::kTextColumn));
    view->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// What Compare asks of the comparison panel

bool TForm1::comparePanelShown() const {
    return !comparePanel_->isHidden();
}

void TForm1::showComparePanel(bool shown) {
    comparePanel_->setVisible(shown);
    relayoutFindBar();
}

void TForm1::setComparedFile(const std::string& path) {
    comparePanel_->setComparedFile(decodedPath(path));
}

void TForm1::compareRowsChanged(const quorvel::CompareRowList& rows) {
    compareRows_->setRows(rows);
    comparePanel_->setListed(rows.rows.size());
}

void TForm1::setCompareCounts(const quorvel::CompareCounts& counts) {
    comparePanel_->setCounts(counts);
}

void TForm1::setCompareKinds(quorvel::compare::KindSet kinds) {
    comparePanel_->setKinds(kinds);
}

void TForm1::focusFirstCompareRow() {
    QTableView* view = comparePanel_->rowsView();
    view->setCurrentIndex(compareRows_->index(0, quorvel::CompareRowsModel::kKindColumn));
    view->setFocus(Qt::OtherFocusReason);
}

void TForm1::setTableMarks(const std::vector<std::size_t>& counts) {
    tableList_->setMarks(counts);
}

int TForm1::comparePanelHeight(int clientHeight) const {
    return comparePanel_ == nullptr || comparePanel_->isHidden()
               ? 0
               : comparePanel_->heightFor(clientHeight);
}

int TForm1::findBarHeight(int clientHeight) const {
    return findBar_ == nullptr || findBar_->isHidden() ? 0 : findBar_->heightFor(clientHeight);
}

void TForm1::relayoutFindBar() {
    const QModelIndex current = ValueListEditor1->currentIndex();
    const bool inView = current.isValid() && ValueListEditor1->viewport()->rect().contains(
                                                 ValueListEditor1->visualRect(current));
    placeClientArea(centralWidget()->size());
    if (inView) {
        ValueListEditor1->scrollTo(current);
    }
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

std::optional<QString> TForm1::showOpenDialog(const QString& offered) {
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
    // The find bar and the comparison panel, while open, stand between them and the status
    // line (the find bar next to it) and take their heights from them.
    const int bar = findBarHeight(h);
    const int panel = comparePanelHeight(h);
    const int below = bar + panel > 0 ? kStatusHeight + bar + panel : kBelowListAndGrid;
    ListBox1->setGeometry(0, 0, kListWidth, std::max(0, h - below));
    ValueListEditor1->setGeometry(kGridLeft, 0, std::max(0, w - kGridLeft), std::max(0, h - below));
    if (bar > 0) {
        findBar_->setGeometry(QRect(0, h - kStatusHeight - bar, w, bar));
    }
    if (panel > 0) {
        comparePanel_->setGeometry(QRect(0, h - kStatusHeight - bar - panel, w, panel));
    }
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
    if (!core_.mayCloseNow()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
