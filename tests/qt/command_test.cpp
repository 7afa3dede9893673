// Whatever ends a command early, the command is over afterwards and nothing thrown reaches the
// event loop: an exception of the standard kind or not, thrown from the open dialog or from a
// box the reader shows, and an error box that itself fails.
#include <stdexcept>
#include <string>
#include <vector>

#include <QMetaObject>

#include "ui_fixture.h"

namespace quorvel::testing {
namespace {

using Command = FormTest;

struct Thrown {};

TEST_F(Command, EndsWhateverIsThrownAndIsOverAfterwards) {
    struct Case {
        const char* name;
        std::function<void()> dialogThrows;   // run by the open dialog, if set
        std::function<void()> messageThrows;  // run by the message box, if set
        bool errorBoxThrows;
        std::vector<QString> errors;  // the error boxes shown
    };
    const Case cases[] = {
        {"a standard exception from the dialog",
         [] { throw std::runtime_error("Out of luck"); },
         nullptr,
         false,
         {"Out of luck."}},
        {"something else from the dialog",
         [] { throw Thrown{}; },
         nullptr,
         false,
         {"Unexpected error."}},
        {"a number from the message box the reader shows",
         nullptr,
         [] { throw 42; },
         false,
         {"Unexpected error."}},
        {"an error box that fails too", [] { throw Thrown{}; }, nullptr, true, {}},
    };
    showForm();
    const QString eleven = write("eleven.gxt", std::vector<unsigned char>(11, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> shown;
        form.setOpenDialogRunner([&](const QString&) {
            if (c.dialogThrows) {
                c.dialogThrows();
            }
            return std::optional<QString>(eleven);
        });
        form.setMessageBox([&](const QString&) {
            if (c.messageThrows) {
                c.messageThrows();
            }
        });
        form.setErrorBox([&](const QString& text) {
            if (c.errorBoxThrows) {
                throw Thrown{};
            }
            shown.push_back(text);
        });
        form.openAction->trigger();
        EXPECT_EQ(shown, c.errors);

        // The failed command no longer counts as in progress: a File > Exit met in the next
        // command's message handling waits for that command, not for ever.
        form.setOpenDialogRunner([&](const QString&) { return std::optional<QString>(eleven); });
        form.setMessageBox([](const QString&) {});
        bool visibleAfterExit = false;
        QMetaObject::invokeMethod(
            &form,
            [&] {
                form.exitAction->trigger();
                visibleAfterExit = form.isVisible();
            },
            Qt::QueuedConnection);
        form.openAction->trigger();
        EXPECT_TRUE(visibleAfterExit);
        EXPECT_FALSE(form.isVisible());
        showForm();
    }
}

}  // namespace
}  // namespace quorvel::testing
