// Shortcuts read back through the shell's own objects, as Explorer would
// read them: IShellLinkA loaded by IPersistFile::Load.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "uia.h"
#include "uia_text.h"

namespace uia {

LinkInfo LoadShellLink(const std::string& pathUtf8) {
  // CoInitialize returns S_FALSE when COM is already initialised on this thread, and SUCCEEDED
  // covers that too. Each successful call is balanced by exactly one CoUninitialize, on both the
  // error path and the normal path.
  HRESULT init = CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IShellLinkA, (void**)&link);
  if (FAILED(hr)) {
    if (SUCCEEDED(init)) CoUninitialize();
    throw Failure{"no shell link object"};
  }
  IPersistFile* file = nullptr;
  hr = link->QueryInterface(IID_IPersistFile, (void**)&file);
  if (SUCCEEDED(hr)) {
    // IPersistFile::Load takes a wide path, so the UTF-8 argument is converted through UTF-16
    // first.
    hr = file->Load(MultiToWide(pathUtf8, CP_UTF8).c_str(), STGM_READ);
  }
  LinkInfo info;
  if (SUCCEEDED(hr)) {
    char text[MAX_PATH * 4] = {};
    // SLGP_RAWPATH returns the stored path without expanding environment variables, so the target
    // is compared as the installer wrote it.
    link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    // IShellLinkA hands back ANSI bytes, read as code page 932 and turned into UTF-8 like every
    // other text uia prints.
    info.target = Cp932ToUtf8(text);
    // The buffer is cleared between getters so that a getter which writes nothing yields an empty
    // field, not the previous one.
    text[0] = 0;
    link->GetArguments(text, sizeof text);
    info.arguments = Cp932ToUtf8(text);
    text[0] = 0;
    link->GetWorkingDirectory(text, sizeof text);
    info.workingDirectory = Cp932ToUtf8(text);
    link->GetShowCmd(&info.showCommand);
  }
  // Both interfaces are released and COM is uninitialised before the throw, so a failed load holds
  // nothing open.
  if (file) file->Release();
  link->Release();
  if (SUCCEEDED(init)) CoUninitialize();
  if (FAILED(hr)) throw Failure{"cannot load the shortcut " + pathUtf8};
  return info;
}

// "link PATH" prints what the shortcut holds; "expect-link PATH TARGET
// ARGUMENTS DIRECTORY" compares the three as well.
void LinkCommand(const std::vector<std::string>& words) {
  bool expect = words[0] == "expect-link";
  LinkInfo link = LoadShellLink(words[1]);
  Out("  target " + Quote(link.target));
  Out("  arguments " + Quote(link.arguments));
  Out("  directory " + Quote(link.workingDirectory));
  Out("  show " + std::to_string(link.showCommand));
  // Only target, arguments and directory are compared; the show command is printed but never
  // checked.
  if (!expect) return;
  if (link.target != words[2] || link.arguments != words[3] ||
      link.workingDirectory != words[4])
    throw Failure{"the shortcut differs"};
}

}  // namespace uia
