// The program's children. Its tools are the child processes that it starts
// to convert, to probe, to join, to take pictures; the other programs that
// it starts (the user's players, the file manager and the browser through
// the system's opener, the system's unmount) are no tools of it. The GUI
// library starts each (wxExecute forks, and the child runs the program); a
// tool starts as the leader of a process group and a session of its own,
// and what it starts in turn stays in its group.
#pragma once

namespace ToolChildren {

// What the next child is.
enum class Kind {
    TOOL,     // a tool of the program's
    PROGRAM,  // any other program
};

// While one lives, the next child process that this thread makes (the
// library's launch that follows) starts as a child of that kind. Every
// child starts with the default action for every signal and none blocked:
// what the program ignores (SIGPIPE) or blocks is no child's business. A
// tool besides
// - dies with the program, however the program ends (a signal it does not
//   catch, a crash, SIGKILL): the child gets SIGKILL when the thread that
//   made it ends, and a child whose program has already gone when it comes
//   to that ends at once. The tools of cores/ pass this on to the programs
//   they start;
// - is known to the program's guardian (see Guardian), which ends its group
//   once the program is gone.
// Any other program may go on once the program has gone.
// A child that the library makes for anything else afterwards (in a wait's
// event loop) is none of this.
class Launch
{
public:
    explicit Launch(Kind kind = Kind::TOOL);
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
};

// True while any process of the group is alive; a zombie does not count,
// it can do nothing any more.
bool GroupAlive(long pgid);

}  // namespace ToolChildren
