// The program's tools: the child processes that it starts to convert, to
// probe, to join, to take pictures (the user's own players and file manager
// are no tools of it). The GUI library starts each (wxExecute forks, and the
// child runs the tool's program) as the leader of a process group and a
// session of its own; what a tool starts in turn stays in its group.
#pragma once

namespace ToolChildren {

// While one lives, the next child process that this thread makes (the
// library's launch that follows) is a tool, and starts as one:
// - with the default action for every signal and none blocked: what the
//   program ignores (SIGPIPE) or blocks is no tool's business;
// - dying with the program, however the program ends (a signal it does not
//   catch, a crash, SIGKILL): the child gets SIGKILL when the thread that
//   made it ends, and a child whose program has already gone when it comes
//   to that ends at once. The tools of cores/ pass this on to the programs
//   they start;
// - known to the program's guardian (see Guardian), which ends its group
//   once the program is gone.
// A child that the library makes for anything else afterwards (in a wait's
// event loop) is none of this.
class Launch
{
public:
    Launch();
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
};

// True while any process of the group is alive; a zombie does not count,
// it can do nothing any more.
bool GroupAlive(long pgid);

}  // namespace ToolChildren
