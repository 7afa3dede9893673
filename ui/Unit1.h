// The main window: the table list, the key/value grid, the status line and the menu. It is the
// reader's window: the reader fills the list and the grid through it and shows its messages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <QMainWindow>
#include <QPointer>

#include <quorvel/gxt.h>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class TForm2;

namespace quorvel {
class GridModel;
class GridView;
class TableListModel;
class TableListView;
}  // namespace quorvel

class TForm1 : public QMainWindow, public quorvel::Window {
    Q_OBJECT

public:
    // Stands in for running the open dialog: gets the name to offer, returns the confirmed name,
    // or nothing when the dialog was cancelled.
    using OpenDialogRunner = std::function<std::optional<QString>(const QString& offered)>;
    // Stands in for a modal box showing a text.
    using BoxRunner = std::function<void(const QString& text)>;

    static constexpr int kClientWidth = 732;
    static constexpr int kClientHeight = 578;

    explicit TForm1(quorvel::GxtState& state);
    ~TForm1() override;

    quorvel::TableListView* ListBox1;
    QMenuBar* MainMenu1;
    QMenu* Fille1;
    QAction* Open1;
    QAction* N1;
    QAction* Exit1;
    QAction* About1;
    quorvel::GridView* ValueListEditor1;
    QFileDialog* OpenDialog1;
    QStatusBar* StatusBar1;

    void Open1Click();
    void Exit1Click();
    void ListBox1Click();
    void About1Click();

    // Opens a name as File > Open does once the dialog has confirmed it: for the file named at
    // start and for a file dropped on the window.
    void openFile(const QString& name);

    // The reader's way to the window.
    void clearTableList() override;
    void appendTableName(std::string_view name) override;
    void appendRow(std::uint32_t key, std::string_view text,
                   const quorvel::SharedBytes& bytes) override;
    void showMessage(std::string_view text) override;

    void setAboutBox(TForm2* aboutBox);
    void setOpenDialogRunner(OpenDialogRunner runner);
    void setMessageBox(BoxRunner runner);
    void setErrorBox(BoxRunner runner);

    // The status line's one panel.
    QLabel* statusPanel() const { return statusPanel_; }
    QString statusText() const;
    quorvel::TableListModel* tableList() const { return tableList_; }
    quorvel::GridModel* grid() const { return grid_; }
    QWidget* clientArea() const { return centralWidget(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A drag of one local file is taken, and its drop opens the file; any other is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs a command's body and reports whatever ends it early in the error box; nothing thrown
    // leaves it.
    template <typename Body>
    void runCommand(Body body) noexcept;
    void reportError(const char* text) noexcept;
    void setStatus(const QString& text);
    QString fileNameText() const;
    void confirmFileName(const QString& name);
    void readNamedFile();
    void placeClientArea(const QSize& size);
    std::optional<QString> runOpenDialog(const QString& offered);
    void offerName(const QString& name);

    quorvel::GxtState& state_;
    quorvel::TableListModel* tableList_;
    quorvel::GridModel* grid_;
    QLabel* statusPanel_;
    TForm2* aboutBox_ = nullptr;

    OpenDialogRunner openDialogRunner_;
    BoxRunner messageBox_;
    BoxRunner errorBox_;

    // Commands in progress: more than one when input met in the message pump runs its command.
    int commandDepth_ = 0;
    // A File > Exit or a close met inside a command; the window closes when the command ends.
    bool closeRequested_ = false;
    bool shownBefore_ = false;
    // The control that had the keyboard last, other than the menu bar.
    QPointer<QWidget> keyboardFocus_;
};
