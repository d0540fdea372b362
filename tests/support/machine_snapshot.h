// What a simulated machine keeps between runs: every directory, every file
// with its bytes and modification time, every registry key and value. Two
// snapshots taken around a run tell what the run left behind.
#ifndef TESTS_SUPPORT_MACHINE_SNAPSHOT_H_
#define TESTS_SUPPORT_MACHINE_SNAPSHOT_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"

struct SnapshotItem {
  enum Kind { kDirectory, kFile, kKey, kValue };
  Kind kind;
  std::string bytes;     // a file's bytes, a value's data
  int64_t modified = 0;  // a file's modification time, in nanoseconds
  bool operator==(const SnapshotItem& other) const {
    return kind == other.kind && bytes == other.bytes &&
           modified == other.modified;
  }
};

// Items by name: a directory or file by its Windows path ("C:\\Games\\x"),
// a key by its full path ("HKEY_LOCAL_MACHINE\\Software\\Game"), a value
// as its key's path and its name in brackets ("...\\Game [Path]").
using MachineSnapshot = std::map<std::string, SnapshotItem>;

MachineSnapshot TakeSnapshot(const sim::SimMachine& machine);

// One line per item that differs, in name order: "+ name" for an item only
// `after` has, "- name" for one only `before` has, "~ name" for one
// changed (a file's bytes or time, a value's data).
std::vector<std::string> SnapshotDifferences(const MachineSnapshot& before,
                                             const MachineSnapshot& after);

#endif  // TESTS_SUPPORT_MACHINE_SNAPSHOT_H_
