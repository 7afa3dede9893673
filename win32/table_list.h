// The table list: the file's table names in a list box, owner-drawn so that a comparison can
// paint each table's count of rows listed at the right of its name (each item's data holds the
// count too, for whatever reads the list from outside: a screen reader's script, a test driver).
// A click or a navigation key that changes the chosen item, and a choice of the type-ahead, run
// the command that shows the chosen table.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/type_ahead.h>

#include <quorvel/shown_table.h>

#include "window_base.h"

namespace quorvel::win32 {

class TableList final : private SubclassedControls {
public:
    TableList() = default;

    // shown: the names the list paints, kept by the viewer's rules; it outlives the list.
    void create(HWND parent, HFONT font, int dpi, const quorvel::ShownTable& shown,
                std::function<void()> showChosenTable);
    HWND handle() const noexcept { return list_; }
    void layOut(const RECT& area);
    void changeDpi(HFONT font, int dpi);
    // The list's notifications (WM_COMMAND) and its items' measuring and painting, sent to the
    // window: true when they were the list's.
    bool handleCommand(int id, int code);
    bool measureItem(MEASUREITEMSTRUCT& item) const;
    bool drawItem(const DRAWITEMSTRUCT& item) const;

    void clear();
    void append(std::string_view name);
    // Names appended between beginFill and endFill are painted at the end.
    void beginFill();
    void endFill() noexcept;
    // The items, and an item's name (UTF-8) as the store holds it; the list box keeps its items'
    // texts too, for whatever reads the list from outside (a screen reader, a test driver) and
    // for its own search.
    std::size_t count() const noexcept { return shown_->tableCount(); }
    std::string name(std::size_t item) const { return shown_->tableName(item); }
    // The chosen item, -1 for none.
    std::int64_t chosen() const;
    // Chooses an item from the program and scrolls it into view; no command runs.
    void choose(std::size_t item);
    // For each list position its count (0: no mark); empty: no marks at all.
    void setMarks(const std::vector<std::size_t>& counts);

private:
    std::optional<LRESULT> controlMessage(HWND control, UINT message, WPARAM wParam,
                                          LPARAM lParam) override;
    int scaled(int pixels) const;
    // A key typed in the list: the type-ahead's, through the rules' TypeAhead.
    void onChar(wchar_t typed, std::int64_t nowMs);
    // The chosen item after a click or a navigation key: the command runs when it changed.
    void onSelectionChange();

    HWND list_ = nullptr;
    const quorvel::ShownTable* shown_ = nullptr;
    int dpi_ = 96;
    std::function<void()> showChosenTable_;
    // The chosen item as the program last saw it: a click or a key that leaves it runs nothing.
    int lastChosen_ = -1;
    quorvel::TypeAhead typeAhead_;
    std::vector<std::size_t> marks_;
};

}  // namespace quorvel::win32
