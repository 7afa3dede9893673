// The grid: the chosen table's rows as a key/value table, a report list view in virtual mode
// (the rows stay in the viewer's rules' store, ShownTable, and the view asks for the cells it
// paints, so a table of a million rows costs the view nothing). Its columns: Key, Name while key
// names are loaded, and Value, which takes the width the others leave. An empty grid shows one
// blank row.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include <quorvel/gxt.h>
#include <quorvel/shown_table.h>
#include <quorvel/viewer_window.h>

#include "list_view.h"

namespace quorvel::win32 {

class GridView {
public:
    GridView() = default;
    GridView(const GridView&) = delete;
    GridView& operator=(const GridView&) = delete;

    // shown: the rows the grid shows, kept by the viewer's rules; it outlives the grid.
    void create(HWND parent, HFONT font, int dpi, const quorvel::ShownTable& shown);
    HWND handle() const noexcept { return view_; }
    void layOut(const RECT& area);
    // The fonts, the rows' height and the columns' widths at other dots per inch.
    void changeDpi(HFONT font, int dpi);
    // A notification of the grid's or of its header's: true when it was theirs.
    bool handleNotify(const NMHDR& header);

    // The rows the store holds reach the view when a filling ends.
    void clear();
    void beginFill() noexcept { filling_ = true; }
    void endFill() noexcept;
    // The current row, when it is a stored row.
    std::optional<std::size_t> currentRow() const;
    void makeRowCurrent(std::size_t index);

    // The names of `names` in a column of their own from now on.
    void showKeyNames(const quorvel::KeyNameList& names);
    bool showsKeyNames() const noexcept { return names_ != nullptr; }
    void showCharacters(const quorvel::Characters& characters);

private:
    int scaled(int pixels) const;
    int valueColumn() const noexcept { return names_ != nullptr ? 2 : 1; }
    // The value column takes the width that the other columns leave, less keptFree pixels.
    void fitValueColumn(int keptFree = 0);
    void putCellText(const CellRequest& request) const;

    HWND view_ = nullptr;
    int dpi_ = 96;
    RowHeight rowHeight_;

    const quorvel::ShownTable* shown_ = nullptr;
    // The store's rows the view was last told of (it shows the blank row of an empty grid while 0).
    std::size_t rowsShown_ = 0;
    bool filling_ = false;
    bool fittingColumns_ = false;
    const quorvel::KeyNameList* names_ = nullptr;
    const quorvel::Characters* characters_ = &quorvel::Characters::standard();
};

}  // namespace quorvel::win32
