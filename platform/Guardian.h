// A copy of the program that ends abruptly (killed, crashed) can do nothing
// more itself: its guardian does the rest. The guardian is a small process
// that the copy makes at its very start, in a session of its own (so that
// what a terminal sends reaches it not), and that outlives the copy by a
// moment. The copy tells it of every tool it starts, and hands it the open
// files whose locks must outlast the copy (the record of its unfinished
// files, the lock of its place in the temporary folder): the guardian holds
// the same open files, and with them the locks.
//
// When the copy has gone, however it ended, the guardian ends the copy's
// tools that still run, each with every process of its group, and waits
// until none of them can write any more (gone, or a zombie). Then it notes
// in the record how the copy left each file that it names as unfinished
// (Leftovers::NoteHowLeft, given to Start). Only then does it end, and the
// locks go with it.
#pragma once

#include <sys/types.h>

namespace Guardian {

// Makes this process's guardian, once; a process made by fork() from one
// that has a guardian makes its own. Only while the process runs one
// thread (the start of main): the guardian is made by fork() and runs on
// without exec, which a process with other threads cannot do safely. False
// when no guardian can be had; the copy then runs without one.
// noteHowLeft is what the guardian does with the record it holds once the
// copy has gone and its tools are over.
bool Start(void (*noteHowLeft)(int recordFd));

// Whether this process has its guardian.
bool Running();

// The guardian holds the open file of fd as well (its lock with it) until
// it ends or the next call; -1: it lets the one it holds go. The record is
// the one the guardian writes into when the copy has gone; the place is
// only held.
void HoldRecord(int fd);
void HoldPlace(int fd);

// Called in a child that the process with the guardian (parent) has just
// made to run a tool, before the tool's program is run: the guardian
// learns of it. Only what may be done between fork and exec.
void ToolStarted(pid_t parent);

}  // namespace Guardian
