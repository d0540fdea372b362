// Measures of the program's dialogs, in dialog units. Read by windres only.
#ifndef RESOURCES_DIALOG_LAYOUT_H_
#define RESOURCES_DIALOG_LAYOUT_H_

// ---- every dialog ----------------------------------------------------------
#define DLG_FONT_SIZE 9
#define DLG_MARGIN 7       // frame edge to the outermost controls
#define BUTTON_WIDTH 50    // a plain push button
#define BUTTON_HEIGHT 14
#define BUTTON_GAP 10      // between two buttons side by side
#define BAR_HEIGHT 17      // progress bars and one-line sunken fields
// Full width between the margins of a dialog `width` wide.
#define INNER_WIDTH(width) ((width) - 2 * DLG_MARGIN)

// ---- 101 copy progress -----------------------------------------------------
#define COPY_WIDTH 259
#define COPY_HEIGHT 95
#define COPY_LINE_HEIGHT 13
#define COPY_STAGE_Y DLG_MARGIN
#define COPY_FILE_Y 28
#define COPY_BAR_Y 50
// Not quite centred; kept where the button has always been.
#define COPY_CANCEL_X 103
#define COPY_BUTTON_Y (COPY_HEIGHT - DLG_MARGIN - BUTTON_HEIGHT)

// ---- 102 install options ---------------------------------------------------
#define OPTIONS_WIDTH 338
#define OPTIONS_HEIGHT 245
#define FRAME_INSET 9      // group box edge to the controls inside it
#define FRAME_LEFT (DLG_MARGIN + FRAME_INSET)
#define FRAME_RIGHT (OPTIONS_WIDTH - DLG_MARGIN - FRAME_INSET)
#define ROW_HEIGHT 20      // buttons, fields and labels of one row
// The column of the path fields, right of the browse button and the label.
#define FIELD_X 106
#define FIELD_WIDTH (FRAME_RIGHT - FIELD_X)

// Target frame.
#define TARGET_FRAME_Y DLG_MARGIN
#define TARGET_FRAME_HEIGHT 79
#define BROWSE_Y 24
#define BROWSE_WIDTH 80
#define TARGET_LABEL_X 23
#define TARGET_LABEL_Y 53
#define TARGET_LABEL_WIDTH 72
#define TARGET_DIR_Y 56

// Install type frame: four radio buttons in a row, the description below.
#define TYPE_FRAME_Y 101
#define TYPE_FRAME_HEIGHT 87
#define TYPE_ROW_Y 114
#define TYPE_SHORT_HEIGHT 19   // the third and fourth buttons
#define TYPE0_X FRAME_LEFT
#define TYPE0_WIDTH 43
#define TYPE1_X 83
#define TYPE1_WIDTH 47
#define TYPE2_X 143
#define TYPE2_WIDTH 41
#define TYPE3_X 207
#define TYPE3_WIDTH 41
#define DESCRIPTION_Y 141
#define DESCRIPTION_WIDTH (FRAME_RIGHT - FRAME_LEFT)
#define DESCRIPTION_HEIGHT 38

// Below the frames: shortcut box and disk space, then the two buttons.
#define SHORTCUT_Y 194
#define SHORTCUT_WIDTH 176
#define SHORTCUT_HEIGHT 22
#define SPACE_WIDTH 129
#define SPACE_X (OPTIONS_WIDTH - DLG_MARGIN - SPACE_WIDTH)
#define SPACE_Y 199
#define OPTIONS_BUTTON_HEIGHT 22
#define OPTIONS_BUTTON_Y (OPTIONS_HEIGHT - DLG_MARGIN - OPTIONS_BUTTON_HEIGHT)
#define START_X 29
#define START_WIDTH 65
#define QUIT_X FIELD_X
#define QUIT_WIDTH 62

// ---- 103 rollback notice ---------------------------------------------------
#define ROLLBACK_WIDTH 187
#define ROLLBACK_HEIGHT 63
#define ROLLBACK_TEXT_HEIGHT 33
#define ROLLBACK_TEXT_Y (ROLLBACK_HEIGHT - DLG_MARGIN - ROLLBACK_TEXT_HEIGHT)

// ---- 104 uninstall confirmation --------------------------------------------
#define CONFIRM_WIDTH 191
#define CONFIRM_HEIGHT 81
#define CONFIRM_TEXT_HEIGHT 24
#define CONFIRM_SAVES_Y 34
#define CONFIRM_SAVES_WIDTH 119
#define CONFIRM_SAVES_HEIGHT 18
#define CONFIRM_BUTTON_Y (CONFIRM_HEIGHT - DLG_MARGIN - BUTTON_HEIGHT)
#define CONFIRM_NO_X (DLG_MARGIN + BUTTON_WIDTH + BUTTON_GAP)

// ---- 105 uninstall progress ------------------------------------------------
#define REMOVE_WIDTH 222
#define REMOVE_HEIGHT 59
#define REMOVE_STAGE_HEIGHT 15
#define REMOVE_BAR_Y 29

#endif  // RESOURCES_DIALOG_LAYOUT_H_
