// Whether the destinations a setup script names stay inside the roots they
// are joined to: a file entry's inside the target directory, a save-data
// entry's inside the target directory (or inside the folder a leading
// reference names), a shortcut's name inside its folder, MENUDIR and
// TARGETDIR inside the folders their references name. Only the script's
// own text is judged here, by the rule of base/safe_paths.h; what a
// reference yields is judged where the path is used.
#ifndef SCRIPT_DESTINATIONS_H_
#define SCRIPT_DESTINATIONS_H_

// Why the entry "KEY,VALUE" could lead outside its root; nullptr when it
// cannot. `group` tells that KEY names a file group of an install type.
const char* EntryEscape(const char* entry, bool group);

// The first entry of the loaded script that EntryEscape refuses (the
// groups are those of InstallTypeTable); nullptr when there is none.
const char* FindEscapingEntry();

#endif  // SCRIPT_DESTINATIONS_H_
