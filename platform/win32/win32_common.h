// Small helpers shared by the Win32 side of the platform layer.
#ifndef PLATFORM_WIN32_WIN32_COMMON_H_
#define PLATFORM_WIN32_WIN32_COMMON_H_

#include <windows.h>

#include <climits>
#include <cstddef>

#include "base/cp932.h"
#include "platform/platform.h"

namespace plat {
namespace win32 {

inline HWND AsHwnd(Window window) { return static_cast<HWND>(window); }

// Buffer sizes as the API's DWORD or int, never wider than what it can take.
inline DWORD AsDword(size_t size) {
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(size);
}
inline int AsInt(size_t size) {
  return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// Keeps the program's folder and the current folder out of every later
// library search (the system folder only, where the system allows it):
// the first act of the program.
void RestrictLibrarySearch();
// A library of the system folder, loaded by its full path; nullptr when it
// is missing there.
HMODULE LoadSystemLibrary(const char* name);
// A function of a library every process of the program has mapped
// (kernel32, ntdll, or one it imports), looked up by name; nullptr where
// the system lacks it. Never loads anything. LinkedCall gives it as type
// `Function`.
FARPROC LinkedFunction(const char* library, const char* name);
template <typename Function>
Function LinkedCall(const char* library, const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(LinkedFunction(library, name)));
}

// The function at `index` of `source`, in the order sources.cpp lists
// them, as type `Function`; nullptr when the source is absent.
FARPROC SourceFunction(Source source, int index);
template <typename Function>
Function SourceCall(Source source, int index) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(SourceFunction(source, index)));
}

}  // namespace win32
}  // namespace plat

#endif  // PLATFORM_WIN32_WIN32_COMMON_H_
