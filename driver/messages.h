// Message boxes of the driver: no owner window, one caption per mode.
#ifndef DRIVER_MESSAGES_H_
#define DRIVER_MESSAGES_H_

// A setup-mode message box without owner; returns the button pressed.
int SetupMessage(const char* text, unsigned style);
// An uninstall-mode message box, captioned with UninstallCaption.
int UninstallMessage(const char* text, unsigned style);

#endif  // DRIVER_MESSAGES_H_
