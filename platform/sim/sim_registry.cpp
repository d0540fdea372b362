// The simulated registry: keys by their full path, values as text.
#include <cstring>
#include <string>

#include "base/cp932.h"
#include "platform/platform.h"
#include "platform/sim/sim_machine.h"

using sim::Fault;
using sim::SimMachine;

namespace sim {

// A map ordered by this comparison treats keys that differ only in letter case as one key.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return CompareNoCase(a.c_str(), b.c_str()) < 0;
}

void SimMachine::AddRegistryKey(const std::string& path) {
  // Below the root's name, each level up to every backslash, then the key.
  const char* start = path.c_str();
  // NextChar steps whole characters, so a second byte of 5C is never taken for a separator. For
  // "HKEY_LOCAL_MACHINE\\Software\\Vendor" it adds "HKEY_LOCAL_MACHINE\\Software" and then the
  // full path, but never the root name alone.
  for (const char* p = start; *p; p = NextChar(p)) {
    if (*p == '\\' && p != start + path.find('\\')) registry[std::string(start, p)];
  }
  registry[path];
}

}  // namespace sim

namespace plat {
namespace {

SimMachine& M() { return *SimMachine::Current(); }

// RegistryRoot indexes g_roots by the RegRoot value, so the enum's values must be 0 to 3 in this
// order.
const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                  "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// A key handle holds the key's full path. The roots are four fixed handles
// that are never closed.
struct OpenKey {
  std::string path;
  // Marks the four static handles, which RegistryClose never deletes and RegistrySetText refuses.
  bool root;
};

OpenKey g_roots[] = {{kRootNames[0], true}, {kRootNames[1], true},
                     {kRootNames[2], true}, {kRootNames[3], true}};

OpenKey* Key(RegKey key) { return static_cast<OpenKey*>(key); }

bool IsRootPath(const std::string& path) {
  for (const char* name : kRootNames) {
    if (EqualsNoCase(path.c_str(), name)) return true;
  }
  return false;
}

// Roots exist by name alone and have no registry entry.
bool KeyExists(const std::string& path) {
  return IsRootPath(path) || M().registry.count(path) > 0;
}

std::string Join(RegKey parent, const char* subkey) {
  std::string path = Key(parent)->path;
  // A null or empty subkey gives the parent's own path, so opening with "" yields a new handle to
  // the parent.
  if (subkey && *subkey) path += std::string("\\") + subkey;
  return path;
}

RegKey NewHandle(const std::string& path) {
  // openKeys counts live non-root handles; RegistryClose lowers it again.
  ++M().openKeys;
  return new OpenKey{path, false};
}

}  // namespace

RegKey RegistryRoot(RegRoot root) { return &g_roots[static_cast<int>(root)]; }

int RegistryOpen(RegKey parent, const char* subkey, unsigned, RegKey* key) {
  std::string path = Join(parent, subkey);
  // The fault is keyed by the joined path; the access argument is ignored.
  if (M().ShouldFail(Fault::kRegistryOpen, path)) return -1;
  if (!KeyExists(path)) return -1;
  *key = NewHandle(path);
  return 0;
}

int RegistryCreate(RegKey parent, const char* subkey, RegKey* key,
                   bool* created) {
  if (M().ShouldFail(Fault::kRegistryCreate, Join(parent, subkey))) return -1;
  if (!KeyExists(Key(parent)->path)) return -1;
  // This is decided before any level is made.
  if (created) *created = !KeyExists(Join(parent, subkey));
  std::string path = Key(parent)->path;
  // Every missing level below the parent comes into being. Names are
  // code page 932 text: ソ (83 5C) ends no level.
  const char* p = subkey;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\') end = NextChar(end);
    size_t length = static_cast<size_t>(end - p);
    // An empty level, such as a leading or doubled backslash, fails with no handle; levels made
    // before it remain. A trailing backslash ends the loop normally.
    if (length == 0) return -1;
    path += "\\" + std::string(p, length);
    M().registry[path];
    p += length;
    if (*p) ++p;
  }
  *key = NewHandle(path);
  return 0;
}

int RegistrySetText(RegKey key, const char* name, const char* data) {
  if (M().ShouldFail(Fault::kRegistrySet, Key(key)->path, name ? name : "")) {
    return -1;
  }
  // Roots cannot hold values. A null name means the default value "".
  if (Key(key)->root) return -1;
  auto it = M().registry.find(Key(key)->path);
  if (it == M().registry.end()) return -1;
  it->second.values[name ? name : ""] = data;
  // Clearing both marks makes the value read back as plain unexpanded text.
  it->second.expandable.erase(name ? name : "");
  it->second.numbers.erase(name ? name : "");
  return 0;
}

int RegistrySetNumber(RegKey key, const char* name, unsigned long value) {
  // The number is kept as decimal text masked to 32 bits: 4294967297 on a 64-bit long is stored as
  // "1".
  const std::string decimal = std::to_string(value & 0xFFFFFFFFul);
  if (RegistrySetText(key, name, decimal.c_str()) != 0) return -1;
  M().registry[Key(key)->path].numbers.insert(name ? name : "");
  return 0;
}

int RegistryQueryText(RegKey key, const char* name, char* buffer, size_t size) {
  auto it = M().registry.find(Key(key)->path);
  if (it == M().registry.end()) return -1;
  auto value = it->second.values.find(name ? name : "");
  // size must exceed the text's length by two, one byte beyond the terminator: "abc" needs at
  // least 5.
  if (value == it->second.values.end() || value->second.size() + 2 > size) {
    return -1;
  }
  memcpy(buffer, value->second.c_str(), value->second.size() + 1);
  return 0;
}

int RegistryQueryExpandedText(RegKey key, const char* name, char* buffer,
                              size_t size) {
  if (RegistryQueryText(key, name, buffer, size) != 0) return -1;
  // The entry exists because the query succeeded; only values marked expandable are rewritten.
  if (!M().registry[Key(key)->path].expandable.count(name ? name : "")) return 0;
  // As ExpandEnvironmentStrings: a set name (in any case) between two '%'
  // gives its value; any other '%' stays, and may open the next reference.
  std::string text = buffer, expanded;
  for (size_t at = 0; at < text.size();) {
    size_t open = text.find('%', at);
    size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    // With HOME set to "/h", "x%HOME%y%%z" gives "x/hy%%z": the empty reference between the two
    // '%' is unknown, so its first '%' is copied and the second is tried as an opener.
    if (close == std::string::npos) {
      expanded += text.substr(at);
      break;
    }
    expanded += text.substr(at, open - at);
    std::string reference = text.substr(open + 1, close - open - 1);
    auto value = M().environment.begin();
    while (value != M().environment.end() &&
           !EqualsNoCase(value->first.c_str(), reference.c_str())) {
      ++value;
    }
    bool known = !reference.empty() && value != M().environment.end();
    expanded += known ? value->second : text.substr(open, close - open);
    at = known ? close + 1 : close;
  }
  // On failure the buffer still holds the unexpanded text.
  if (expanded.size() + 2 > size) return -1;
  memcpy(buffer, expanded.c_str(), expanded.size() + 1);
  return 0;
}

int RegistryDeleteKey(RegKey key, const char* subkey) {
  std::string path = Join(key, subkey);
  auto it = M().registry.find(path);
  if (it == M().registry.end()) return -1;
  // As on the NT family: a key that still has subkeys stays.
  char first[2];
  // A temporary handle lets RegistryEnumKey test for a first child; only its return code matters,
  // and openKeys nets to zero. Root names have no entry, so they fail above.
  RegKey probe = NewHandle(it->first);
  bool hasSubkeys = RegistryEnumKey(probe, 0, first, sizeof first) == 0;
  RegistryClose(probe);
  if (hasSubkeys) return -1;
  M().registry.erase(it);
  return 0;
}

int RegistryEnumKey(RegKey key, unsigned index, char* buffer, size_t size) {
  std::string prefix = Key(key)->path + "\\";
  unsigned n = 0;
  for (const auto& entry : M().registry) {
    const std::string& path = entry.first;
    // Only direct children match, and their index follows the map's ordering. The whole map is
    // scanned on each call.
    if (path.size() <= prefix.size() ||
        !EqualsNoCase(path.substr(0, prefix.size()).c_str(), prefix.c_str()) ||
        FindLastBackslash(path.c_str() + prefix.size())) {
      continue;
    }
    if (n++ == index) {
      CopyText(buffer, size, path.c_str() + prefix.size());
      return 0;
    }
  }
  // An index past the last child returns -1 and leaves the buffer untouched.
  return -1;
}

void RegistryClose(RegKey key) {
  // Null handles and root handles are ignored.
  if (!key || Key(key)->root) return;
  delete Key(key);
  --M().openKeys;
}

}  // namespace plat
