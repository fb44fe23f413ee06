// How each child process of the program ended, as the system's wait gave
// it. The GUI library collects the program's children itself and hands on
// only a small number, in which an exit status from 128 up reads like a
// signal (an exit with 254 comes as -2, the number of SIGINT). Every wait
// of the program for a child (the library's among them) goes through here
// on its way to the system, and the status of each child that it collects
// is noted, so that the launchers can tell a tool's own exit status from a
// signal that ended it.
#pragma once

namespace ChildStatus {

// Takes the note of how the child with that process id ended (the status
// as waitpid gives it), made when it was collected; false when there is
// none. Once taken, the note is gone: a later child that gets the same
// process id is never taken for this one.
bool Take(long pid, int* status);

// The status as the launchers carry it: the child's exit status (0 to
// 255), or minus the number of the signal that ended it.
long Value(int status);

}  // namespace ChildStatus
