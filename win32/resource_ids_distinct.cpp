// The viewer's ids checked when it is built: a command or a control is told apart by its id
// alone, so no two of the ids (the system's OK and Cancel among them) may be alike, and no range
// of ids (the Characters… items, the kinds' check boxes) may take in another id. Two alike
// would make one menu item run another's command, or one control's notification be taken for
// another's.
#include <windows.h>

#include <cstddef>

#include <quorvel/compare.h>

#include "resource_ids.h"

namespace {

struct IdRange {
    int first;
    int count;
};

constexpr IdRange kIds[] = {
    // The system's, which the window's Enter and Escape send.
    {IDOK, 1},
    {IDCANCEL, 1},
    {IDR_MAINMENU, 1},
    {IDR_ACCELERATORS, 1},
    {IDD_ABOUT, 1},
    {IDM_OPEN, 1},
    {IDM_EXIT, 1},
    {IDM_ABOUT, 1},
    {IDM_FIND, 1},
    {IDM_FIND_NEXT, 1},
    {IDM_FIND_PREVIOUS, 1},
    {IDM_COPY, 1},
    {IDM_COPY_KEY, 1},
    {IDM_COPY_ROW, 1},
    {IDM_COPY_TABLE, 1},
    {IDM_COPY_TEXT, 1},
    {IDM_COPY_NAME, 1},
    {IDM_KEY_NAMES, 1},
    {IDM_COPY_KEY_NAME, 1},
    {IDM_CHARACTERS, 1},
    {IDM_COMPARE, 1},
    {IDM_OTHER_CHARACTERS, 1},
    {IDM_CHARACTERS_ITEM, IDM_CHARACTERS_ITEM_END - IDM_CHARACTERS_ITEM},
    {IDC_TABLE_LIST, 1},
    {IDC_GRID, 1},
    {IDC_STATUS_LINE, 1},
    {IDC_FIND_FIELD, 1},
    {IDC_FIND_PREVIOUS, 1},
    {IDC_FIND_NEXT, 1},
    {IDC_FIND_ALL, 1},
    {IDC_FIND_NOTE, 1},
    {IDC_FIND_HITS, 1},
    {IDC_FIND_CLOSE, 1},
    {IDC_COMPARE_TITLE, 1},
    {IDC_COMPARE_KIND, static_cast<int>(quorvel::compare::kChoosableKinds.size())},
    {IDC_COMPARE_NOTE, 1},
    {IDC_COMPARE_CLOSE, 1},
    {IDC_COMPARE_ROWS, 1},
    {IDC_TITLE_LABEL, 1},
    {IDC_VERSION_LABEL, 1},
    {IDC_COPYRIGHT_LABEL, 1},
    {IDC_VISIT_LABEL, 1},
    {IDC_BLANK_LABEL, 1},
    {IDC_ADDRESS_LABEL, 1},
};

constexpr bool overlap(IdRange a, IdRange b) {
    return a.first < b.first + b.count && b.first < a.first + a.count;
}

constexpr bool idsDistinct() {
    constexpr std::size_t n = sizeof kIds / sizeof kIds[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (kIds[i].count < 1) {
            return false;
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            if (overlap(kIds[i], kIds[j])) {
                return false;
            }
        }
    }
    return true;
}

static_assert(idsDistinct(), "two of resource_ids.h's ids are alike, or a range takes in another");

}  // namespace
