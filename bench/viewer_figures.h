// The viewer's figures: an offscreen main window driven through its own commands.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel::bench {

struct ViewerFigure {
    double seconds = 0;           // File > Open of the file, then its first table chosen, painted
    std::uint64_t peakBytes = 0;  // growth of peak resident memory while doing so
};

// Runs in `reps` fresh processes, one after the other, and keeps the fastest: each creates the
// application and the main window, then times File > Open (its dialog answered with the path)
// and the choice of the first table until the grid has painted.
ViewerFigure viewerOpenAndShow(int reps, const std::string& path);

// The same, timing only File > Open: the file read and its directory listed, painted.
ViewerFigure viewerOpenAndList(int reps, const std::string& path);

struct ScrollFigure {
    double seconds = 0;           // all pages, top to bottom, each painted
    double firstPageSeconds = 0;  // painting the first page once
    std::uint64_t pages = 0;
};

// Shows the first table, then scrolls the grid page by page to the bottom, painting each page.
ScrollFigure viewerScroll(const std::string& path);

struct PaintFigure {
    double seconds = 0;  // all the pages, each painted
    std::uint64_t pages = 0;
};

// Runs in `reps` fresh processes and keeps the fastest: each shows the first table of `path`,
// loads the names list `names` (none when empty) as Key names… does, then paints kPaintedPages
// pages spread evenly over the table, each scrolled to and painted.
PaintFigure viewerPaint(int reps, const std::string& path, const std::string& names);
inline constexpr int kPaintedPages = 500;

// The figures' work, in the process the benchmark starts for each.
int viewerShowChild(const std::string& path);
int viewerListChild(const std::string& path);
int viewerScrollChild(const std::string& path);
int viewerPaintChild(const std::string& arg);
// File > Open and the first table's choice, each painted, timed apart in one process: prints
// open-seconds, show-seconds and rows (for bench/wine.sh, which holds the Windows viewer's steps
// against them).
int viewerStepsChild(const std::string& path);

}  // namespace quorvel::bench
