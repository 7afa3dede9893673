/*
 * Runs the strip of controls that lists how the open file differs from another. Clicks,
 * double-clicks and Enter arrive through handleCommand(), handleNotify() and activate() and become
 * calls on CompareCommands; results come back through the CompareView overrides, which update the
 * controls. The list view is virtual: compared_ points at the caller's rows, and putRowText()
 * makes a cell's text from them when the list asks. create() has to come first, as it makes the
 * controls and sets the pointers that the rest works with.
 */
#include "compare_panel.h"

#include <commctrl.h>

#include <algorithm>

#include "controls.h"
#include "form_font.h"
#include "resource_ids.h"
#include "table_list.h"
#include "wide_text.h"

namespace quorvel::win32 {

namespace {

// At 96 dpi: the row of boxes, and at most this many rows shown under it (the list's header
// taking one more).
constexpr int kBoxesHeight = 26;
constexpr int kRowsShown = 8;
constexpr int kRowHeight = 18;
constexpr int kControlHeight = 21;
constexpr int kTitleWidth = 170;
constexpr int kGap = 4;
// A check box's mark with the space between it and the text, and room for the focus rectangle
// round the text; and the space between two boxes, so that no count reads as the next box's.
constexpr int kCheckMarkRoom = 20;
constexpr int kBoxGap = 10;
constexpr int kKeyColumnWidth = 73;

}  // namespace

int ComparePanel::scaled(int pixels) const {
    return scaledPixels(pixels, dpi_);
}

void ComparePanel::create(HWND parent, HFONT font, int dpi, quorvel::CompareCommands& compare,
                          TableList& tables, std::function<void()> layOutWindow) {
    dpi_ = dpi;
    font_ = font;
    compare_ = &compare;
    tables_ = &tables;
    layOutWindow_ = std::move(layOutWindow);
    // SS_NOPREFIX keeps an & in the file's name from being taken as a shortcut mark, and
    // SS_ENDELLIPSIS shortens a name too long for the fixed width.
    title_ =
        createControl(parent, 0, L"STATIC", L"",
                      WS_CLIPSIBLINGS | SS_NOPREFIX | SS_LEFT | SS_ENDELLIPSIS, IDC_COMPARE_TITLE);
    // Box k gets the id IDC_COMPARE_KIND + k. handleCommand() claims that whole range, so no other
    // control may have an id in it.
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        boxes_[k] = createControl(
            parent, 0, L"BUTTON", wideText(quorvel::compareKindCaption(kKindsShown[k])).c_str(),
            WS_TABSTOP | WS_CLIPSIBLINGS | BS_AUTOCHECKBOX, IDC_COMPARE_KIND + static_cast<int>(k));
    }
    note_ = createControl(parent, 0, L"STATIC", L"", WS_CLIPSIBLINGS | SS_NOPREFIX | SS_LEFT,
                          IDC_COMPARE_NOTE);
    close_ = createControl(parent, 0, L"BUTTON", L"\u00D7", WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                           IDC_COMPARE_CLOSE);
    rows_ = createListView(parent, LVS_SHAREIMAGELISTS, IDC_COMPARE_ROWS);
    rowHeight_.apply(rows_, scaled(kRowHeight));
    insertColumn(rows_, 0, L"Kind", scaled(70));
    insertColumn(rows_, 1, L"Table", scaled(70));
    insertColumn(rows_, 2, L"Key", scaled(kKeyColumnWidth));
    insertColumn(rows_, 3, L"Text", scaled(240));
    insertColumn(rows_, 4, L"Other text", scaled(240));
    setFonts({title_, note_, close_, rows_}, font_);
    for (HWND box : boxes_) {
        setFonts({box}, font_);
    }
}

// At 96 dpi the full list is 18 * 9 + 4 = 166 high. A client height of 600 allows 200 - 26 = 174,
// so the panel is 26 + 166 = 192; a height of 300 allows 74 and gives 100. At 60 the allowance is
// negative and counts as 0, which leaves the row of boxes at 26.
int ComparePanel::heightFor(int clientHeight) const {
    if (!shown_) {
        return 0;
    }
    const int boxes = scaled(kBoxesHeight);
    const int list = scaled(kRowHeight) * (kRowsShown + 1) + 2 * scaled(2);
    return boxes + std::min(list, std::max(0, clientHeight / 3 - boxes));
}

// Measures the text the box has now, so a new caption must be set before the boxes are laid out.
int ComparePanel::boxWidth(HWND box) const {
    return scaled(kCheckMarkRoom) + textWidth(box, font_, windowText(box));
}

void ComparePanel::layOut(const RECT& area) {
    // Kept even while the panel is hidden, since setCompareCounts() lays out again from it.
    area_ = area;
    if (!shown_) {
        return;
    }
    const int boxes = scaled(kBoxesHeight);
    const int controlHeight = scaled(kControlHeight);
    const int y = area.top + (boxes - controlHeight) / 2;
    int x = area.left + scaled(kGap);
    MoveWindow(title_, x, y + scaled(3), scaled(kTitleWidth), controlHeight - scaled(3), TRUE);
    x += scaled(kTitleWidth + kGap);
    for (HWND box : boxes_) {
        const int width = boxWidth(box);
        MoveWindow(box, x, y, width, controlHeight, TRUE);
        x += width + scaled(kBoxGap);
    }
    // The loop leaves x one box gap past the last box; this swaps that gap for the ordinary one,
    // 10 for 4 at 96 dpi.
    x += scaled(kGap) - scaled(kBoxGap);
    // The square close button is placed from the right edge and the note gets what is left between
    // it and the boxes, down to no width at all in a narrow window.
    const int closeLeft = area.right - scaled(kGap) - controlHeight;
    MoveWindow(note_, x, y + scaled(3), std::max(0, closeLeft - x - scaled(kGap)),
               controlHeight - scaled(3), TRUE);
    MoveWindow(close_, closeLeft, y, controlHeight, controlHeight, TRUE);
    MoveWindow(rows_, area.left, area.top + boxes, area.right - area.left,
               area.bottom - area.top - boxes, TRUE);
}

// The old dpi is kept because the columns are scaled from it to the new one. dpi_ is set before
// scaled() is used for the row height. The controls are not moved here; they take their new sizes
// at the next layOut().
void ComparePanel::changeDpi(HFONT font, int dpi) {
    const int before = dpi_;
    dpi_ = dpi;
    font_ = font;
    setFonts({title_, note_, close_, rows_}, font_);
    for (HWND box : boxes_) {
        setFonts({box}, font_);
    }
    rowHeight_.apply(rows_, scaled(kRowHeight));
    scaleColumns(rows_, before, dpi_);
}

bool ComparePanel::handleCommand(int id, int code) {
    if (id >= IDC_COMPARE_KIND && id < IDC_COMPARE_KIND + static_cast<int>(kKindsShown.size())) {
        if (code == BN_CLICKED) {
            // An automatic check box has already changed its mark when BN_CLICKED arrives, so
            // checkedKinds() reads the new state.
            compare_->setKinds(checkedKinds());
        }
        return true;
    }
    if (id == IDC_COMPARE_CLOSE) {
        if (code == BN_CLICKED) {
            compare_->close();
        }
        return true;
    }
    return false;
}

bool ComparePanel::handleNotify(const NMHDR& header) {
    if (header.hwndFrom != rows_) {
        return false;
    }
    if (const std::optional<CellRequest> request = CellRequest::of(header)) {
        putRowText(*request);
    } else if (header.code == NM_DBLCLK) {
        // A list view sends NM_DBLCLK with an NMITEMACTIVATE, whose first member is the header.
        // Its iItem is -1 for a double-click beside the rows, which goToRow() ignores.
        goToRow(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
    }
    return true;
}

bool ComparePanel::activate(HWND focused) {
    if (focused != rows_) {
        return false;
    }
    goToRow(focusedItem(rows_));
    return true;
}

void ComparePanel::goToRow(int row) {
    // A negative row means none; cast to std::size_t it would become a huge index.
    if (row >= 0) {
        compare_->goToRow(static_cast<std::size_t>(row));
    }
}

bool ComparePanel::holds(HWND control) const {
    // Null is refused first, because the panel's own handles are null before create() and would
    // match it.
    return control != nullptr && (control == rows_ || control == close_ ||
                                  std::find(boxes_.begin(), boxes_.end(), control) != boxes_.end());
}

void ComparePanel::putRowText(const CellRequest& request) const {
    // The list can ask for a cell before any rows were given, or for one past their end; it gets
    // an empty text.
    if (compared_ == nullptr || request.item() >= compared_->rows.size()) {
        request.put(L"");
        return;
    }
    const quorvel::CompareRowList::Row& row = compared_->rows[request.item()];
    // A text cell: the reader's problem for a side that cannot be read, else the text as the
    // grid shows it through that side's characters and width, else nothing (the side holds no
    // such entry).
    const auto textCell = [&request](const std::optional<std::string>& problem,
                                     const std::optional<std::string_view>& text,
                                     quorvel::TextWidth width,
                                     const quorvel::Characters& characters) {
        if (problem) {
            request.putUtf8(*problem);
        } else if (text) {
            request.putValue(*text, width, characters);
        } else {
            request.put(L"");
        }
    };
    // The numbers are the column positions given to insertColumn() in create(), so the two must
    // change together; the default is the other file's text.
    switch (request.column()) {
        case 0:
            request.putUtf8(quorvel::compareKindCaption(row.kind));
            break;
        case 1:
            request.putUtf8(compared_->tableOf(row));
            break;
        case 2:
            if (row.key) {
                request.putKey(*row.key, row.name, compared_->nameSide(row, *characters_));
            } else {
                request.put(L"");
            }
            break;
        case 3:
            textCell(row.problem, row.text, row.width, *characters_);
            break;
        default:
            textCell(row.otherProblem, row.otherText, row.otherWidth,
                     compared_->otherSide(*characters_));
            break;
    }
}

// Only the address is kept, so the object must outlive its use here. Cell texts are not stored,
// and repainting is enough to have them made again with the new characters.
void ComparePanel::showCharacters(const quorvel::Characters& characters) {
    characters_ = &characters;
    InvalidateRect(rows_, nullptr, TRUE);
}

void ComparePanel::showComparePanel(bool shown) {
    shown_ = shown;
    for (HWND box : boxes_) {
        showControls({box}, shown);
    }
    showControls({title_, note_, close_, rows_}, shown);
    // shown_ must be set by now: heightFor() and layOut() read it, and with the old value the
    // window would be laid out for the previous state.
    layOutWindow_();
}

void ComparePanel::setComparedFile(const std::string& path) {
    const std::wstring wide = wideText(path);
    // Either slash ends the folder part: "C:\data\b.bin" gives "Compared with b.bin:". A path
    // without one is used whole.
    const std::size_t slash = wide.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? wide : wide.substr(slash + 1);
    SetWindowTextW(title_, (L"Compared with " + name + L":").c_str());
}

void ComparePanel::compareRowsChanged(const quorvel::CompareRowList& rows) {
    // The new rows are in place before the list hears their count, as it may ask for cells from
    // then on. They are not copied, so they must stay alive while shown.
    compared_ = &rows;
    SendMessageW(rows_, LVM_SETITEMCOUNT, rows.rows.size(), 0);
    // The count alone may be the same as before while the rows differ, so the whole list is
    // repainted.
    InvalidateRect(rows_, nullptr, TRUE);
    SetWindowTextW(note_, rows.rows.empty() ? L"No rows of the kinds checked" : L"");
}

// A count that grows from 9 to 10 widens its box and shifts what stands to the right, hence the
// layout at the end.
void ComparePanel::setCompareCounts(const quorvel::CompareCounts& counts) {
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        const std::string text = std::string(quorvel::compareKindCaption(kKindsShown[k])) + " (" +
                                 std::to_string(counts.of(kKindsShown[k])) + ")";
        setText(boxes_[k], text);
    }
    // The boxes take their new texts' widths.
    layOut(area_);
}

void ComparePanel::setCompareKinds(quorvel::compare::KindSet kinds) {
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        // BM_SETCHECK sends no BN_CLICKED, so marks set from here do not come back as a setKinds()
        // call.
        SendMessageW(boxes_[k], BM_SETCHECK,
                     kinds.has(kKindsShown[k]) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

quorvel::compare::KindSet ComparePanel::checkedKinds() const {
    quorvel::compare::KindSet kinds;
    for (std::size_t k = 0; k < kKindsShown.size(); ++k) {
        if (SendMessageW(boxes_[k], BM_GETCHECK, 0, 0) == BST_CHECKED) {
            kinds.add(kKindsShown[k]);
        }
    }
    return kinds;
}

void ComparePanel::focusFirstCompareRow() {
    makeItemCurrent(rows_, 0);
    SetFocus(rows_);
}

void ComparePanel::setTableMarks(const std::vector<std::size_t>& counts) {
    tables_->setMarks(counts);
}

}  // namespace quorvel::win32
