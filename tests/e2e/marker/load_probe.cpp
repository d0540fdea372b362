// Loads the library named on its command line by that bare name, as the
// installer once did: under overrides that make Wine search as Windows does,
// a library planted beside this program is mapped. The control that shows a
// planted library's marker can be written at all.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  return LoadLibraryA(commandLine) ? 0 : 1;
}
