// A main window over a fresh reader state, with the open dialog and both boxes replaced by
// recorders, and GXT files written to a temporary folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <quorvel/gxt.h>

#include "about_box.h"
#include "dialog_answers.h"
#include "grid_model.h"
#include "grid_view.h"
#include "gxt_builder.h"
#include "main_window.h"
#include "message_pump.h"
#include "qt_print.h"
#include "table_list_model.h"
#include "table_list_view.h"

namespace quorvel::testing {

// A box that was shown: its text and the status line at that moment.
struct ShownBox {
    QString text;
    QString status;
    bool operator==(const ShownBox&) const = default;
};

inline void PrintTo(const ShownBox& box, std::ostream* out) {
    *out << '{' << box.text.toStdString() << " | " << box.status.toStdString() << '}';
}

class FormTest : public ::testing::Test {
protected:
    FormTest() : form(state), aboutBox(&form) {
        form.setAboutBox(&aboutBox);
        form.setOpenDialogRunner(dialogAnswers.runner());
        form.setMessageBox([this](const QString& text) { shown(messages, text); });
        form.setErrorBox([this](const QString& text) { shown(errors, text); });
    }

    // A box shown, with the status line of its moment.
    void shown(std::vector<ShownBox>& boxes, const QString& text) {
        boxes.push_back({text, form.statusText()});
    }

    // Writes bytes to a file of the temporary folder and returns its full path.
    QString write(const QString& name, const std::vector<unsigned char>& bytes) {
        const QString path = dir.filePath(name);
        GxtBuilder b;
        b.bytes = bytes;
        b.writeTo(path.toStdString());
        return path;
    }

    // File > Open, the dialog confirming path (or cancelled when path is empty).
    void open(const std::optional<QString>& path) {
        dialogAnswers.add(path);
        form.open();
    }

    // A click on the list item at row.
    void clickTable(int row) {
        TableListView* list = form.tableListView;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        ASSERT_TRUE(rect.isValid()) << "no item at row " << row;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    std::vector<QString> listNames() const {
        std::vector<QString> names;
        for (int row = 0; row < form.tableListModel()->rowCount(); ++row) {
            names.push_back(form.tableListModel()->name(row));
        }
        return names;
    }

    // The grid's rows as "key=value", the blank row as "=".
    std::vector<QString> gridRows() const {
        std::vector<QString> rows;
        const GridModel* grid = form.gridModel();
        for (int row = 0; row < grid->rowCount(); ++row) {
            rows.push_back(grid->index(row, 0).data().toString() + '=' +
                           grid->index(row, 1).data().toString());
        }
        return rows;
    }

    // Shows the window and waits until it is exposed, so that geometry and focus are settled.
    void showForm() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        settle();
    }

    // Lets the widgets finish the layouts they put off until the event loop runs.
    static void settle() { processWaitingMessages(); }

    QTemporaryDir dir;
    GxtState state;
    MainWindow form;
    AboutBox aboutBox;
    std::vector<QString> offeredNames;
    DialogAnswers dialogAnswers{[this](const QString& offered) { offeredNames.push_back(offered); },
                                [] { ADD_FAILURE() << "the open dialog ran unexpectedly"; }};
    std::vector<ShownBox> messages;
    std::vector<ShownBox> errors;
};

}  // namespace quorvel::testing
