// Another disc put into a CD-ROM drive while the program runs.
#include <windows.h>
#include <winioctl.h>

#include <cctype>

#include "uia.h"

namespace uia {
namespace {

// Wine's mount manager: a drive letter defined anew over a host folder.
// The layout is Wine's own (include/ddk/mountmgr.h); the manager reads the
// folder's .windows-label again, which it otherwise keeps from its start.
struct WineUnixDrive {
  ULONG size, type, fsType;
  DWORD serial;
  ULONGLONG unixDevice;
  WCHAR letter;
  USHORT mountPointOffset, deviceOffset, labelOffset;
};
// IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE: device type 'm', function 32.
const DWORD kDefineUnixDrive =
    CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

}  // namespace

// "remount X: HOSTPATH": another disc in the CD-ROM drive X:.
void RemountCommand(const std::vector<std::string>& words) {
  HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager",
                               GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (manager == INVALID_HANDLE_VALUE) throw Failure{"no mount manager"};
  std::string request(sizeof(WineUnixDrive) + words[2].size() + 1, '\0');
  WineUnixDrive* drive = reinterpret_cast<WineUnixDrive*>(&request[0]);
  drive->size = static_cast<ULONG>(request.size());
  drive->type = DRIVE_CDROM;
  drive->letter = static_cast<WCHAR>(tolower(words[1][0]));
  drive->mountPointOffset = sizeof(WineUnixDrive);
  request.replace(sizeof(WineUnixDrive), words[2].size(), words[2]);
  DWORD got = 0;
  BOOL done = DeviceIoControl(manager, kDefineUnixDrive, &request[0],
                              static_cast<DWORD>(request.size()), nullptr, 0,
                              &got, nullptr);
  CloseHandle(manager);
  if (!done) throw Failure{"the mount manager refused the drive"};
}

}  // namespace uia
