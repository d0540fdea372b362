// Every width, count and length limit of the program in one place.
//
// A name ending in Size is a buffer's room, NUL included; one ending in Max
// is the longest text it takes, NUL excluded. Each comment says what meets
// an input past the bound and which test pins it. The platform's own
// MAX_PATH buffers are the system's and are not repeated here.
#ifndef BASE_BOUNDS_H_
#define BASE_BOUNDS_H_

#include <cstddef>

// --- Texts and paths ---

// Every text buffer of InstallContext: a -c argument, an expanded value or
// a field is cut at a whole character (command_line_unittest,
// expand_unittest); a TMP or TEMP entry that does not fit is passed over
// (temp_copy_unittest); a folder of the desktop user's that does not fit
// fails its stage; a program path to start in place of this one that does
// not fit is refused (relaunch_unittest).
constexpr size_t kTextSize = 1024;
// A path obtained from the system: the platform cuts it at a whole character
// (window_helpers_unittest).
constexpr size_t kPathSize = 260;
// The longest path the program builds: a longer copy source, destination,
// shortcut or match of a save-data pattern is refused, never cut
// (file_groups_unittest, shortcuts_unittest, removal_engine_unittest).
constexpr size_t kPathMax = kPathSize - 1;
// A temporary copy's own folder: new names tried in one candidate folder
// before it is passed over (temp_copy_unittest), and the random bytes of a
// name, two hexadecimal digits each, which nobody can guess.
constexpr int kOwnFolderTries = 3;
constexpr size_t kOwnFolderRandomBytes = 16;
// Names and work fields (the options dialog's disk-space line).
constexpr size_t kNameSize = 256;
// The longest environment value Windows keeps: TMP and TEMP are read whole.
constexpr size_t kEnvironmentSize = 32768;
// A profile's key name and its folder as read from the registry, 260 bytes
// with the NUL and one byte for a value stored without: a longer folder
// matches no profile (desktop_user_unittest).
constexpr size_t kProfileNameSize = 261;

// --- The setup script ---

// The joined path of setup.dat: a longer one is refused as unreadable
// (setup_script_unittest).
constexpr size_t kScriptPathSize = 256;
// INSTTYPE0 to INSTTYPE9: INSTTYPE10 and above are ignored
// (setup_script_unittest).
constexpr int kMaxInstallTypes = 10;
// The options dialog's type buttons: types 0 to 3 are offered, types 4 to
// 9 of a script never are (options_dialog_unittest).
constexpr int kOfferedTypes = 4;
// MEDIA0 to MEDIA9: MEDIA10 and above are ignored (setup_script_unittest).
constexpr int kMaxMedia = 10;
// A type's GROUPS, NAME and DESCRIPTION field: cut at a whole character
// (install_types_unittest).
constexpr size_t kTypeFieldSize = 256;
// Groups of one type: those after the tenth are ignored
// (install_types_unittest).
constexpr int kMaxTypeGroups = 10;
// A group name: a longer one refuses the script as damaged
// (install_types_unittest).
constexpr size_t kGroupNameMax = 8;
// A group's slot: the name, its comma and the NUL.
constexpr size_t kGroupKeySize = kGroupNameMax + 2;
// A name between '<' and '>': a longer one is taken as unknown, since a cut
// one could name another key (expand_unittest).
constexpr size_t kReferenceNameMax = 255;
// What a nested reference yields: cut at a whole character (expand_unittest).
constexpr size_t kNestedValueSize = 256;
// A key name for ExpandKey: a longer one is taken as missing
// (expand_unittest).
constexpr size_t kScriptKeyNameMax = 254;
// References nested deeper than this yield nothing, which ends a cycle
// (expand_unittest).
constexpr int kMaxReferenceDepth = 8;
// References resolved in one expansion: past it every reference yields
// nothing (expand_unittest).
constexpr int kMaxReferences = 1024;

// --- The copy ---

// The one copy buffer, and the most read before the messages are pumped
// again (file_copy_unittest, file_groups_unittest).
constexpr size_t kCopyBlockSize = 2146304;
// The size and checksum texts of a file entry: further bytes are dropped,
// and a longer checksum never matches (file_groups_unittest).
constexpr size_t kEntryNumberSize = 20;
// A medium's display name: the room the disc prompt leaves beside its
// request; a longer one is cut at a whole character, the request stays
// (media_unittest).
constexpr size_t kMediaNameMax = 235;
// The disc prompt: cut at a whole character.
constexpr size_t kMediaPromptSize = 256;
// A medium's volume label as read: cut at a whole character, so a longer
// label is compared by its first 79 bytes (media_unittest).
constexpr size_t kMediaLabelSize = 80;
// The volume name asked of the system.
constexpr size_t kVolumeNameSize = 100;

// --- The uninstall log ---

// Records of the log: one more is refused (uninstall_log_unittest).
constexpr int kMaxLogRecords = 20000;
// A record: the type letter, its text and the NUL.
constexpr size_t kLogRecordSize = 1024;
// A record's text: a longer one is refused, in a loaded uinst.dat skipped
// (uninstall_log_unittest).
constexpr size_t kLogTextMax = kLogRecordSize - 2;

// --- Registry, shortcuts, start of programs ---

// A registry key and a value name after expansion: a longer one is refused
// unrecorded (registry_entries_unittest).
constexpr size_t kRegistryKeyMax = 259;
constexpr size_t kRegistryNameMax = 259;
// A class name with its key path, a command template, a target and the
// command line opening it: what does not fit is refused, never run cut
// (post_install_launch_unittest).
constexpr size_t kCommandFieldSize = 256;
// The name of a key: the seal of a log whose path is longer is neither
// written nor looked for (docs/safety.md, "The seal").
constexpr size_t kSealNameMax = 255;

// --- Dialogs and removal ---

// The target folder the options dialog accepts: a longer one is shown as
// "インストール先が深すぎます" and refused (options_dialog_unittest).
constexpr size_t kMaxTargetLength = 200;
// A line of wininit.ini: a longer one is read as several
// (deferred_delete_unittest).
constexpr size_t kWininitLineSize = 1024;
// The shortest folder of a save-data pattern: a shorter one deletes nothing
// (removal_engine_unittest).
constexpr size_t kMinPatternFolder = 10;

#endif  // BASE_BOUNDS_H_
