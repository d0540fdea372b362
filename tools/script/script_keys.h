// The keys of setup.dat that the installer reads, each once in this table;
// docs/setup-script.md describes every one of them, and the build warns
// about a key that is none of them (nor a file group nor a <NAME> that a
// value refers to), naming the nearest.
#ifndef TOOLS_SCRIPT_KEYS_H_
#define TOOLS_SCRIPT_KEYS_H_

#include <string>
#include <vector>

struct ScriptKey {
  const char* name;  // "INSTTYPEn" and "MEDIAn" stand for their numbered keys
  bool repeatable;   // every entry of the key counts, in file order
};
extern const std::vector<ScriptKey> kScriptKeys;

// The table's key for `key` (INSTTYPE3 gives INSTTYPEn, MEDIA1 MEDIAn);
// nullptr for a key the installer never looks up.
const ScriptKey* FindScriptKey(const std::string& key);

// The names a script may use as keys: the table's, with INSTTYPE0 to 3 and
// MEDIA0 to 9 for the numbered ones, for NearestName.
std::vector<std::string> KnownKeyNames();

// The candidate nearest to `name` when it is near enough to be a slip of
// the keyboard (another letter case, or a letter or two missing, added,
// changed or swapped); empty when none is.
std::string NearestName(const std::string& name,
                        const std::vector<std::string>& candidates);

#endif  // TOOLS_SCRIPT_KEYS_H_
