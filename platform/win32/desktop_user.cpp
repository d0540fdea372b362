// The desktop user of an elevated run: the shell's process and token, the
// calls to the user's known folders and the start under his token. Every
// one of these functions is looked up at run time (sources.cpp for those of
// shell32 and userenv), so the program still starts on systems that lack
// them.
#include "platform/win32/win32_common.h"

#include <objbase.h>

namespace plat {
namespace {

typedef HRESULT(WINAPI* KnownFolderFunction)(const GUID&, DWORD, HANDLE,
                                             PWSTR*);
typedef BOOL(WINAPI* AdminTestFunction)();
typedef BOOL(WINAPI* OpenTokenFunction)(HANDLE, DWORD, PHANDLE);
typedef BOOL(WINAPI* DuplicateTokenFunction)(HANDLE, DWORD,
                                             LPSECURITY_ATTRIBUTES,
                                             SECURITY_IMPERSONATION_LEVEL,
                                             TOKEN_TYPE, PHANDLE);
typedef BOOL(WINAPI* CreateEnvironmentFunction)(LPVOID*, HANDLE, BOOL);
typedef BOOL(WINAPI* DestroyEnvironmentFunction)(LPVOID);
typedef BOOL(WINAPI* TokenLaunchFunction)(HANDLE, DWORD, LPCWSTR, LPWSTR,
                                          DWORD, LPVOID, LPCWSTR,
                                          LPSTARTUPINFOW,
                                          LPPROCESS_INFORMATION);

const UINT kCodePage932 = 932;
// Room of the wide program path and command line, NUL included.
const int kWidePathSize = MAX_PATH;
const int kWideCommandSize = 256;

// FOLDERID_SavedGames, _Desktop, _Programs, _LocalAppData, _Profile.
const GUID kFolderIds[] = {
    {0x4c5c32ff, 0xbb9d, 0x43b0, {0xb5, 0xb4, 0x2d, 0x72, 0xe5, 0x4e, 0xaa, 0xa4}},
    {0xb4bfcc3a, 0xdb2c, 0x424c, {0xb0, 0x29, 0x7f, 0xe9, 0x9a, 0x87, 0xc6, 0x41}},
    {0xa77f5d77, 0x2e2b, 0x44c3, {0xa6, 0xa2, 0xab, 0xa6, 0x01, 0x05, 0x4a, 0x51}},
    {0xf1b32785, 0x6fba, 0x4fcf, {0x9d, 0x55, 0x7b, 0x8e, 0x7f, 0x15, 0x70, 0x91}},
    {0x5e6c858f, 0x0e22, 0x4760, {0x9a, 0xfe, 0xea, 0x33, 0x17, 0xb6, 0x71, 0x73}},
};

using win32::SourceCall;

// A function of advapi32, which the program has loaded already (the
// registry calls come from it); the 95 family lacks the token functions.
template <typename Function>
Function Advapi(const char* name) {
  HMODULE advapi = GetModuleHandleA("advapi32.dll");
  return advapi ? reinterpret_cast<Function>(reinterpret_cast<void*>(
                      GetProcAddress(advapi, name)))
                : nullptr;
}

}  // namespace

Handle OpenWindowProcess(const char* windowClass) {
  HWND window = FindWindowA(windowClass, nullptr);
  if (!window) return nullptr;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return OpenProcess(MAXIMUM_ALLOWED, FALSE, processId);
}

Handle OpenProcessAccessToken(Handle process) {
  OpenTokenFunction open = Advapi<OpenTokenFunction>("OpenProcessToken");
  HANDLE token = nullptr;
  if (!open || !open(static_cast<HANDLE>(process), MAXIMUM_ALLOWED, &token)) {
    return nullptr;
  }
  return token;
}

Handle DuplicatePrimaryToken(Handle token) {
  DuplicateTokenFunction duplicate =
      Advapi<DuplicateTokenFunction>("DuplicateTokenEx");
  HANDLE primary = nullptr;
  if (!duplicate || !duplicate(static_cast<HANDLE>(token), MAXIMUM_ALLOWED,
                               nullptr, SecurityDelegation, TokenPrimary,
                               &primary)) {
    return nullptr;
  }
  return primary;
}

int KnownFolderPath(KnownFolder folder, Handle token, char* buffer,
                    size_t size) {
  auto query = SourceCall<KnownFolderFunction>(Source::kKnownFolders, 0);
  if (!query) return -1;
  PWSTR wide = nullptr;
  HRESULT result = query(kFolderIds[static_cast<int>(folder)], 0,
                         static_cast<HANDLE>(token), &wide);
  int status = -1;
  if (SUCCEEDED(result) && wide) {
    // First the length, NUL included; a path that does not fit is refused
    // whole rather than cut into another folder's name.
    int length = WideCharToMultiByte(kCodePage932, 0, wide, -1, nullptr, 0,
                                     nullptr, nullptr);
    if (length > 0 && static_cast<size_t>(length) <= size &&
        WideCharToMultiByte(kCodePage932, 0, wide, -1, buffer, length, nullptr,
                            nullptr) == length) {
      status = 0;
    }
  }
  // The system's string is freed whether the query succeeded or not.
  CoTaskMemFree(wide);
  return status;
}

int UserIsAdministrator() {
  auto test = SourceCall<AdminTestFunction>(Source::kAdminTest, 0);
  return test && test() ? 1 : 0;
}

EnvironmentBlock CreateUserEnvironment(Handle token) {
  auto create = SourceCall<CreateEnvironmentFunction>(Source::kUserEnvironment, 0);
  LPVOID block = nullptr;
  // FALSE: none of this process's variables.
  return create && create(&block, static_cast<HANDLE>(token), FALSE) ? block
                                                                      : nullptr;
}

void DestroyUserEnvironment(EnvironmentBlock block) {
  auto destroy = SourceCall<DestroyEnvironmentFunction>(Source::kUserEnvironment, 1);
  if (destroy) destroy(block);
}

int StartProcessWithToken(Handle token, const char* application,
                          const char* commandLine,
                          EnvironmentBlock environment) {
  auto launch = SourceCall<TokenLaunchFunction>(Source::kTokenStart, 0);
  if (!launch) return -1;
  WCHAR path[kWidePathSize];
  WCHAR line[kWideCommandSize];
  if ((application && MultiByteToWideChar(kCodePage932, 0, application, -1,
                                          path, kWidePathSize) == 0) ||
      (commandLine && MultiByteToWideChar(kCodePage932, 0, commandLine, -1,
                                          line, kWideCommandSize) == 0)) {
    return -1;
  }
  LPWCH own = environment ? nullptr : GetEnvironmentStringsW();
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof process);
  BOOL created = launch(static_cast<HANDLE>(token), 0,
                        application ? path : nullptr,
                        commandLine ? line : nullptr,
                        CREATE_UNICODE_ENVIRONMENT,
                        environment ? environment : own, nullptr, &startup,
                        &process);
  if (own) FreeEnvironmentStringsW(own);
  if (!created) return -1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace plat
