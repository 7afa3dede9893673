#include "grid_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include <quorvel/cell_text.h>

#include "controls.h"
#include "form_font.h"
#include "resource_ids.h"

namespace quorvel::win32 {

namespace {

// At 96 dpi.
constexpr int kRowHeight = 18;
constexpr int kKeyColumnWidth = 73;
constexpr int kValueColumnWidth = 493;
constexpr int kNameColumnWidth = 140;

}  // namespace

int GridView::scaled(int pixels) const {
    return scaledPixels(pixels, dpi_);
}

void GridView::create(HWND parent, HFONT font, int dpi, const quorvel::ShownTable& shown) {
    shown_ = &shown;
    dpi_ = dpi;
    view_ = createListView(parent, WS_VISIBLE | LVS_SHAREIMAGELISTS, IDC_GRID);
    setFonts({view_}, font);
    rowHeight_.apply(view_, scaled(kRowHeight));
    insertColumn(view_, 0, L"Key", scaled(kKeyColumnWidth));
    insertColumn(view_, 1, L"Value", scaled(kValueColumnWidth));
    SendMessageW(view_, LVM_SETITEMCOUNT, 1, LVSICF_NOINVALIDATEALL);
}

void GridView::layOut(const RECT& area) {
    MoveWindow(view_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    fitValueColumn();
}

void GridView::changeDpi(HFONT font, int dpi) {
    const int before = dpi_;
    dpi_ = dpi;
    setFonts({view_}, font);
    rowHeight_.apply(view_, scaled(kRowHeight));
    // The value column then takes the rest again, when the grid is laid out.
    scaleColumns(view_, before, dpi_);
}

bool GridView::handleNotify(const NMHDR& header) {
    if (header.hwndFrom == view_) {
        if (const std::optional<CellRequest> request = CellRequest::of(header)) {
            putCellText(*request);
        }
        return true;
    }
    // The header: the key column (and the name column) take the widths they are dragged to, the
    // value column the rest.
    if (header.hwndFrom == reinterpret_cast<HWND>(SendMessageW(view_, LVM_GETHEADER, 0, 0))) {
        if (header.code == HDN_ITEMCHANGEDW || header.code == HDN_ITEMCHANGEDA) {
            fitValueColumn();
        }
        return true;
    }
    return false;
}

void GridView::putCellText(const CellRequest& request) const {
    const std::size_t item = request.item();
    if (filling_ || item >= rowsShown_ || item >= shown_->rowCount()) {
        request.put(L"");
        return;
    }
    const std::uint32_t key = shown_->key(item);
    if (request.column() == 0) {
        request.putKey(key, shown_->name(item), *characters_);
    } else if (request.column() == valueColumn()) {
        request.putValue(shown_->paintedText(item), shown_->width(), *characters_);
    } else if (names_ != nullptr) {
        request.putUtf8(names_->nameOf(key));
    }
}

void GridView::fitValueColumn(int keptFree) {
    if (fittingColumns_) {
        return;
    }
    fittingColumns_ = true;
    RECT inner = {};
    GetClientRect(view_, &inner);
    inner.right -= keptFree;
    int taken = 0;
    for (int column = 0; column < valueColumn(); ++column) {
        taken += static_cast<int>(
            SendMessageW(view_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    }
    SendMessageW(view_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(valueColumn()),
                 MAKELPARAM(std::max(0, static_cast<int>(inner.right) - taken), 0));
    fittingColumns_ = false;
}

void GridView::clear() {
    rowsShown_ = 0;
    SendMessageW(view_, LVM_SETITEMCOUNT, 1, 0);
    InvalidateRect(view_, nullptr, TRUE);
}

void GridView::endFill() noexcept {
    filling_ = false;
    rowsShown_ = shown_->rowCount();
    // Rows that do not fit bring the vertical scroll bar with the count. The value column is
    // narrowed for the bar first: otherwise the columns would overflow the narrowed list for a
    // moment, and a horizontal scroll bar would be shown, drawn and taken away again. The bar's
    // width comes at the system's dots per inch, which the window's may differ from.
    const auto perPage = static_cast<std::size_t>(SendMessageW(view_, LVM_GETCOUNTPERPAGE, 0, 0));
    if (rowsShown_ > perPage && (GetWindowLongPtrW(view_, GWL_STYLE) & WS_VSCROLL) == 0) {
        fitValueColumn(MulDiv(GetSystemMetrics(SM_CXVSCROLL), dpi_, screenDpi()));
    }
    SendMessageW(view_, LVM_SETITEMCOUNT, std::max<std::size_t>(rowsShown_, 1), LVSICF_NOSCROLL);
    InvalidateRect(view_, nullptr, TRUE);
    // A vertical scroll bar may have come or gone.
    fitValueColumn();
}

std::optional<std::size_t> GridView::currentRow() const {
    const int current = focusedItem(view_);
    if (current < 0 || static_cast<std::size_t>(current) >= rowsShown_) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(current);
}

void GridView::makeRowCurrent(std::size_t index) {
    makeItemCurrent(view_, static_cast<int>(index));
}

void GridView::showKeyNames(const quorvel::KeyNameList& names) {
    if (names_ == nullptr) {
        insertColumn(view_, 1, L"Name", scaled(kNameColumnWidth));
    }
    names_ = &names;
    fitValueColumn();
    InvalidateRect(view_, nullptr, TRUE);
}

void GridView::showCharacters(const quorvel::Characters& characters) {
    characters_ = &characters;
    InvalidateRect(view_, nullptr, TRUE);
}

}  // namespace quorvel::win32
