// The ids of the viewer's resources, menu commands and controls, shared by the resource script
// and the code (and the test driver, which finds the controls by them). The resource compiler
// reads this file too: it holds only the preprocessor's lines. resource_ids_distinct.cpp checks,
// when the viewer is built, that no two ids are alike: a new id joins its list.
#pragma once

#define IDR_MAINMENU 100
#define IDR_ACCELERATORS 101
#define IDD_ABOUT 102

// The menu bar and the keys.
#define IDM_OPEN 200
#define IDM_EXIT 201
#define IDM_ABOUT 202
#define IDM_FIND 210
#define IDM_FIND_NEXT 211
#define IDM_FIND_PREVIOUS 212
#define IDM_COPY 220
#define IDM_COPY_KEY 221
#define IDM_COPY_ROW 222
#define IDM_COPY_TABLE 223
// Items of the context menus only.
#define IDM_COPY_TEXT 230
#define IDM_COPY_NAME 231
#define IDM_KEY_NAMES 232
#define IDM_COPY_KEY_NAME 233
#define IDM_CHARACTERS 234
#define IDM_COMPARE 235
#define IDM_OTHER_CHARACTERS 236
// The items of the Characters… choice, one id each from the first up to the end (not one of
// them).
#define IDM_CHARACTERS_ITEM 1000
#define IDM_CHARACTERS_ITEM_END 1100

// The main window's controls.
#define IDC_TABLE_LIST 300
#define IDC_GRID 301
#define IDC_STATUS_LINE 302
#define IDC_FIND_FIELD 310
#define IDC_FIND_PREVIOUS 311
#define IDC_FIND_NEXT 312
#define IDC_FIND_ALL 313
#define IDC_FIND_NOTE 314
#define IDC_FIND_HITS 315
#define IDC_FIND_CLOSE 316
#define IDC_COMPARE_TITLE 320
// The kinds' check boxes, one id each from here: Missing, Added, Same, Changed, Tokens.
#define IDC_COMPARE_KIND 321
#define IDC_COMPARE_NOTE 330
#define IDC_COMPARE_CLOSE 331
#define IDC_COMPARE_ROWS 332

// The about box's controls.
#define IDC_TITLE_LABEL 401
#define IDC_VERSION_LABEL 402
#define IDC_COPYRIGHT_LABEL 403
#define IDC_VISIT_LABEL 404
#define IDC_BLANK_LABEL 405
#define IDC_ADDRESS_LABEL 406
