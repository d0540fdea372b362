// Programs started from the installer, the end of its own process, and the
// environment that started programs inherit.
#include "platform/win32/win32_common.h"

#include <cstdlib>
#include <cstring>

namespace plat {

int StartProcess(const char* application, const char* commandLine,
                 bool inheritHandles, unsigned flags) {
  // CreateProcessA may write into the command line, so it gets a copy.
  size_t length = strlen(commandLine) + 1;
  char* line = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, length));
  if (!line) return -1;
  memcpy(line, commandLine, length);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof process);
  BOOL created = CreateProcessA(application, line, nullptr, nullptr,
                                inheritHandles ? TRUE : FALSE, flags, nullptr,
                                nullptr, &startup, &process);
  HeapFree(GetProcessHeap(), 0, line);
  if (created != TRUE) return -1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

void EndProcess(unsigned code) { ExitProcess(code); }

int WriteEnvironment(const char* name, const char* value) {
  // "NAME=value" for the C library's own copy and the system's.
  size_t length = strlen(name) + 1 + strlen(value) + 1;
  char* text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, length));
  if (!text) return -1;
  strcpy(text, name);
  strcat(text, "=");
  strcat(text, value);
  int result = _putenv(text) == 0 ? 0 : -1;
  HeapFree(GetProcessHeap(), 0, text);
  return result;
}

}  // namespace plat
