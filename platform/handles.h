// The handles every part of the platform layer passes around.
#ifndef PLATFORM_HANDLES_H_
#define PLATFORM_HANDLES_H_

namespace plat {

// An opaque window handle (HWND on Win32). nullptr is "no window".
typedef void* Window;
// An opaque kernel object handle (a mutex).
typedef void* Handle;

}  // namespace plat

#endif  // PLATFORM_HANDLES_H_
