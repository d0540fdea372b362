/*
 * Records a simulated machine's drives and registry as one name-ordered map and compares two such
 * maps. TakeSnapshot walks each drive's host root and each registry key with its values;
 * SnapshotDifferences walks both maps at once like a merge.
 */
#include "tests/support/machine_snapshot.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The drive's tree below its host root, under Windows names.
void WalkDrive(char letter, const std::string& hostRoot,
               MachineSnapshot* snapshot) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(hostRoot, error), end;
       !error && it != end; it.increment(error)) {
    std::string name = std::string(1, letter) + ":";
    // Each part of the relative path adds a backslash, e.g. hostRoot/Games/x on drive C becomes
    // C:\Games\x.
    for (const fs::path& part : fs::relative(it->path(), hostRoot)) {
      name += "\\" + part.string();
    }
    struct stat info;
    // lstat does not follow links, so a link is kept as a file; an entry lstat fails on is
    // skipped.
    if (lstat(it->path().c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      (*snapshot)[name] = {SnapshotItem::kDirectory, "", 0};
    } else {
      // Seconds and nanoseconds go into one count, so a change within the same second still shows
      // as ~.
      int64_t modified =
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
          info.st_mtim.tv_nsec;
      (*snapshot)[name] = {SnapshotItem::kFile, ReadHostFile(it->path()),
                           modified};
    }
  }
}

}  // namespace

MachineSnapshot TakeSnapshot(const sim::SimMachine& machine) {
  MachineSnapshot snapshot;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const sim::Drive* drive = machine.DriveOf(letter);
    if (drive) WalkDrive(letter, drive->hostRoot, &snapshot);
  }
  for (const auto& key : machine.registry) {
    snapshot[key.first] = {SnapshotItem::kKey, "", 0};
    for (const auto& value : key.second.values) {
      snapshot[key.first + " [" + value.first + "]"] = {SnapshotItem::kValue,
                                                        value.second, 0};
    }
  }
  return snapshot;
}

std::vector<std::string> SnapshotDifferences(const MachineSnapshot& before,
                                             const MachineSnapshot& after) {
  std::vector<std::string> lines;
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    // Both maps are sorted, so taking the smaller name each time visits every name once: before
    // {a,b} and after {b,c} give - a, + c, and ~ b only if b changed.
    if (a == after.end() || (b != before.end() && b->first < a->first)) {
      lines.push_back("- " + (b++)->first);
    } else if (b == before.end() || a->first < b->first) {
      lines.push_back("+ " + (a++)->first);
    } else {
      if (!(b->second == a->second)) lines.push_back("~ " + a->first);
      ++a;
      ++b;
    }
  }
  return lines;
}
