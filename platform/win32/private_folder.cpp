// A folder of the program's own in a folder the player owns (his TMP): made
// and opened in one step, writable by administrators and the system only,
// and held open so that nobody can rename it away before the copy in it has
// started. Every security function is looked up at run time: the 95 family
// has none and never comes here.
#include <winternl.h>

#include "platform/win32/win32_common.h"

namespace plat {
namespace {

// A function of advapi32, which the program imports.
template <typename Function>
Function Advapi32(const char* name) {
  return win32::LinkedCall<Function>("advapi32.dll", name);
}

typedef BOOLEAN(WINAPI* RtlGenRandomFunction)(void*, ULONG);
typedef BOOL(WINAPI* AcquireFunction)(HCRYPTPROV*, const char*, const char*,
                                      DWORD, DWORD);
typedef BOOL(WINAPI* GenRandomFunction)(HCRYPTPROV, DWORD, BYTE*);
typedef BOOL(WINAPI* ReleaseFunction)(HCRYPTPROV, DWORD);

typedef BOOL(WINAPI* AllocateSidFunction)(PSID_IDENTIFIER_AUTHORITY, BYTE,
                                          DWORD, DWORD, DWORD, DWORD, DWORD,
                                          DWORD, DWORD, DWORD, PSID*);
typedef PVOID(WINAPI* FreeSidFunction)(PSID);
typedef DWORD(WINAPI* SidLengthFunction)(PSID);
typedef BOOL(WINAPI* InitializeAclFunction)(PACL, DWORD, DWORD);
typedef BOOL(WINAPI* AddAceFunction)(PACL, DWORD, DWORD, PSID);
typedef BOOL(WINAPI* GetAceFunction)(PACL, DWORD, LPVOID*);
typedef BOOL(WINAPI* InitializeSdFunction)(PSECURITY_DESCRIPTOR, DWORD);
typedef BOOL(WINAPI* SetDaclFunction)(PSECURITY_DESCRIPTOR, BOOL, PACL, BOOL);
typedef BOOL(WINAPI* SetControlFunction)(PSECURITY_DESCRIPTOR,
                                         SECURITY_DESCRIPTOR_CONTROL,
                                         SECURITY_DESCRIPTOR_CONTROL);
typedef NTSTATUS(NTAPI* NtCreateFileFunction)(PHANDLE, ACCESS_MASK,
                                              POBJECT_ATTRIBUTES,
                                              PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                              ULONG, ULONG, ULONG, ULONG,
                                              PVOID, ULONG);

constexpr int kWriters = 2;  // Administrators and SYSTEM
// Room for the ACL of two full-control ACEs with their SIDs.
constexpr DWORD kAclRoom = 256;

// The DACL "Administrators and SYSTEM: everything, inherited by every
// file and folder below", protected from the parent's inheritable entries
// (the player's own, in his TMP).
class WritersOnly {
 public:
  bool Build() {
    auto allocate = Advapi32<AllocateSidFunction>("AllocateAndInitializeSid");
    auto length = Advapi32<SidLengthFunction>("GetLengthSid");
    auto initAcl = Advapi32<InitializeAclFunction>("InitializeAcl");
    auto addAce = Advapi32<AddAceFunction>("AddAccessAllowedAce");
    auto getAce = Advapi32<GetAceFunction>("GetAce");
    auto initSd = Advapi32<InitializeSdFunction>("InitializeSecurityDescriptor");
    auto setDacl = Advapi32<SetDaclFunction>("SetSecurityDescriptorDacl");
    auto control = Advapi32<SetControlFunction>("SetSecurityDescriptorControl");
    if (!allocate || !length || !initAcl || !addAce || !getAce || !initSd ||
        !setDacl) {
      return false;
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (!allocate(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                  0, 0, 0, 0, 0, 0, &sids_[0]) ||
        !allocate(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                  &sids_[1])) {
      return false;
    }
    // As InitializeAcl counts it: each entry's SID takes the place of its
    // SidStart member.
    if (sizeof(ACL) + kWriters * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) +
                length(sids_[0]) + length(sids_[1]) > kAclRoom ||
        !initAcl(acl(), kAclRoom, ACL_REVISION)) {
      return false;
    }
    for (DWORD i = 0; i < kWriters; ++i) {
      void* ace = nullptr;
      if (!addAce(acl(), ACL_REVISION, FILE_ALL_ACCESS, sids_[i]) ||
          !getAce(acl(), i, &ace)) {
        return false;
      }
      // NT 4 has no call that adds an inherited entry: the flags are set
      // on the entry itself.
      static_cast<ACE_HEADER*>(ace)->AceFlags =
          OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    }
    if (!initSd(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !setDacl(&descriptor_, TRUE, acl(), FALSE)) {
      return false;
    }
    // Windows 2000 on merge the parent's inheritable entries unless the
    // list is protected; NT 4 merges none and lacks the call.
    return !control || control(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
  ~WritersOnly() {
    auto freeSid = Advapi32<FreeSidFunction>("FreeSid");
    for (PSID sid : sids_) {
      if (sid && freeSid) freeSid(sid);
    }
  }
  SECURITY_DESCRIPTOR* descriptor() { return &descriptor_; }

 private:
  PACL acl() { return reinterpret_cast<PACL>(aclRoom_); }
  PSID sids_[kWriters] = {};
  alignas(8) unsigned char aclRoom_[kAclRoom] = {};
  SECURITY_DESCRIPTOR descriptor_ = {};
};

// "\??\C:\..." or "\??\UNC\server\share\..." for the full form of `path`.
bool NtPathOf(const char* path, WCHAR* nt, size_t room) {
  WCHAR wide[MAX_PATH];
  WCHAR full[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) return false;
  DWORD n = GetFullPathNameW(wide, MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return false;
  const WCHAR* rest = full;
  const WCHAR* prefix = L"\\??\\";
  if (full[0] == L'\\' && full[1] == L'\\') {
    if (full[2] == L'?' || full[2] == L'.') return false;
    prefix = L"\\??\\UNC\\";
    rest = full + 2;
  }
  if (static_cast<size_t>(lstrlenW(prefix) + lstrlenW(rest)) >= room) return false;
  lstrcpyW(nt, prefix);
  lstrcatW(nt, rest);
  return true;
}

}  // namespace

int RandomBytes(void* buffer, size_t size) {
  // XP on: advapi32's RtlGenRandom. NT 4 and 2000: the base provider.
  auto generate = Advapi32<RtlGenRandomFunction>("SystemFunction036");
  if (generate) return generate(buffer, win32::AsDword(size)) ? 0 : -1;
  auto acquire = Advapi32<AcquireFunction>("CryptAcquireContextA");
  auto random = Advapi32<GenRandomFunction>("CryptGenRandom");
  auto release = Advapi32<ReleaseFunction>("CryptReleaseContext");
  HCRYPTPROV provider;
  if (!acquire || !random || !release ||
      !acquire(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    return -1;
  }
  BOOL done = random(provider, win32::AsDword(size), static_cast<BYTE*>(buffer));
  release(provider, 0);
  return done ? 0 : -1;
}

Handle MakePrivateDirectory(const char* path) {
  // Made and opened in one call: between a CreateDirectory and an open the
  // player could put his own folder in its place.
  auto create = win32::LinkedCall<NtCreateFileFunction>("ntdll.dll", "NtCreateFile");
  WritersOnly security;
  WCHAR ntPath[MAX_PATH + 8];
  if (!create || !security.Build() || !NtPathOf(path, ntPath, MAX_PATH + 8)) {
    return nullptr;
  }
  UNICODE_STRING name;
  name.Buffer = ntPath;
  name.Length = static_cast<USHORT>(lstrlenW(ntPath) * sizeof(WCHAR));
  name.MaximumLength = name.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, nullptr,
                             security.descriptor());
  IO_STATUS_BLOCK status;
  HANDLE folder = nullptr;
  // No delete sharing: while this handle is open the folder can be neither
  // renamed nor removed, whoever may delete in its parent.
  NTSTATUS result = create(&folder, FILE_LIST_DIRECTORY | SYNCHRONIZE,
                           &attributes, &status, nullptr,
                           FILE_ATTRIBUTE_NORMAL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_CREATE,
                           FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT,
                           nullptr, 0);
  return result >= 0 ? folder : nullptr;
}

}  // namespace plat
