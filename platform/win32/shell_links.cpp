// Shortcut files, written by the shell's own objects through COM.
#include "platform/win32/win32_common.h"

#include <objbase.h>
#include <shlobj.h>

// The Internet shortcut's ANSI interface; MinGW's headers do not declare it.
// It stays outside the unnamed namespace: there, the optimiser sees a class
// that nothing in this file implements and turns every call through it into
// a trap.
struct IUniformResourceLocatorA : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetURL(LPCSTR url, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetURL(LPSTR* url) = 0;
  virtual HRESULT STDMETHODCALLTYPE InvokeCommand(void* info) = 0;
};

namespace plat {
namespace {

// The Internet shortcut object and that interface.
const CLSID kInternetShortcut = {
    0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kIUniformResourceLocatorA = {
    0xFBF23B80, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};

// The path in UTF-16 from the ANSI code page, as IPersistFile::Save takes it.
HRESULT SaveAs(IPersistFile* persist, const char* file) {
  WCHAR wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH)) {
    return HRESULT_FROM_WIN32(GetLastError());
  }
  return persist->Save(wide, TRUE);
}

}  // namespace

int InitializeCom() { return SUCCEEDED(CoInitialize(nullptr)) ? 0 : -1; }

void UninitializeCom() { CoUninitialize(); }

long SaveShellLink(const char* file, const char* target,
                   const char* description, const char* arguments,
                   const char* workingDirectory, const char* iconPath,
                   int iconIndex, int showCommand) {
  IShellLinkA* link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr,
                                    CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link));
  if (FAILED(result)) return result;
  IPersistFile* persist = nullptr;
  result = link->QueryInterface(IID_IPersistFile,
                                reinterpret_cast<void**>(&persist));
  if (FAILED(result)) {
    link->Release();
    return result;
  }
  // The setters' results are not consulted: the save tells.
  link->SetPath(target);
  link->SetDescription(description);
  link->SetArguments(arguments);
  link->SetWorkingDirectory(workingDirectory);
  link->SetIconLocation(iconPath, iconIndex);
  link->SetShowCmd(showCommand);
  result = SaveAs(persist, file);
  persist->Release();
  link->Release();
  return result;
}

long SaveInternetShortcut(const char* file, const char* url) {
  IUniformResourceLocatorA* locator = nullptr;
  HRESULT result = CoCreateInstance(kInternetShortcut, nullptr,
                                    CLSCTX_INPROC_SERVER,
                                    kIUniformResourceLocatorA,
                                    reinterpret_cast<void**>(&locator));
  if (FAILED(result)) return result;
  IPersistFile* persist = nullptr;
  result = locator->QueryInterface(IID_IPersistFile,
                                   reinterpret_cast<void**>(&persist));
  if (FAILED(result)) {
    locator->Release();
    return result;
  }
  result = locator->SetURL(url, 0);
  if (SUCCEEDED(result)) result = SaveAs(persist, file);
  persist->Release();
  locator->Release();
  return result;
}

}  // namespace plat
