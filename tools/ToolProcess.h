// Starting and following the helper programs that the tools in cores/ run:
// no shell, the child dies with us, and the signals that end us end it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace tools {

// Debian's ffmpeg, or the program named by $QF_FFMPEG.
std::string FfmpegPath();
// ffprobe beside it, or the program named by $QF_FFPROBE.
std::string FfprobePath();

// Catches SIGTERM, SIGINT, SIGHUP and SIGQUIT from now on and hands each to
// the child started by Spawn() (a signal that arrives before the child
// exists is handed over as soon as it does). SIGPIPE is ignored, so a
// reader that went away never kills us while the child still runs.
void ForwardSignals();

// From now on, a signal that ForwardSignals() catches removes this file at
// once, before the child has ended: an end that comes too soon after the
// signal (a SIGKILL) leaves nothing behind. Called before ForwardSignals(),
// for two files at most; false when the file cannot be taken.
bool RemoveOnSignal(const std::string& path);

// Starts argv[0] (a path, never looked up through a shell). The child's
// standard output / error go to a pipe whose read end is returned when the
// pointer is given, else they stay ours. The child is killed when we die.
// Returns the pid, or -1 when the program could not be started (errno then
// says why).
pid_t Spawn(const std::vector<std::string>& argv, int* stdoutFd, int* stderrFd);

// Waits for the child; returns its wait status.
int Wait(pid_t pid);

// The signal that ForwardSignals() caught, 0 when none.
int CaughtSignal();

// Ends this process as the child ended: its exit code, or its signal.
[[noreturn]] void ExitLike(int waitStatus);

// Runs a program to its end and collects both outputs. Returns its exit
// code, 128 + the signal's number when a signal ended it, or -1 when it
// could not be started (errno then says why).
int RunCapture(const std::vector<std::string>& argv, std::string* out, std::string* err);

// Writes all bytes to fd; false when the other end is gone.
bool WriteAll(int fd, const char* data, size_t size);

// One record of what ffprobe prints with "-of compact=p=0" (a stream, or
// the file's format): its fields by name.
using ProbeRecord = std::map<std::string, std::string>;

// The records of ffprobe's "-of compact=p=0" output, one a line, each
// "key=value|key=value..."; an empty line gives none.
std::vector<ProbeRecord> ReadCompact(const std::string& text);

// The extension of the file in a path, in lower case, without its dot;
// empty when the name has none.
std::string Extension(const std::string& path);

// Numbers as the command lines carry them: an optional sign and decimal
// digits, nothing else. False for anything else or out of range.
bool ParseInt(const std::string& text, long* value);

}  // namespace tools
