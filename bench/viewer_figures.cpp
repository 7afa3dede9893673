/*
 * Measures how long the viewer's main window takes to open a file, show its first table, scroll
 * through it and paint pages of it. The functions ending in `Child` do the work in a process of
 * their own: each hands `runChildFigure` a step that builds a `Viewer` and a step that drives it
 * and stores its results under string keys. The functions without that suffix start such processes
 * through `inChild` and read the same keys back, so a key must be spelled alike on both sides.
 * Since each run has a fresh process, no run starts with a window or data left by the one before.
 */
#include "viewer_figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>

#include "application.h"
#include "grid_model.h"
#include "grid_view.h"
#include "main_window.h"
#include "measure.h"
#include "table_list_model.h"
#include "table_list_view.h"

namespace quorvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// A `duration<double>` without a period counts in seconds, so fractions are kept, and the steady
// clock does not jump when the system time is set.
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The application and a shown main window whose dialog answers with `path` and whose boxes
// end the run (the benchmark's files give no message).
struct Viewer {
    // The order of these members matters: they are destroyed in reverse, so the window goes before
    // the state it was given by reference, and both go before the application that widgets need.
    std::unique_ptr<QApplication> app;
    std::unique_ptr<GxtState> state;
    std::unique_ptr<MainWindow> form;

    explicit Viewer(const std::string& path) {
        app = testing::makeApplication("quorvel-bench");
        state = std::make_unique<GxtState>();
        form = std::make_unique<MainWindow>(*state);
        const QString file = QString::fromStdString(path);
        // The path is captured by value because the window keeps this callable and uses it after
        // the constructor has returned.
        form->setOpenDialogRunner([file](const QString&) { return std::optional<QString>(file); });
        auto fail = [](const QString& text) {
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
            std::exit(1);
        };
        form->setMessageBox(fail);
        form->setErrorBox(fail);
        form->show();
        // Handles the events that showing the window has queued, so that this work is not left
        // over for a step timed later.
        QCoreApplication::processEvents();
    }

    // File > Open, painted.
    void openAndList() {
        form->open();
        // `repaint()` paints before it returns, whereas `update()` would only queue the painting
        // and a clock read next would miss it.
        form->repaint();
    }

    // File > Open, then the first table chosen as a click would choose it, then painted.
    void openAndShow() {
        form->open();
        chooseFirstTable();
    }

    // The first table chosen as a click would choose it, then painted.
    void chooseFirstTable() {
        form->tableListView->selectionModel()->setCurrentIndex(form->tableListModel()->index(0, 0),
                                                               QItemSelectionModel::ClearAndSelect);
        form->showChosenTable();
        form->repaint();
    }
};

}  // namespace

namespace {

// Times one of the viewer's steps in the figure's own process; a step that showed nothing ends
// the run.
int timedViewerChild(const std::string& path, void (Viewer::*step)(),
                     bool (*showedSomething)(const Viewer&)) {
    // Declared outside both lambdas because the first fills it and the second uses it; the
    // window's destruction also stays out of the timed step.
    std::unique_ptr<Viewer> viewer;
    return runChildFigure([&] { viewer = std::make_unique<Viewer>(path); },
                          [&](ChildFigure& out) {
                              const auto start = Clock::now();
                              ((*viewer).*step)();
                              // The clock is read before the check below, so the check adds
                              // nothing to the figure.
                              out.values["seconds"] = since(start);
                              if (!showedSomething(*viewer)) {
                                  std::exit(1);
                              }
                          });
}

}  // namespace

int viewerShowChild(const std::string& path) {
    return timedViewerChild(path, &Viewer::openAndShow,
                            [](const Viewer& v) { return v.form->gridModel()->storedRows() > 0; });
}

int viewerListChild(const std::string& path) {
    return timedViewerChild(path, &Viewer::openAndList, [](const Viewer& v) {
        return v.form->tableListModel()->rowCount() > 0;
    });
}

int viewerStepsChild(const std::string& path) {
    std::unique_ptr<Viewer> viewer;
    return runChildFigure([&] { viewer = std::make_unique<Viewer>(path); },
                          [&](ChildFigure& out) {
                              auto start = Clock::now();
                              viewer->openAndList();
                              out.values["open-seconds"] = since(start);
                              // The clock restarts only after the first figure is stored, so
                              // neither figure includes the other's work.
                              start = Clock::now();
                              viewer->chooseFirstTable();
                              out.values["show-seconds"] = since(start);
                              out.values["rows"] =
                                  static_cast<double>(viewer->form->gridModel()->storedRows());
                              if (viewer->form->gridModel()->storedRows() == 0) {
                                  std::exit(1);
                              }
                          });
}

int viewerScrollChild(const std::string& path) {
    std::unique_ptr<Viewer> viewer;
    return runChildFigure([&] { viewer = std::make_unique<Viewer>(path); },
                          [&](ChildFigure& out) {
                              viewer->openAndShow();
                              QWidget* viewport = viewer->form->gridView->viewport();
                              QScrollBar* bar = viewer->form->gridView->verticalScrollBar();
                              // Starting from infinity lets the first measurement replace it; the
                              // fastest of the 50 repaints is the one least disturbed by other
                              // activity.
                              double first = std::numeric_limits<double>::infinity();
                              for (int r = 0; r < 50; ++r) {
                                  const auto start = Clock::now();
                                  viewport->repaint();
                                  first = std::min(first, since(start));
                              }
                              std::uint64_t pages = 0;
                              const auto start = Clock::now();
                              // The page at the top is already painted and is not counted here.
                              // With a range of 0 to 250 and a page step of 100, the bar goes to
                              // 100, 200 and then 250, cut to the maximum, which makes 3 pages. A
                              // table that fits in the view has equal bounds and gives 0 pages.
                              // The loop relies on a page step above zero to advance.
                              for (int v = bar->minimum(); v < bar->maximum();) {
                                  v = std::min(bar->maximum(), v + bar->pageStep());
                                  bar->setValue(v);
                                  viewport->repaint();
                                  ++pages;
                              }
                              out.values["seconds"] = since(start);
                              out.values["first-page-seconds"] = first;
                              out.values["pages"] = static_cast<double>(pages);
                          });
}

// arg: the file's path, then kArgumentSeparator and the names list's path when there is one.
int viewerPaintChild(const std::string& arg) {
    const std::size_t separator = arg.find(kArgumentSeparator);
    // Without a separator `find` gives `npos`, and `substr(0, npos)` is the whole argument.
    const std::string path = arg.substr(0, separator);
    std::unique_ptr<Viewer> viewer;
    return runChildFigure(
        [&] {
            viewer = std::make_unique<Viewer>(path);
            viewer->openAndShow();
            if (separator != std::string::npos) {
                viewer->form->core().loadKeyNames(arg.substr(separator + 1));
                // A column exists only when the count is greater than its index, so this ends the
                // run if loading the names did not bring up the name column.
                if (viewer->form->gridModel()->columnCount() <= GridModel::kNameColumn) {
                    std::exit(1);
                }
            }
        },
        [&](ChildFigure& out) {
            QWidget* viewport = viewer->form->gridView->viewport();
            QScrollBar* bar = viewer->form->gridView->verticalScrollBar();
            const auto start = Clock::now();
            for (int page = 0; page < kPaintedPages; ++page) {
                // Page 0 lands on 0 and the last page exactly on the maximum, hence the division
                // by one less than the page count. With a maximum of 1000, page 250 goes to 250000
                // / 499 = 501. The product is taken in `long long` because a large maximum times
                // 499 would overflow an `int`.
                bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * page /
                                               (kPaintedPages - 1)));
                viewport->repaint();
            }
            out.values["seconds"] = since(start);
            out.values["pages"] = kPaintedPages;
        });
}

namespace {

// The fastest of `reps` fresh processes, with the highest peak any of them reached.
ViewerFigure bestInChildren(int reps, const std::string& figure, const std::string& path) {
    ViewerFigure best{std::numeric_limits<double>::infinity(), 0};
    for (int r = 0; r < reps; ++r) {
        const ChildFigure f = inChild(figure, path);
        if (!f.ok) {
            // One failed process discards the earlier runs too: the result is all zeros, not a
            // best taken from fewer runs.
            return {};
        }
        best.seconds = std::min(best.seconds, f.value("seconds"));
        // The time and the peak are kept independently, so they may come from different runs.
        best.peakBytes = std::max(best.peakBytes, f.peakBytes);
    }
    return best;
}

}  // namespace

ViewerFigure viewerOpenAndShow(int reps, const std::string& path) {
    return bestInChildren(reps, "viewer-show", path);
}

ViewerFigure viewerOpenAndList(int reps, const std::string& path) {
    return bestInChildren(reps, "viewer-list", path);
}

ScrollFigure viewerScroll(const std::string& path) {
    const ChildFigure f = inChild("viewer-scroll", path);
    return {f.value("seconds"), f.value("first-page-seconds"),
            static_cast<std::uint64_t>(f.value("pages"))};
}

PaintFigure viewerPaint(int reps, const std::string& path, const std::string& names) {
    // The separator is added only when there is a names list, since its presence is what tells
    // `viewerPaintChild` to load one.
    const std::string arg = names.empty() ? path : path + kArgumentSeparator + names;
    PaintFigure best{std::numeric_limits<double>::infinity(), 0};
    for (int r = 0; r < reps; ++r) {
        const ChildFigure f = inChild("viewer-paint", arg);
        if (!f.ok) {
            return {};
        }
        best.seconds = std::min(best.seconds, f.value("seconds"));
        best.pages = static_cast<std::uint64_t>(f.value("pages"));
    }
    return best;
}

}  // namespace quorvel::bench
