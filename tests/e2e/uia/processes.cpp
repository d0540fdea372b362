// Processes seen by their file name: the programs that the program under
// test starts itself (its temporary copies), found and read for their
// command line, and the wait until no process of a name is left.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cwchar>
#include <set>

#include "uia.h"
#include "uia_text.h"

namespace uia {
namespace {

typedef NTSTATUS(NTAPI* QueryProcess)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG,
                                      PULONG);

void Read(HANDLE process, const void* at, void* into, size_t size) {
  SIZE_T got = 0;
  if (!ReadProcessMemory(process, at, into, size, &got) || got != size)
    throw Failure{"cannot read the process's memory"};
}

// The last process in the list with that file name and not in `known`.
DWORD FindNewProcess(const std::wstring& image, const std::set<DWORD>& known) {
  DWORD found = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W pe = {};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
    if (_wcsicmp(pe.szExeFile, image.c_str()) == 0 && !known.count(pe.th32ProcessID))
      found = pe.th32ProcessID;
  CloseHandle(snap);
  return found;
}

bool ProcessImageRuns(const std::wstring& image) {
  bool found = false;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W pe = {};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
    if (_wcsicmp(pe.szExeFile, image.c_str()) == 0) found = true;
  CloseHandle(snap);
  return found;
}

}  // namespace

void WaitNoProcess(const std::string& imageUtf8, double seconds) {
  std::wstring image = MultiToWide(imageUtf8, CP_UTF8);
  DWORD start = GetTickCount();
  while (ProcessImageRuns(image)) {
    if (GetTickCount() - start > seconds * 1000)
      throw Failure{imageUtf8 + " is still running"};
    Sleep(50);
  }
}

HANDLE AttachProcess(const std::string& imageUtf8, double seconds,
                     const std::set<DWORD>& known, DWORD* pid) {
  std::wstring image = MultiToWide(imageUtf8, CP_UTF8);
  DWORD start = GetTickCount();
  for (;;) {
    *pid = FindNewProcess(image, known);
    if (*pid) {
      HANDLE h = OpenProcess(
          PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, *pid);
      if (h) return h;
    }
    if (GetTickCount() - start > seconds * 1000)
      throw Failure{"no new process " + imageUtf8};
    Sleep(20);
  }
}

// The command line as the process's own parameters hold it.
std::string CommandLineOf(HANDLE process) {
  auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  if (!query ||
      query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
    throw Failure{"cannot query the process"};
  PEB peb;
  Read(process, basic.PebBaseAddress, &peb, sizeof peb);
  RTL_USER_PROCESS_PARAMETERS parameters;
  Read(process, peb.ProcessParameters, &parameters, sizeof parameters);
  std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!text.empty())
    Read(process, parameters.CommandLine.Buffer, &text[0],
         parameters.CommandLine.Length);
  return WideToUtf8(text);
}

}  // namespace uia
