/*
 * Matches script keys against the table of keys the installer reads, mapping numbered INSTTYPE and
 * MEDIA keys to their table forms, and suggests the nearest known name for a misspelt key.
 * KnownKeyNames expands the table into the concrete names that NearestName compares. NearestName
 * ignores letter case and uses an edit distance that counts a swap of two neighbours as one edit.
 */
#include "tools/script/script_keys.h"

#include <algorithm>
#include <cctype>

#include "base/bounds.h"

namespace {

constexpr char kTypeKey[] = "INSTTYPE";
constexpr char kMediaKey[] = "MEDIA";
constexpr char kNumbered = 'n';

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

// Edits (a letter missing, added, changed, or two neighbours swapped)
// between `a` and `b`.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // Each cell holds the distance between the first i letters of a and the first j letters of
      // b; the swap step below makes "TITEL" to "TITLE" cost 1, not 2.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

// In the order docs/setup-script.md describes them.
const std::vector<ScriptKey> kScriptKeys = {
    {"SETUPVER", false},  {"TITLE", false},    {"SELECTDIR", false},
    {"TARGETDIR", false}, {"MENUDIR", false},  {"INSTFROM", false},
    {"MEDIAn", false},    {"INSTTYPEn", false}, {"STARTPRG", true},
    {"STARTURL", true},   {"REG", true},       {"OPTFILE", false},
    {"EXENAME", false},   {"UNINST", false},   {"UTITLE", false},
    {"UVERSION", false},  {"UPUBLISHER", false}, {"UENTRY", false},
    {"MESSAGE", false},   {"INST_MUTEX", false}, {"EXEC!", false},
    {"EXEC", false},      {"DOC", false},
};

const ScriptKey* FindScriptKey(const std::string& key) {
  std::string name = key;
  const std::string type = kTypeKey, media = kMediaKey;
  // A bare "INSTTYPE" has no digits after it, so it stays as written and matches no table entry;
  // MEDIA takes exactly one character after it, as in MEDIA1.
  if (name.compare(0, type.size(), type) == 0 && AllDigits(name.substr(type.size()))) {
    name = type + kNumbered;
  } else if (name.size() == media.size() + 1 && name.compare(0, media.size(), media) == 0) {
    name = media + kNumbered;
  }
  for (const ScriptKey& k : kScriptKeys) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

std::vector<std::string> KnownKeyNames() {
  std::vector<std::string> names;
  for (const ScriptKey& k : kScriptKeys) {
    std::string name = k.name;
    // Only the two numbered table names end in a lowercase n; every other name goes in as it is.
    if (name.back() != kNumbered) {
      names.push_back(name);
      continue;
    }
    name.pop_back();
    // A suggestion names only the types the options dialog offers.
    int count = name == kTypeKey ? kOfferedTypes : kMaxMedia;
    for (int n = 0; n < count; ++n) names.push_back(name + std::to_string(n));
  }
  return names;
}

std::string NearestName(const std::string& name,
                        const std::vector<std::string>& candidates) {
  const std::string upper = Upper(name);
  // Short names get one slip, longer ones two.
  size_t allowed = upper.size() <= 4 ? 1 : 2;
  std::string best;
  // Starting one past the allowance keeps a candidate only at distance allowed or less; the strict
  // < below keeps the first of several equally near candidates.
  size_t bestDistance = allowed + 1;
  for (const std::string& candidate : candidates) {
    // Names that differ more in length differ more in letters too.
    size_t apart = candidate.size() > upper.size() ? candidate.size() - upper.size()
                                                   : upper.size() - candidate.size();
    // An exact match is no slip to report, but a name that differs only in case passes this test
    // and scores 0.
    if (candidate == name || apart > allowed) continue;
    size_t distance = EditDistance(upper, Upper(candidate));
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}
