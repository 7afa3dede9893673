/*
 * Plays the steps of a random run on the real main window and reports what a user would see
 * afterwards. The constructor writes the pool's files and puts recorders in place of the dialogs
 * and boxes; then each run() performs one step, and observed() takes a snapshot of the window. A
 * dialog's answer has to be stored before its action is triggered, because the recorder that
 * stands for the dialog takes it during the trigger. What appears during a step gathers in shown_,
 * which the next run() empties.
 */
#include "real_viewer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include "command_line.h"
#include "find_bar.h"
#include "grid_model.h"
#include "grid_view.h"
#include "gxt_builder.h"
#include "table_list_model.h"
#include "table_list_view.h"

namespace quorvel::model {

namespace {

Qt::Key qtKey(NavKey key) {
    switch (key) {
        case NavKey::Up:
            return Qt::Key_Up;
        case NavKey::Down:
            return Qt::Key_Down;
        case NavKey::Home:
            return Qt::Key_Home;
        case NavKey::End:
            return Qt::Key_End;
        case NavKey::PageUp:
            return Qt::Key_PageUp;
        case NavKey::PageDown:
            return Qt::Key_PageDown;
    }
    return Qt::Key_unknown;
}

// Serves both the first filling of the pool and the Rewrite steps, so the path may hold a good
// file, a file that a Lock step stripped of its permissions, or nothing.
void writeFile(const std::string& path, Content content) {
    // An unreadable file is rewritten readable.
    std::error_code ignored;
    // The error_code overload keeps a path without a file, as on the first write or after a
    // Remove, from throwing.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
    testing::GxtBuilder b;
    b.bytes = contentBytes(content);
    b.writeTo(path);
}

// Runs everything posted and waiting, as the event loop would between two steps.
void handleEverythingWaiting() {
    // Posted events, queued inner steps among them, are delivered first; processEvents then takes
    // what the window system and due timers have added.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

// The order of the members matters: form_ is handed state_ and aboutBox_ is handed form_, so each
// must be built after the one it uses and destroyed before it. The folder must already exist, as
// nothing here creates it.
RealViewer::RealViewer(std::string folder)
    : folder_(std::move(folder)), form_(state_), aboutBox_(&form_) {
    for (int slot = 0; slot < kAllSlots; ++slot) {
        if (const std::optional<Content> content = firstContent(slot)) {
            writeFile(path(slot), *content);
        }
    }
    // Succeeds without an error when the folder is already there.
    std::filesystem::create_directory(path(kFolderSlot));
    for (int list = 0; list < kNamesListCount; ++list) {
        const auto names = static_cast<NamesList>(list);
        if (const std::optional<std::string> text = namesListText(names)) {
            // Binary mode and the string's own length keep zero bytes and line ends as they are.
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the window can read it.
            std::ofstream(folder_ + '/' + namesListFile(names), std::ios::binary) << *text;
        }
    }
    for (int table = 0; table < kCharactersTableCount; ++table) {
        const auto characters = static_cast<CharactersTable>(table);
        if (const std::optional<std::string> text = charactersText(characters)) {
            std::ofstream(folder_ + '/' + charactersFile(characters), std::ios::binary) << *text;
        }
    }
    // What an earlier run copied is no longer there.
    QGuiApplication::clipboard()->clear();

    form_.setAboutBox(&aboutBox_);
    form_.setOpenDialogRunner(answers_.runner());
    form_.setMessageBox([this](const QString& text) { record(Shown::Kind::Message, text); });
    form_.setErrorBox([this](const QString& text) { record(Shown::Kind::Error, text); });
    // The outer optional tells whether a step prepared an answer, the inner one whether that
    // answer is a path or a cancel. A dialog that no step asked for therefore throws instead of
    // passing for a cancel.
    form_.setNamesDialogRunner([this] {
        record(Shown::Kind::NamesDialog, QString());
        if (!namesAnswer_) {
            throw std::logic_error("the names dialog ran without an answer");
        }
        // Copied before the reset, which uses the answer up so that a second dialog in the same
        // step throws.
        const std::optional<QString> chosen = *namesAnswer_;
        namesAnswer_.reset();
        return chosen;
    });
    form_.setCharactersDialogRunner([this] {
        record(Shown::Kind::CharactersDialog, QString());
        if (!charactersAnswer_) {
            throw std::logic_error("the characters dialog ran without an answer");
        }
        const std::optional<CharactersChoice> chosen = *charactersAnswer_;
        charactersAnswer_.reset();
        return chosen;
    });
    // Time stands still except in Type and Backspace steps. From 1,000,000 a key with a delay of
    // 499 is seen at 1,000,499, so pauses are exact however slowly the run goes.
    form_.tableListView->setClock([this] { return nowMs_; });
    form_.show();
    if (!QTest::qWaitForWindowExposed(&form_)) {
        throw std::runtime_error("the main window was not shown");
    }
    handleEverythingWaiting();
}

std::string RealViewer::path(int slot) const {
    return folder_ + '/' + slotName(slot);
}

// Takes the status text at the moment of showing, since it may have changed again by the time
// observed() reads it.
void RealViewer::record(Shown::Kind kind, const QString& text) {
    shown_.push_back({kind, text.toStdString(), form_.statusText().toStdString()});
}

void RealViewer::run(const Step& step) {
    shown_.clear();
    // Posted before the command starts, in order, so that a command which handles waiting messages
    // meets them midway. If it handles none, they run in the final handleEverythingWaiting(). The
    // lambda holds its own copy of the inner step.
    for (const InnerStep& inner : step.inner) {
        QMetaObject::invokeMethod(
            &form_,
            [this, inner] {
                // Once the program has ended, its input goes nowhere.
                if (form_.isVisible()) {
                    performInner(inner);
                }
            },
            Qt::QueuedConnection);
    }
    perform(step);
    handleEverythingWaiting();
}

void RealViewer::perform(const Step& step) {
    switch (step.kind) {
        case StepKind::OpenConfirm:
            open(step.slot);
            break;
        case StepKind::OpenCancel:
            open(std::nullopt);
            break;
        case StepKind::Click:
            click(step.row);
            break;
        case StepKind::Key:
            QTest::keyClick(form_.tableListView, qtKey(step.key));
            break;
        case StepKind::Type:
            // The clock moves before the key is sent, so the list sees the delay as time passed
            // before this key.
            nowMs_ += step.delayMs;
            QTest::keyClick(form_.tableListView, step.ch);
            break;
        case StepKind::Backspace:
            nowMs_ += step.delayMs;
            QTest::keyClick(form_.tableListView, Qt::Key_Backspace);
            break;
        case StepKind::About:
            about();
            break;
        case StepKind::Rewrite:
            writeFile(path(step.slot), step.content);
            break;
        case StepKind::Lock: {
            std::error_code ignored;  // no file there: nothing to lock
            std::filesystem::permissions(path(step.slot), std::filesystem::perms::none, ignored);
            break;
        }
        case StepKind::Remove:
            // Returns false rather than throwing when the slot has no file, so a slot may be
            // removed twice.
            std::filesystem::remove(path(step.slot));
            break;
        case StepKind::Exit:
            // The member function below, not the C library's exit.
            exit();
            break;
        case StepKind::Start:
            // As the program's start does once its window is shown.
            if (const std::optional<std::string> line = openAtStart(form_, path(step.slot))) {
                record(Shown::Kind::StandardError, QString::fromStdString(*line));
            }
            break;
        case StepKind::Find:
            find(step.query, step.backward);
            break;
        case StepKind::FindClose:
            QTest::keyClick(form_.findBar()->field(), Qt::Key_Escape);
            break;
        case StepKind::Copy:
            copy(step.copy);
            break;
        case StepKind::KeyNames:
            namesAnswer_ = step.names ? std::optional<QString>(QString::fromStdString(
                                            folder_ + '/' + namesListFile(*step.names)))
                                      : std::optional<QString>();
            form_.keyNamesAction->trigger();
            break;
        case StepKind::Characters:
            // An answer that is present but holds no choice: a cancel, unless the step names a
            // table.
            charactersAnswer_ = std::optional<CharactersChoice>();
            if (step.characters) {
                // Cyrillic gives a code page choice with 1251 and a table file gives its path;
                // Standard matches neither branch and keeps the default choice.
                CharactersChoice choice;
                if (const int page = codePageOf(*step.characters)) {
                    choice.kind = CharactersChoice::Kind::CodePage;
                    choice.codePage = page;
                } else if (isTableFile(*step.characters)) {
                    choice.kind = CharactersChoice::Kind::File;
                    choice.path = folder_ + '/' + charactersFile(*step.characters);
                }
                charactersAnswer_ = std::optional<CharactersChoice>(choice);
            }
            form_.charactersAction->trigger();
            break;
    }
}

void RealViewer::performInner(const InnerStep& step) {
    runInnerStep(step, *this);
}

void RealViewer::open(std::optional<int> slot) {
    // Tests whether a slot was given, not its number, so slot 0 is opened and only nullopt
    // cancels.
    answers_.add(slot ? std::optional<QString>(QString::fromStdString(path(*slot)))
                      : std::optional<QString>());
    form_.openAction->trigger();
}

// A click where row's item is, or would be: past the items it lands beside them.
void RealViewer::click(int row) {
    TableListView* list = form_.tableListView;
    // The middle of the row's height: were items 16 high, row 2 would give 2 * 16 + 8 = 40. These
    // are viewport coordinates, so in a scrolled list rows count from the top of the visible part.
    const QPoint at(20, row * TableListModel::kItemHeight + TableListModel::kItemHeight / 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void RealViewer::about() {
    // Armed before the trigger, which does not return while the modal box is open.
    closeAboutBoxWhenShown(1000);
    form_.aboutAction->trigger();
}

// OK in the about box once it is shown modally, from inside its own event loop.
void RealViewer::closeAboutBoxWhenShown(int attemptsLeft) {
    // Each firing closes the box, arms another try or gives up; starting from 1000 that makes at
    // most 1001 checks. A box that is visible but never becomes modal is recorded as such and
    // closed, and one that never appears leaves no record.
    QTimer::singleShot(0, &aboutBox_, [this, attemptsLeft] {
        if (QApplication::activeModalWidget() == &aboutBox_) {
            record(Shown::Kind::About, QString());
            aboutBox_.okClicked();
        } else if (attemptsLeft > 0) {
            closeAboutBoxWhenShown(attemptsLeft - 1);
        } else if (aboutBox_.isVisible()) {
            record(Shown::Kind::About, QStringLiteral("shown, but not modal"));
            aboutBox_.okClicked();
        }
    });
}

// Ctrl+F, the query typed over the field's text (chosen by Ctrl+F), then Enter or Shift+Enter in
// the field; without a query F3 or Shift+F3.
void RealViewer::find(int query, bool backward) {
    if (query < 0) {
        (backward ? form_.findPreviousAction : form_.findNextAction)->trigger();
        return;
    }
    form_.findAction->trigger();
    QLineEdit* field = form_.findBar()->field();
    const QString text = QString::fromUtf8(kFindQueries[query]);
    if (text.isEmpty()) {
        // With no characters to type, nothing would replace the chosen text, so Delete clears it.
        QTest::keyClick(field, Qt::Key_Delete);
    }
    for (const QChar c : text) {
        // Sent as text without a key code, so letters beyond ASCII arrive too. A character outside
        // the basic plane goes as two events, one for each surrogate.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(field, Qt::Key_Return, backward ? Qt::ShiftModifier : Qt::NoModifier);
}

void RealViewer::copy(CopyKind kind) {
    // In the order of CopyKind.
    QAction* const items[] = {form_.copyTextAction,  form_.copyKeyAction,  form_.copyRowAction,
                              form_.copyTableAction, form_.copyNameAction, form_.copyKeyNameAction};
    // The cast relies on the array following the enum: a new CopyKind needs its action at the same
    // position.
    QAction* item = items[static_cast<int>(kind)];
    // An item that the menu does not show cannot be chosen.
    if (item->isVisible()) {
        item->trigger();
    }
}

// Records whether the window is still there right after File > Exit.
void RealViewer::exit() {
    form_.exitAction->trigger();
    record(Shown::Kind::Exit,
           form_.isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
}

Observed RealViewer::observed() const {
    Observed o;
    o.fileName = state_.fileName;
    // loadedBytes must point to something here, even before the first open; an empty buffer gives
    // an empty vector.
    o.bytes.assign(state_.loadedBytes->data(),
                   state_.loadedBytes->data() + state_.loadedBytes->size());
    const TableListModel* list = form_.tableListModel();
    for (int row = 0; row < list->rowCount(); ++row) {
        o.names.push_back(list->name(row).toStdString());
    }
    o.chosen = form_.tableListView->itemIndex();
    const GridModel* grid = form_.gridModel();
    for (int row = 0; row < grid->rowCount(); ++row) {
        o.rows.push_back((grid->index(row, GridModel::kKeyColumn).data().toString() + '=' +
                          grid->index(row, GridModel::kValueColumn).data().toString())
                             .toStdString());
    }
    const QHeaderView* header = form_.gridView->horizontalHeader();
    for (int column = 0; column < grid->columnCount(); ++column) {
        // Goes from the position on screen to the model's column, so the headings are listed as
        // the user sees them, even after columns are moved.
        const int logical = header->logicalIndex(column);
        o.columns.push_back(grid->headerData(logical, Qt::Horizontal).toString().toStdString());
    }
    // The name column is there only at times; without it rowNames stays empty, which differs from
    // a list of empty names.
    if (grid->columnCount() > GridModel::kNameColumn) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            o.rowNames.push_back(
                grid->index(row, GridModel::kNameColumn).data().toString().toStdString());
        }
    }
    o.status = form_.statusText().toStdString();
    o.layout = form_.layoutPart()->text().toStdString();
    o.shown = shown_;
    o.visible = form_.isVisible();
    const QModelIndex current = form_.gridView->currentIndex();
    o.current = current.isValid() ? current.row() : -1;
    const FindBar* bar = form_.findBar();
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false once the
    // main window has closed, and an open bar would then be reported as hidden.
    o.findBar = bar->isHidden() ? std::string("hidden")
                                : "field \"" + bar->field()->text().toStdString() + "\", note \"" +
                                      bar->note()->text().toStdString() + '"';
    o.clipboard = QGuiApplication::clipboard()->text().toStdString();
    return o;
}

}  // namespace quorvel::model
