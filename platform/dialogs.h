// Message boxes, dialogs, windows and the message pump.
#ifndef PLATFORM_DIALOGS_H_
#define PLATFORM_DIALOGS_H_

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

namespace plat {

// ---- message boxes ------------------------------------------------------
// Style bits and answers with the values Win32 gives them.
constexpr unsigned kMbOk = 0x00;
constexpr unsigned kMbOkCancel = 0x01;
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Shows a message box and returns the button pressed (kIdOk, kIdYes, ...).
int ShowMessage(Window owner, const char* text, const char* caption,
                unsigned style);

// ---- windows and dialogs -------------------------------------------------
struct Rect {
  long left, top, right, bottom;
};

// What a dialog does, independent of how the system delivers it. The Win32
// dialog procedure only forwards to these; the simulated user calls them
// directly.
struct DialogHandler {
  // WM_INITDIALOG. The return value goes back to the system: nonzero lets it
  // place the focus.
  int (*onInit)(Window dialog);
  // WM_COMMAND with the control ID and notification code. Returns nonzero
  // when the command was handled.
  int (*onCommand)(Window dialog, int controlId, int notifyCode);
};

// Notification codes the handlers look at.
constexpr int kBnClicked = 0;
constexpr int kEnChange = 0x300;

// Runs dialog `resourceId` modally; returns what EndDialog was given, or -1
// when the dialog could not be made.
intptr_t RunModalDialog(int resourceId, Window owner,
                        const DialogHandler* handler);
// Creates dialog `resourceId` modeless and returns it, nullptr on failure.
Window CreateModelessDialog(int resourceId, Window owner,
                            const DialogHandler* handler);
void ShowDialog(Window dialog);
void DestroyDialog(Window dialog);
void EndModalDialog(Window dialog, intptr_t result);

void SetCaption(Window window, const char* text);
void SetItemText(Window dialog, int controlId, const char* text);
// Copies a control's text into `buffer`, cut to `size` bytes (NUL included).
// Returns the length copied.
size_t GetItemText(Window dialog, int controlId, char* buffer, size_t size);
// Check state of a button: 1 checked, 0 not (also for a missing control).
int IsItemChecked(Window dialog, int controlId);
void SetItemChecked(Window dialog, int controlId, int checked);
// Sends WM_CLOSE to a control, which destroys it.
void CloseItem(Window dialog, int controlId);
// Sets a progress bar's position (PBM_SETPOS).
void SetProgressPosition(Window dialog, int controlId, int percent);

// Window placement.
// 0 on success, -1 when the window is unknown.
int GetWindowRectangle(Window window, Rect* rect);
// The owner of `window`, or nullptr.
Window OwnerOf(Window window);
Window DesktopWindow();
// Moves without resizing, reordering or activating.
void MoveWindowTo(Window window, long left, long top);

// Foreground handling: the thread that owns the current foreground window,
// the calling thread, attaching input, and the switch itself.
unsigned long ForegroundThread();
unsigned long CurrentThread();
void AttachInput(unsigned long fromThread, unsigned long toThread, int attach);
void SetForeground(Window window);

// Removes and dispatches every queued message of the thread for `window`
// (all of the thread's when nullptr), giving the dialog the first look.
// Never waits.
void PumpMessages(Window window);

}  // namespace plat

#endif  // PLATFORM_DIALOGS_H_
