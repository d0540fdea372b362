// The system's entry point; the run itself is SetupMain's.
#include <windows.h>

#include "driver/setup_main.h"
#include "platform/win32/win32_common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  // Before anything can load a library.
  plat::win32::RestrictLibrarySearch();
  return SetupMain(cmdLine);
}
