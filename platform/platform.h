// The operating-system operations the installer uses, declared once.
//
// Two implementations exist: platform/win32/ makes the real Win32 calls and is
// what setup.exe links; platform/sim/ is a simulated Windows on the host that
// the native tests drive. Nothing outside platform/ includes <windows.h>.
//
// Texts are code page 932 byte strings. Results follow the installer's own
// conventions (0 for success, -1 or 0 for failure as each function says); no
// exception ever crosses this boundary.
#ifndef PLATFORM_PLATFORM_H_
#define PLATFORM_PLATFORM_H_

// One header per area; the code includes this one.
#include "platform/dialogs.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/processes.h"
#include "platform/registry.h"

#endif  // PLATFORM_PLATFORM_H_
