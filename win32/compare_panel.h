// The comparison panel: a strip along the bottom of the main window, above the status line (and
// above the find bar when that is open too), shown while the file is compared with another. It
// holds the other file's name, a check box per kind with its count, a note, a close button, and
// the rows of the kinds checked (a virtual list view: kind, table, key, text, other text). The
// window gives it a rectangle below the list and the grid, which give up its height. The panel
// only asks; Compare (CompareCommands) compares and moves. The table list's marks are the
// panel's to set, as Compare sees them.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <quorvel/characters.h>
#include <quorvel/compare_commands.h>

#include "list_view.h"

namespace quorvel::win32 {

class TableList;

class ComparePanel final : public quorvel::CompareView {
public:
    // The kinds with a check box, in the order shown.
    static constexpr const auto& kKindsShown = quorvel::compare::kChoosableKinds;

    ComparePanel() = default;
    ComparePanel(const ComparePanel&) = delete;
    ComparePanel& operator=(const ComparePanel&) = delete;

    // `tables` takes the marks; layOutWindow lays the window out again, as showing or hiding the
    // panel asks.
    void create(HWND parent, HFONT font, int dpi, quorvel::CompareCommands& compare,
                TableList& tables, std::function<void()> layOutWindow);
    // The panel's height in a client area `clientHeight` high: its row of boxes and the rows,
    // which never take more than a third of the window; 0 while the panel is hidden.
    int heightFor(int clientHeight) const;
    void layOut(const RECT& area);
    void changeDpi(HFONT font, int dpi);

    // Its boxes' and buttons' clicks and its list's notifications, sent to the window: true when
    // they were the panel's.
    bool handleCommand(int id, int code);
    bool handleNotify(const NMHDR& header);
    // Enter (the window's OK) while `focused` has the keyboard: true when it went to a row.
    bool activate(HWND focused);
    // Whether `control` is one of the panel's that take the keyboard (Escape there ends the
    // comparison).
    bool holds(HWND control) const;
    // The rows' list view (its context menu is the window's to run).
    HWND rowsHandle() const noexcept { return rows_; }
    void showCharacters(const quorvel::Characters& characters);

    // quorvel::CompareView
    bool comparePanelShown() const override { return shown_; }
    void showComparePanel(bool shown) override;
    void setComparedFile(const std::string& path) override;
    void compareRowsChanged(const quorvel::CompareRowList& rows) override;
    void setCompareCounts(const quorvel::CompareCounts& counts) override;
    void setCompareKinds(quorvel::compare::KindSet kinds) override;
    void focusFirstCompareRow() override;
    void setTableMarks(const std::vector<std::size_t>& counts) override;

private:
    int scaled(int pixels) const;
    // A box as wide as its check mark and its text in the panel's font.
    int boxWidth(HWND box) const;
    // The kinds whose boxes are checked.
    quorvel::compare::KindSet checkedKinds() const;
    void putRowText(const CellRequest& request) const;
    void goToRow(int row);

    int dpi_ = 96;
    HFONT font_ = nullptr;
    quorvel::CompareCommands* compare_ = nullptr;
    TableList* tables_ = nullptr;
    std::function<void()> layOutWindow_;
    RowHeight rowHeight_;
    // Where the panel was last laid out, to lay its boxes out again when their texts change.
    RECT area_ = {};

    HWND title_ = nullptr;
    std::array<HWND, kKindsShown.size()> boxes_{};
    HWND note_ = nullptr;
    HWND close_ = nullptr;
    HWND rows_ = nullptr;
    bool shown_ = false;
    const quorvel::CompareRowList* compared_ = nullptr;
    const quorvel::Characters* characters_ = &quorvel::Characters::standard();
};

}  // namespace quorvel::win32
