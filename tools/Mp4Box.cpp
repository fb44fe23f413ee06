// cores/mp4box: joins media files one after the other without re-encoding,
// as "-tmp DIR -add FIRST -cat NEXT ... -new OUTPUT". The inputs are only
// read; the output appears under its name only when the join succeeded.
#include "ToolProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
    std::string layout;
    for (const std::string& in : inputs) {
        std::string streams;
        const int rc = tools::RunCapture(
            {tools::FfprobePath(), "-v", "error", "-show_entries",
             "stream=codec_type,codec_name,width,height,sample_rate,channels", "-of", "csv=p=0",
             "file:" + in},
            &streams, nullptr);
        if (rc != 0 || streams.empty())
            return Fail("'" + in + "' is not a media file");
        if (layout.empty())
            layout = streams;
        else if (streams != layout)
            return Fail("'" + in + "' holds other streams than '" + inputs.front() + "'");
    }

    if (tmpDir.empty()) {
        const char* t = std::getenv("TMPDIR");
        tmpDir = t && *t ? t : "/tmp";
    }
    std::string listPath = tmpDir + "/.mp4box-list-XXXXXX";
    std::vector<char> pattern(listPath.begin(), listPath.end());
    pattern.push_back('\0');
    const int listFd = mkstemp(pattern.data());
    if (listFd < 0)
        return Fail("cannot write the list file in '" + tmpDir + "': " + std::strerror(errno));
    listPath = pattern.data();
    std::string list = "ffconcat version 1.0\n";
    for (const std::string& in : inputs)
        list += ListEntry(Absolute(in));
    const bool listWritten = tools::WriteAll(listFd, list.data(), list.size());
    close(listFd);
    if (!listWritten) {
        unlink(listPath.c_str());
        return Fail("cannot write the list file '" + listPath + "'");
    }

    // Written beside the output under a private name, renamed when complete;
    // the name keeps the output's extension, which picks the container.
    const size_t slash = output.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const std::string partial = dir + ".mp4box-" + std::to_string(getpid()) + "-" + name;

    // Stopped, the joiner leaves neither its list nor a partial file, even
    // when it is killed before its ffmpeg has ended.
    tools::RemoveOnSignal(listPath);
    tools::RemoveOnSignal(partial);
    tools::ForwardSignals();
    const std::vector<std::string> command{
        tools::FfmpegPath(), "-nostdin", "-hide_banner", "-y", "-f", "concat", "-safe", "0",
        "-i", "file:" + listPath, "-map", "0", "-c", "copy", "file:" + partial};
    const pid_t pid = tools::Spawn(command, nullptr, nullptr);
    const int status = pid < 0 ? W_EXITCODE(127, 0) : tools::Wait(pid);
    unlink(listPath.c_str());

    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && tools::CaughtSignal() == 0;
    if (!ok) {
        unlink(partial.c_str());
        if (pid < 0)
            return Fail("cannot run " + command[0]);
        if (WIFSIGNALED(status))
            tools::ExitLike(status);
        return Fail("joining failed");
    }
    if (rename(partial.c_str(), output.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        unlink(partial.c_str());
        return Fail("cannot create '" + output + "': " + why);
    }
    return 0;
}
