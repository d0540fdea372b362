// Whether the game is running: a walk over every process of the system,
// the 16-bit tasks inside the NT virtual DOS machine included.
//
// The source depends on the system: PSAPI on NT 4, the kernel's toolhelp
// functions on 9x and on NT 5 and later, and on NT the 16-bit task walk
// besides; where one of them is absent the walk visits nothing.
#ifndef REMOVAL_RUNNING_PROGRAM_H_
#define REMOVAL_RUNNING_PROGRAM_H_

#include <cstdint>

// Called once per process (task 0) and once per 16-bit task of each
// NTVDM.EXE, with the executable's name as the system reports it (empty
// for a process that cannot be examined). Returns nonzero to go on, 0 to
// stop the walk.
typedef int (*ProcessVisitor)(uint32_t processId, uint32_t task,
                              const char* exeName, void* userData);

// Visits every process until the visitor says stop. 0 when the walk cannot
// start (no version, an unknown system, no snapshot); 1 otherwise, also
// when an absent source let it visit nothing.
int EnumerateProcesses(ProcessVisitor visitor, void* userData);

// 1 when some process or 16-bit task reports `exeName` as the file-name
// part of its name (9x toolhelp and the 16-bit task walk report full
// paths), without regard to the case of single-byte letters. Not
// reentrant.
int IsProgramRunning(const char* exeName);

#endif  // REMOVAL_RUNNING_PROGRAM_H_
