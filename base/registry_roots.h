// The registry roots as the script's REG entries and the log's R records
// write them: with their backslash, matched in exact case. Below HKEY_USERS
// the first name is the hive.
#ifndef BASE_REGISTRY_ROOTS_H_
#define BASE_REGISTRY_ROOTS_H_

constexpr char kCurrentUserRoot[] = "HKEY_CURRENT_USER\\";
constexpr char kLocalMachineRoot[] = "HKEY_LOCAL_MACHINE\\";
constexpr char kUsersRoot[] = "HKEY_USERS\\";

#endif  // BASE_REGISTRY_ROOTS_H_
