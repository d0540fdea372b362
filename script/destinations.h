// Whether the destinations a setup script names stay inside the roots they
// are joined to: a file entry's inside the target directory, a save-data
// entry's inside the target directory (or inside the folder a leading
// reference names), a shortcut's name inside its folder, MENUDIR and
// TARGETDIR inside the folders their references name; and a REG entry's
// key is none the uninstaller could never remove. Only the script's
// own text is judged here, by the rule of base/safe_paths.h; what a
// reference yields is judged where the path is used.
#ifndef SCRIPT_DESTINATIONS_H_
#define SCRIPT_DESTINATIONS_H_

// Why the entry "KEY,VALUE" could lead outside its root; nullptr when it
// cannot. `group` tells that KEY names a file group of an install type.
// Pure text: setupdat links it without the loader.
const char* EntryEscape(const char* entry, bool group);

#endif  // SCRIPT_DESTINATIONS_H_
