// What the viewer's report list views share (the grid, Find all's hits, the comparison's rows):
// made virtual (the rows stay with their owner, and the view asks for the cells it paints), their
// columns, their current item, their rows' height, and the texts put in the cells they ask for.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <quorvel/characters.h>
#include <quorvel/layout.h>

namespace quorvel::win32 {

// A report list view in virtual mode, with grid lines, whole rows chosen, one at a time and shown
// chosen without the keyboard; no label editing (the viewer only reads).
HWND createListView(HWND parent, DWORD style, int id);
void insertColumn(HWND view, int column, const wchar_t* title, int width);
// The columns' widths, taken from `before` dots per inch to `dpi`: they keep their inches.
void scaleColumns(HWND view, int before, int dpi);

// The focused item, -1 for none.
int focusedItem(HWND view);
// Makes the item focused and the only one chosen, and scrolls it into view.
void makeItemCurrent(HWND view, int item);

// The rows' height of views that share no images: it comes from their small images' height, so
// an image list of no width gives it.
class RowHeight {
public:
    RowHeight() = default;
    ~RowHeight();
    RowHeight(const RowHeight&) = delete;
    RowHeight& operator=(const RowHeight&) = delete;

    // Rows `height` pixels high in `view` from now on.
    void apply(HWND view, int height);

private:
    HIMAGELIST images_ = nullptr;
};

// A view's request for the text of a cell it paints (LVN_GETDISPINFOW asking for text).
class CellRequest {
public:
    // The request a notification makes, when it is one.
    static std::optional<CellRequest> of(const NMHDR& header);

    std::size_t item() const noexcept { return item_; }
    int column() const noexcept { return column_; }

    // As much of the text as fits.
    void put(std::wstring_view text) const;
    void putUtf8(std::string_view utf8) const;
    // A key as its eight hex digits.
    void putKey(std::uint32_t key) const;
    // A key as the grid shows it: an entry's name (raw 8-bit) through `characters` when it has
    // one, else the digits.
    void putKey(std::uint32_t key, std::optional<std::string_view> name,
                const quorvel::Characters& characters) const;
    // A raw 8-bit text's painted part as the grid shows it, through `characters`.
    void putValue(std::string_view text, const quorvel::Characters& characters) const;
    // The same for a text of either width (a 16-bit text as its units encode).
    void putValue(std::string_view text, quorvel::TextWidth width,
                  const quorvel::Characters& characters) const;

private:
    CellRequest(std::size_t item, int column, wchar_t* out, int room)
        : item_(item), column_(column), out_(out), room_(room) {}

    std::size_t item_;
    int column_;
    wchar_t* out_;
    int room_;
};

}  // namespace quorvel::win32
