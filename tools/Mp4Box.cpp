// cores/mp4box: joins media files one after the other without re-encoding,
// as "-tmp DIR -add FIRST -cat NEXT ... -new OUTPUT". The inputs are only
// read; the output appears under its name only when the join succeeded.
// The joined file is written beside it under a private name first, which
// is said on standard output, a line of its own, as soon as that file is
// made: whoever runs the tool learns which file is its own until the join
// is over, also should the tool be ended before it can remove it.
// Every part keeps its own timing: parts whose streams count time in other
// units are first copied into a common unit where the output can hold
// that (the MP4 family); where it cannot, the join is refused.
#include "ToolProcess.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "mp4box: %s\n", message.c_str());
    return 1;
}

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

// One entry of a concat list: the name in single quotes, each quote in it
// written as '\'' (close, escaped quote, reopen).
std::string ListEntry(const std::string& path)
{
    std::string entry = "file '";
    for (char c : path) {
        if (c == '\'')
            entry += "'\\''";
        else
            entry += c;
    }
    return entry + "'\n";
}

// The name of the file in a path, without its folder: what a refusal
// names the parts by, so that it stays short enough to be read whole.
std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A join that only converting the parts again could make right; why comes
// after the reason.
int CannotJoin(const std::string& why)
{
    return Fail("the parts cannot be joined without converting them again: " + why);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The first line of a text, without its line end.
std::string FirstLine(const std::string& text)
{
    const size_t start = text.find_first_not_of("\r\n");
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// What ffprobe says of one stream of a part.
struct Stream
{
    tools::ProbeRecord fields;
    std::string Get(const std::string& key) const
    {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
};

struct Part
{
    std::string path;
    std::vector<Stream> streams;
};

// The kinds of streams a part holds, which every part of a join must share.
std::string Layout(const Part& part)
{
    std::string layout;
    for (const Stream& s : part.streams) {
        for (const char* key : {"codec_type", "codec_name", "width", "height", "sample_rate", "channels"})
            layout += s.Get(key) + ",";
        layout += "\n";
    }
    return layout;
}

// Reads the part's streams; false (with the message that says why) when it
// is no media or the probe program cannot be run.
bool ProbePart(const std::string& path, Part* part, std::string* failure)
{
    std::string out, err;
    const std::string probe = tools::FfprobePath();
    const int rc = tools::RunCapture({probe, "-v", "error", "-show_entries",
                                      "stream=codec_type,codec_name,width,height,sample_rate,channels,time_base,"
                                      "avg_frame_rate",
                                      "-of", "compact=p=0", "file:" + path},
                                     &out, &err);
    if (rc == -1) {
        *failure = "cannot run the probe program '" + probe + "' to read the parts: " + std::strerror(errno);
        return false;
    }
    part->path = path;
    if (rc == 0) {
        for (tools::ProbeRecord& record : tools::ReadCompact(out))
            part->streams.push_back(Stream{std::move(record)});
    }
    if (rc != 0 || part->streams.empty()) {
        const std::string said = FirstLine(err);
        *failure = "'" + path + "' is not a media file" + (said.empty() ? std::string() : ": " + said);
        return false;
    }
    return true;
}

// A time base "num/den" in lowest terms; false when it is none.
bool ReadTimeBase(const std::string& text, uint64_t* num, uint64_t* den)
{
    const size_t slash = text.find('/');
    long n = 0, d = 0;
    if (slash == std::string::npos || !tools::ParseInt(text.substr(0, slash), &n) ||
        !tools::ParseInt(text.substr(slash + 1), &d) || n <= 0 || d <= 0)
        return false;
    const uint64_t g = std::gcd(static_cast<uint64_t>(n), static_cast<uint64_t>(d));
    *num = static_cast<uint64_t>(n) / g;
    *den = static_cast<uint64_t>(d) / g;
    return true;
}

// A frame rate "num/den" as people write it: "25", "29.97".
std::string ReadableRate(const std::string& rate)
{
    uint64_t num = 0, den = 0;
    if (!ReadTimeBase(rate, &num, &den))
        return rate;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(num) / static_cast<double>(den));
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (!shown.empty() && shown.back() == '.')
        shown.pop_back();
    return shown;
}

// Outputs whose tracks may count time in any unit the join chooses.
bool HoldsAnyTimeScale(const std::string& output)
{
    const std::string ext = tools::Extension(output);
    for (const char* known : {"mp4", "m4v", "m4a", "mov", "3gp", "3g2", "f4v"})
        if (ext == known)
            return true;
    return false;
}

// The line in which ffmpeg says that it could not finish writing its file
// ("Error writing trailer of ...", "Error closing file ..."): it still ends
// with 0 then. Empty when the errors hold none.
std::string WriteFailure(const std::string& errors)
{
    for (const char* said : {"Error writing trailer of ", "Error closing file "}) {
        for (size_t at = errors.find(said); at != std::string::npos; at = errors.find(said, at + 1)) {
            if (at == 0 || errors[at - 1] == '\n' || errors[at - 1] == '\r')
                return FirstLine(errors.substr(at));
        }
    }
    return std::string();
}

// Runs ffmpeg to its end and passes on the errors it reported; false when
// it failed, or could not write its file whole, with the first of them (or
// the one that says so) in *said.
bool RunFfmpeg(const std::vector<std::string>& args, std::string* said)
{
    std::vector<std::string> command{tools::FfmpegPath(), "-nostdin", "-hide_banner", "-nostats", "-v", "error"};
    command.insert(command.end(), args.begin(), args.end());
    std::string errors;
    const int rc = tools::RunCapture(command, nullptr, &errors);
    tools::WriteAll(STDERR_FILENO, errors.data(), errors.size());
    *said = FirstLine(errors);
    const std::string unwritten = rc == 0 ? WriteFailure(errors) : std::string();
    if (rc == -1)
        *said = "cannot run " + command[0] + ": " + std::strerror(errno);
    else if (rc != 0 && said->empty())
        *said = command[0] + " ended with exit code " + std::to_string(rc);
    else if (!unwritten.empty())
        *said = unwritten;
    return rc == 0 && unwritten.empty() && tools::CaughtSignal() == 0;
}

// Makes a new file in the folder (dir: empty or ending in "/"), named
// ".mp4box-<pid>-XXXXXX<ext>" with a free name picked by the C library,
// which nothing else there can be: a name that is taken (a file that a
// joiner killed earlier left) is passed over for another. The file is the
// user's alone to read and write. The descriptor (close-on-exec), or -1
// with errno.
int CreatePrivate(const std::string& dir, const std::string& ext, std::string* path)
{
    std::string pattern = dir + ".mp4box-" + std::to_string(getpid()) + "-XXXXXX" + ext;
    const int fd = mkostemps(pattern.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd >= 0)
        *path = pattern;
    return fd;
}

// The mode a new file of mode 0666 gets under this process's umask.
mode_t UmaskMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Ends this process as the signal that asked it to end would have.
[[noreturn]] void EndBySignal()
{
    tools::ExitLike(W_EXITCODE(0, tools::CaughtSignal()));
}

}  // namespace

int main(int argc, char** argv)
{
    std::string tmpDir, output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt != "-tmp" && opt != "-add" && opt != "-cat" && opt != "-new")
            return Fail("unknown option '" + opt + "'");
        if (i + 1 >= argc)
            return Fail("option '" + opt + "' needs a value");
        const std::string value = argv[++i];
        if (opt == "-tmp")
            tmpDir = value;
        else if (opt == "-new")
            output = value;
        else
            inputs.push_back(value);
    }
    if (output.empty())
        return Fail("no output file (-new)");
    if (inputs.empty())
        return Fail("no input file (-add)");

    struct stat outSt;
    const bool outExists = stat(output.c_str(), &outSt) == 0;
    for (const std::string& in : inputs) {
        struct stat st;
        if (stat(in.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Fail("cannot read input '" + in + "'");
        if (outExists && SameFile(st, outSt))
            return Fail("the output '" + output + "' is one of the inputs");
        if (in.find_first_of("\r\n") != std::string::npos)
            return Fail("input name holds a line break: '" + in + "'");
    }

    // Every input must open as media, and all must hold the same kinds of
    // streams: a join of unlike files is no file at all.
    std::vector<Part> parts;
    for (const std::string& in : inputs) {
        Part part;
        std::string failure;
        if (!ProbePart(in, &part, &failure)) {
            if (tools::CaughtSignal() != 0)
                EndBySignal();
            return Fail(failure);
        }
        if (!parts.empty() && Layout(part) != Layout(parts.front()))
            return Fail("'" + in + "' holds other streams than '" + inputs.front() + "'");
        parts.push_back(part);
    }

    // The joined streams count time in the unit of the first part's: parts
    // that count in another would play at the wrong speed and drift from
    // their sound.
    const Part& first = parts.front();
    bool sameUnits = true;
    for (const Part& part : parts) {
        for (size_t k = 0; k < part.streams.size(); ++k)
            sameUnits = sameUnits && part.streams[k].Get("time_base") == first.streams[k].Get("time_base");
    }
    // The unit that every picture's timing fits in exactly, when another
    // one is needed.
    uint64_t scale = 0;
    if (!sameUnits) {
        for (const Part& part : parts) {
            for (size_t k = 0; k < part.streams.size(); ++k) {
                const Stream& s = part.streams[k];
                const bool video = s.Get("codec_type") == "video";
                if (!video && s.Get("time_base") != first.streams[k].Get("time_base"))
                    return CannotJoin("the " + s.Get("codec_type") + " of '" + NameOf(part.path) +
                                      "' keeps its time in other units (" + s.Get("time_base") + ") than that of '" +
                                      NameOf(first.path) + "' (" + first.streams[k].Get("time_base") + ")");
                uint64_t num = 0, den = 0;
                if (!video)
                    continue;
                if (!ReadTimeBase(s.Get("time_base"), &num, &den))
                    return Fail("'" + part.path + "' gives no time base for its picture");
                scale = scale == 0 ? den : std::lcm(scale, den);
                if (scale > INT32_MAX)
                    return CannotJoin("their pictures keep their time in units that no one track can hold");
            }
        }
        if (!HoldsAnyTimeScale(output)) {
            std::string rates;
            for (const Part& part : parts) {
                for (const Stream& s : part.streams) {
                    if (s.Get("codec_type") == "video") {
                        rates += (rates.empty() ? "" : ", ") + ("'" + NameOf(part.path) + "' " +
                                 ReadableRate(s.Get("avg_frame_rate")) + " fps");
                        break;
                    }
                }
            }
            return CannotJoin("the output's format holds one rate for its picture, and theirs run at other rates or "
                              "in other time units (" + rates + ")");
        }
    }

    // Written beside the output under a private name, renamed when complete;
    // the name keeps the output's extension, which picks the container.
    const size_t slash = output.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string shownDir = dir.empty() ? "." : dir.substr(0, dir.size() == 1 ? 1 : dir.size() - 1);

    if (tmpDir.empty()) {
        const char* t = std::getenv("TMPDIR");
        tmpDir = t && *t ? t : "/tmp";
    }

    // Until both files are made and a stop removes them, a stop waits: it
    // then removes both, and never a file that was not made here.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &before);
    const auto unblock = [&] { sigprocmask(SIG_SETMASK, &before, nullptr); };

    std::string listPath = tmpDir + "/.mp4box-list-XXXXXX";
    std::vector<char> pattern(listPath.begin(), listPath.end());
    pattern.push_back('\0');
    const int listFd = mkstemp(pattern.data());
    if (listFd < 0) {
        const std::string why = std::strerror(errno);
        unblock();
        return Fail("cannot write the list file in '" + tmpDir + "': " + why);
    }
    listPath = pattern.data();

    // The output's folder must take a new file.
    std::string partial;
    const int partialFd = CreatePrivate(dir, dot == std::string::npos ? "" : name.substr(dot), &partial);
    if (partialFd < 0) {
        const std::string why = std::strerror(errno);
        close(listFd);
        unlink(listPath.c_str());
        unblock();
        return Fail("cannot write into the folder '" + shownDir + "': " + why);
    }
    std::printf("%s\n", partial.c_str());
    std::fflush(stdout);
    // ffmpeg opens the file again by its name, so it must be the user's to
    // read and write whatever the umask (0277 makes it 0400); the joined
    // file gets the umask's own mode back before it takes the output's name.
    const mode_t umaskMode = UmaskMode();
    fchmod(partialFd, umaskMode | S_IRUSR | S_IWUSR);
    // So is the list, which ffmpeg reads.
    fchmod(listFd, S_IRUSR | S_IWUSR);

    // Stopped, the joiner leaves neither its list nor a partial file, even
    // when it is killed before its ffmpeg has ended.
    tools::RemoveOnSignal(listPath);
    tools::RemoveOnSignal(partial);
    tools::ForwardSignals();
    unblock();
    const auto failAndClean = [&](const std::string& message) {
        unlink(listPath.c_str());
        unlink(partial.c_str());
        return Fail(message);
    };

    // The parts in the common unit: copies without a name (a stop leaves
    // nothing of them), which ffmpeg reaches through /dev/fd. That needs
    // /proc (Linux's /dev/fd is a link into it), and the copies' descriptors
    // are left open across exec (mkstemp does not mark them close-on-exec),
    // so that every ffmpeg started from here, the joining one too, has them
    // all.
    std::vector<std::string> sources;
    std::vector<int> copies;
    const std::string timescale = std::to_string(scale);
    for (const Part& part : parts) {
        if (scale == 0) {
            sources.push_back(Absolute(part.path));
            continue;
        }
        std::string copyPattern = dir + ".mp4box-part-XXXXXX";
        std::vector<char> chars(copyPattern.begin(), copyPattern.end());
        chars.push_back('\0');
        const int copy = mkstemp(chars.data());
        if (copy < 0) {
            close(listFd);
            return failAndClean("cannot write into the folder '" + shownDir + "': " + std::strerror(errno));
        }
        unlink(chars.data());
        copies.push_back(copy);
        // ffmpeg writes the copy through its name in /dev/fd, which opens
        // the file again: the user must be able to write it, whatever the
        // umask.
        fchmod(copy, S_IRUSR | S_IWUSR);
        const std::string through = "/dev/fd/" + std::to_string(copy);
        const int reached = open(through.c_str(), O_RDONLY | O_CLOEXEC);
        if (reached < 0) {
            const std::string why = std::strerror(errno);
            close(listFd);
            return failAndClean("cannot reach the copies of the parts through " + through + " (is /proc mounted?): " +
                                why);
        }
        close(reached);
        std::string said;
        if (!RunFfmpeg({"-y", "-i", "file:" + part.path, "-map", "0", "-c", "copy", "-video_track_timescale",
                        timescale, "-f", "mov", "file:" + through},
                       &said)) {
            close(listFd);
            if (tools::CaughtSignal() != 0) {
                unlink(listPath.c_str());
                unlink(partial.c_str());
                EndBySignal();
            }
            return failAndClean("cannot copy '" + NameOf(part.path) + "' for the join: " + said);
        }
        sources.push_back(through);
    }

    std::string list = "ffconcat version 1.0\n";
    for (const std::string& source : sources)
        list += ListEntry(source);
    const bool listWritten = tools::WriteAll(listFd, list.data(), list.size());
    close(listFd);
    if (!listWritten)
        return failAndClean("cannot write the list file '" + listPath + "'");

    std::vector<std::string> args{"-y", "-f", "concat", "-safe", "0", "-i", "file:" + listPath, "-map", "0", "-c", "copy"};
    if (scale != 0)
        args.insert(args.end(), {"-video_track_timescale", timescale});
    args.push_back("file:" + partial);
    std::string said;
    const bool ok = RunFfmpeg(args, &said);
    unlink(listPath.c_str());
    for (int copy : copies)
        close(copy);

    if (!ok) {
        unlink(partial.c_str());
        if (tools::CaughtSignal() != 0)
            EndBySignal();
        return Fail("joining failed: " + said);
    }
    fchmod(partialFd, umaskMode);
    close(partialFd);
    if (rename(partial.c_str(), output.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        unlink(partial.c_str());
        return Fail("cannot create '" + output + "': " + why);
    }
    return 0;
}
