// The find bar: a strip along the bottom of the main window, above the status line, shown while
// the user searches. It holds the find field, buttons for the previous and the next hit and for
// Find all, a note that says how the last search went, a close button, and after a Find all the
// list of hits under them (a virtual list view: table, key, text). The window gives it a
// rectangle below the list and the grid, which give up its height, so it never covers a row of
// the grid. The bar only asks; Find (FindCommands) searches and moves.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <quorvel/characters.h>
#include <quorvel/find_commands.h>

#include "window_base.h"

namespace quorvel::win32 {

class CellRequest;
class TableList;

class FindBar final : public quorvel::FindBarView, private SubclassedControls {
public:
    FindBar() = default;
    ~FindBar();

    // `tables` names the hits' tables; layOutWindow lays the window out again, as showing or
    // hiding the bar or its hits asks.
    void create(HWND parent, HFONT font, int dpi, quorvel::FindCommands& find,
                const TableList& tables, std::function<void()> layOutWindow);
    // The bar's height in a client area `clientHeight` high: its row of controls and, when shown,
    // the hits, which never take more than a third of the window; 0 while the bar is hidden.
    int heightFor(int clientHeight) const;
    void layOut(const RECT& area);
    void changeDpi(HFONT font, int dpi);

    // Its buttons' clicks and its list's notifications, sent to the window: true when they were
    // the bar's.
    bool handleCommand(int id, int code);
    bool handleNotify(const NMHDR& header);
    // Enter (the window's OK) while `focused` has the keyboard: true when it went to a hit.
    bool activate(HWND focused);
    // The field's colours (WM_CTLCOLOREDIT): red after a search that found nothing.
    std::optional<LRESULT> fieldColours(HWND control, HDC dc) const;
    HWND field() const noexcept { return field_; }
    void showCharacters(const quorvel::Characters& characters);

    // quorvel::FindBarView
    bool findBarShown() const override { return shown_; }
    void showFindBar(bool shown) override;
    std::string findQuery() const override;
    void setFindQuery(std::string_view utf8) override;
    void focusFindField() override;
    void setFindOutcome(quorvel::FindOutcome outcome, std::size_t hits) override;
    void hitsChanged(const quorvel::FindHitList& hits) override;
    void showFindHits(bool shown) override;
    void focusFirstHit() override;

private:
    std::optional<LRESULT> controlMessage(HWND control, UINT message, WPARAM wParam,
                                          LPARAM lParam) override;
    int scaled(int pixels) const;
    void putHitText(const CellRequest& request) const;
    void goToHit(int hit);

    int dpi_ = 96;
    quorvel::FindCommands* find_ = nullptr;
    const TableList* tables_ = nullptr;
    std::function<void()> layOutWindow_;
    HBRUSH notFoundBrush_ = nullptr;

    HWND field_ = nullptr;
    HWND previous_ = nullptr;
    HWND next_ = nullptr;
    HWND all_ = nullptr;
    HWND note_ = nullptr;
    HWND close_ = nullptr;
    HWND hits_ = nullptr;
    bool shown_ = false;
    bool hitsShown_ = false;
    bool notFound_ = false;
    const quorvel::FindHitList* hitList_ = nullptr;
    const quorvel::Characters* characters_ = &quorvel::Characters::standard();
};

}  // namespace quorvel::win32
