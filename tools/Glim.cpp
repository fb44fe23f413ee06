// Glim.exe: the thumbnail-sheet tool. Makes one picture of rows x columns
// frames taken evenly over a video, optionally with a head of information
// and the time of each frame, and writes it beside the video without
// replacing any file.
//
//   Glim.exe [-i] [-t] [-tmp=FOLDER] -app=A -vid=V -post=TEXT -f=jpg|bmp
//            -w=W -h=H -r=ROWS -c=COLS -o=SHEET VIDEO
//
// The program passes fixed texts for TEXT, SHEET and VIDEO ("PostfixDummy",
// "imgfileDummy", "flvfileDummy"); the real values then come from the
// information file "_info.Quillfern.utf8.txt" in its temporary folder, or
// in FOLDER, the running copy's own, where the frames are made too. The
// name of the sheet it makes is the last line on standard output.
#include "ToolProcess.h"
#include "Utf8Sequence.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kInfoFile[] = "_info.Quillfern.utf8.txt";
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Inputs opened by one ffmpeg run while taking the cells.
const size_t kCellsPerRun = 16;

struct Options
{
    bool info = false;
    bool times = false;
    std::string folder;  // of the information file and the frames; empty: the usual ones
    std::string post = "PostfixDummy";
    std::string format = "jpg";
    long width = 160, height = 120, rows = 5, cols = 5;
    std::string sheet = "imgfileDummy";
    std::string video = "flvfileDummy";
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "Glim: %s\n", message.c_str());
    return 1;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Whether a name is taken: by a file, a folder or a link, also one that
// points nowhere.
bool NameTaken(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string Dir(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Stem(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Join(const std::string& dir, const std::string& name)
{
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string HomeDir()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_dir : "";
}

// Why the information file in folder cannot be read: the first folder on
// its way that is not there, and why it could not be made (the program
// makes them when it starts, or before a step), or the file's own fault.
// Read the way the program writes it.
std::string WhyNoInfo(std::string folder)
{
    while (!folder.empty() && folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string missing;
    for (std::string f = folder; f != "/" && f != "."; f = Dir(f)) {
        struct stat st;
        if (stat(f.c_str(), &st) == 0)
            break;
        if (errno != ENOENT)
            return "the folder " + f + " cannot be reached: " + std::strerror(errno);
        missing = f;
    }
    if (!missing.empty()) {
        if (access(Dir(missing).c_str(), W_OK | X_OK) != 0)
            return "the folder " + missing + " could not be created: " + std::strerror(errno);
        return "the folder " + missing + " does not exist";
    }
    const int fd = open(Join(folder, kInfoFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return std::string();
    }
    return std::string("the information file cannot be read: ") + std::strerror(errno);
}

// The six lines: base name, time stamp, input, output folder, temporary
// folder, comment. The file lies in folder, or else in the program's
// temporary folder. When the file cannot be read, *why says why.
std::vector<std::string> ReadInfo(const std::string& folder, std::string* why)
{
    std::vector<std::string> lines;
    const std::string infoFolder = folder.empty() ? Join(HomeDir(), ".Quillfern.dir/temp") : folder;
    std::ifstream in(Join(infoFolder, kInfoFile), std::ios::binary);
    if (!in)
        *why = WhyNoInfo(infoFolder);
    std::string line;
    while (std::getline(in, line)) {
        if (lines.empty() && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    lines.resize(6);
    return lines;
}

// The converted file of the row: in the output folder, or in the input's
// folder, named base name, an optional "[n]" and an extension; the newest
// one wins. Pictures and texts beside it are not videos.
std::string FindConverted(const std::vector<std::string>& info)
{
    const std::string& base = info[0];
    const std::string& input = info[2];
    struct stat inSt;
    const bool haveInput = !input.empty() && stat(input.c_str(), &inSt) == 0;
    std::string best;
    time_t bestTime = 0;
    for (const std::string& dir : {info[3], Dir(input)}) {
        if (base.empty() || dir.empty())
            continue;
        DIR* d = opendir(dir.c_str());
        if (!d)
            continue;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, base.size(), base) != 0)
                continue;
            std::string rest = name.substr(base.size());
            if (!rest.empty() && rest[0] == '[') {
                const size_t close = rest.find(']');
                if (close == std::string::npos || close == 1 ||
                    rest.find_first_not_of("0123456789", 1) != close)
                    continue;
                rest.erase(0, close + 1);
            }
            if (rest.size() < 2 || rest[0] != '.' || rest.find('.', 1) != std::string::npos)
                continue;
            const std::string ext = Lower(rest.substr(1));
            if (ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "png" || ext == "txt" ||
                ext == "log")
                continue;
            const std::string path = Join(dir, name);
            struct stat st;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
                continue;
            if (haveInput && st.st_dev == inSt.st_dev && st.st_ino == inSt.st_ino)
                continue;
            if (best.empty() || st.st_mtime > bestTime) {
                best = path;
                bestTime = st.st_mtime;
            }
        }
        closedir(d);
    }
    if (best.empty() && haveInput)
        return input;
    return best;
}

// A name that nothing has yet: NAME.ext, then NAME[0].ext, NAME[1].ext ...
// A link takes its name, wherever it points.
std::string FreeName(const std::string& path)
{
    if (!NameTaken(path))
        return path;
    const std::string dir = Dir(path);
    const std::string name = Name(path);
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    for (int n = 0;; ++n) {
        const std::string candidate = Join(dir, stem + "[" + std::to_string(n) + "]" + ext);
        if (!NameTaken(candidate))
            return candidate;
    }
}

// Puts the finished sheet under the first free name from wanted on. The
// file is made anew, never opened through a link nor over another file
// (one that appears meanwhile moves the sheet to the next name), and the
// bytes are copied into it. The name is said on standard output, a line
// of its own, as soon as the file is made: whoever runs the tool learns
// which file is its sheet, also should the tool be ended while it writes.
// Returns the name written; empty on failure, with nothing left behind.
std::string PlaceSheet(const std::string& made, const std::string& wanted, std::string* error)
{
    const int in = open(made.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = std::strerror(errno);
        return std::string();
    }
    std::string name;
    int out = -1;
    for (int attempt = 0; attempt < 1000 && out < 0; ++attempt) {
        name = FreeName(wanted);
        out = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        *error = std::strerror(errno);
        close(in);
        return std::string();
    }
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t n = write(out, buf + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += n > 0 ? n : 0;
        }
        if (!ok)
            break;
    }
    if (!ok)
        *error = std::strerror(errno);
    if (close(out) != 0 && ok) {
        ok = false;
        *error = std::strerror(errno);
    }
    close(in);
    if (!ok) {
        unlink(name.c_str());
        return std::string();
    }
    return name;
}

// A name's bytes as the head shows them, in UTF-8, as the program shows
// names: a byte that is no part of UTF-8 reads as the Latin-1 letter it
// stands for there (0xE9 as "é"), or as the replacement character when it
// stands for none, and so does a control character; every other byte
// stays as it is.
std::string ReadableName(const std::string& bytes)
{
    const std::string replacement = "\xEF\xBF\xBD";
    std::string shown;
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        const size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            // A byte of its own.
            if (lead >= 0xA0) {
                shown += static_cast<char>(0xC0 | (lead >> 6));
                shown += static_cast<char>(0x80 | (lead & 0x3F));
            } else {
                shown += replacement;
            }
            ++at;
            continue;
        }
        // The C0 and C1 controls and DEL.
        const bool control = lead < 0x20 || lead == 0x7F ||
                             (lead == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9F);
        shown += control ? replacement : bytes.substr(at, length);
        at += length;
    }
    return shown;
}

std::string Clock(double seconds)
{
    const long s = static_cast<long>(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

// Escapes a value for a filter option inside a filter graph.
std::string GraphValue(const std::string& value)
{
    std::string level1;
    for (char c : value) {
        if (c == '\\' || c == '\'' || c == ':')
            level1 += '\\';
        level1 += c;
    }
    std::string level2;
    for (char c : level1) {
        if (c == '\\' || c == '\'' || c == '[' || c == ']' || c == ',' || c == ';')
            level2 += '\\';
        level2 += c;
    }
    return level2;
}

// A folder's name as a part of a picture pattern of ffmpeg's ("%04d"
// numbers the pictures): a "%" of the name is written "%%".
std::string PatternValue(const std::string& value)
{
    std::string pattern;
    for (char c : value) {
        if (c == '%')
            pattern += '%';
        pattern += c;
    }
    return pattern;
}

struct Probe
{
    double duration = 0;
    long long size = 0;
    std::string video, audio;
};

// Whether the rotation of a picture's display matrix, in degrees as
// ffprobe gives it, is a quarter turn: ffmpeg reads it as whole degrees and
// exchanges width and height for exactly 90 or 270 of them.
bool QuarterTurn(const std::string& degrees)
{
    char* end = nullptr;
    const double angle = std::strtod(degrees.c_str(), &end);
    if (degrees.empty() || end == degrees.c_str() || !std::isfinite(angle) || std::fabs(angle) > 1e9)
        return false;
    const long turn = std::lround(angle);
    return (turn % 180 + 180) % 180 == 90;
}

Probe ProbeVideo(const std::string& path)
{
    Probe p;
    std::string out;
    tools::RunCapture({tools::FfprobePath(), "-v", "error", "-show_entries",
                       "format=duration,size:stream=codec_type,codec_name,width,height:stream_side_data=rotation",
                       "-of", "compact=p=0", "file:" + path},
                      &out, nullptr);
    // One record per stream and one for the file.
    for (tools::ProbeRecord& f : tools::ReadCompact(out)) {
        if (f["codec_type"] == "video" && p.video.empty()) {
            // The picture's size as it is shown: ffmpeg turns a picture
            // stored with a quarter turn as it decodes it.
            const bool turned = QuarterTurn(f["rotation"]);
            p.video = f["codec_name"] + " " + f[turned ? "height" : "width"] + "x" + f[turned ? "width" : "height"];
        } else if (f["codec_type"] == "audio" && p.audio.empty()) {
            p.audio = f["codec_name"];
        } else if (f.count("duration")) {
            p.duration = std::atof(f["duration"].c_str());
            p.size = std::atoll(f["size"].c_str());
        }
    }
    if (!std::isfinite(p.duration) || p.duration < 0)
        p.duration = 0;
    return p;
}

// The filters that make a frame one cell of width x height: the whole
// picture at the shape it is shown at (its width times the shape of its
// pixels, over its height; a picture stored with a quarter turn is turned
// upright as it is decoded), as large as the cell holds it, in the middle
// of the cell on black.
std::string CellPicture(long width, long height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    // Quoted in the graph: the commas belong to the expressions.
    const std::string wider = "gt(dar," + w + "/" + h + ")";
    return "scale=w='if(" + wider + "," + w + ",max(1,round(" + h + "*dar)))':h='if(" + wider + ",max(1,round(" + w +
           "/dar))," + h + ")',setsar=1,format=bgr24,pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2:color=black";
}

// The time of cell k of count: the middle of its share of the video.
double Cell(double duration, long k, long count)
{
    return duration * (static_cast<double>(k) + 0.5) / static_cast<double>(count);
}

std::string CellPath(const std::string& dir, long k)
{
    char name[32];
    std::snprintf(name, sizeof name, "/cell%04ld.bmp", k);
    return dir + name;
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const size_t eq = a.find('=');
        const std::string key = eq == std::string::npos ? a : a.substr(0, eq + 1);
        const std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
        long* number = key == "-w=" ? &o->width : key == "-h=" ? &o->height
                     : key == "-r=" ? &o->rows : key == "-c=" ? &o->cols : nullptr;
        if (a == "-i")
            o->info = true;
        else if (a == "-t")
            o->times = true;
        else if (key == "-app=" || key == "-vid=")
            ;  // the product's names: nothing to do with them here
        else if (key == "-post=")
            o->post = value;
        else if (key == "-tmp=")
            o->folder = value;
        else if (key == "-f=")
            o->format = Lower(value);
        else if (key == "-o=")
            o->sheet = value;
        else if (number) {
            if (!tools::ParseInt(value, number) || *number < 1) {
                *error = "bad value in '" + a + "'";
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-' && eq != std::string::npos) {
            *error = "unknown option '" + a + "'";
            return false;
        } else {
            o->video = a;
        }
    }
    if (o->format != "jpg" && o->format != "bmp") {
        *error = "unknown picture format '" + o->format + "'";
        return false;
    }
    if (o->width < 8 || o->height < 8 || o->width > 4096 || o->height > 4096 || o->rows > 50 ||
        o->cols > 50 || o->width * o->cols > 16384 || o->height * o->rows > 16384) {
        *error = "sheet size out of range";
        return false;
    }
    return true;
}

class TempDir
{
public:
    // In folder, or else in the system's temporary folder. The copy's own
    // folder is always taken, whatever its name holds: what a copy that was
    // killed left there goes with the folder (the names of the frames go
    // into a picture pattern and filter options written for any name, see
    // PatternValue and GraphValue).
    explicit TempDir(const std::string& folder)
    {
        const char* t = std::getenv("TMPDIR");
        std::string base = t && *t ? t : "/tmp";
        // A system temporary folder of such a name is passed over, as ever.
        if (base.find_first_of("%'\\:,;[]") != std::string::npos)
            base = "/tmp";
        if (!folder.empty())
            base = folder;
        std::string pattern = base + "/glim-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // The umask takes from the folder's mode too (0277 leaves 0500, in
        // which ffmpeg can make no frame): it is the user's to write.
        if (mkdtemp(buf.data())) {
            chmod(buf.data(), 0700);
            m_path = buf.data();
        }
    }
    ~TempDir()
    {
        if (m_path.empty())
            return;
        if (DIR* d = opendir(m_path.c_str())) {
            while (const dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    unlink((m_path + "/" + e->d_name).c_str());
            closedir(d);
        }
        rmdir(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, &o, &error))
        return Fail(error);

    const bool needInfo = o.video == "flvfileDummy" || o.sheet == "imgfileDummy" || o.post == "PostfixDummy";
    std::string noInfo;
    const std::vector<std::string> info = needInfo ? ReadInfo(o.folder, &noInfo) : std::vector<std::string>(6);
    if (o.post == "PostfixDummy")
        o.post = info[5];
    if (o.video == "flvfileDummy") {
        o.video = FindConverted(info);
        if (o.video.empty())
            return Fail((noInfo.empty() ? "no video to take pictures from" : noInfo) + " (information file: " +
                        std::string(kInfoFile) + ")");
    }
    if (!FileExists(o.video))
        return Fail("cannot read '" + o.video + "'");
    if (o.sheet == "imgfileDummy")
        o.sheet = Join(Dir(o.video), Stem(Name(o.video)) + "_digest." + o.format);

    TempDir tmp(o.folder);
    if (tmp.Path().empty())
        return Fail("cannot make a temporary folder");
    tools::ForwardSignals();

    const bool font = access(kFont, R_OK) == 0;
    const std::string fontOpt = "fontfile=" + GraphValue(kFont) + ":expansion=none";
    const Probe probe = ProbeVideo(o.video);
    const long count = o.rows * o.cols;
    const long fontSize = std::max(10L, std::min(24L, o.height / 8));

    // One frame per cell, each taken by seeking straight to its time; a
    // few cells per ffmpeg run, each input feeding its own picture file.
    // A cell that got no frame (a time past the last frame) is tried once
    // more from the key frame in front of its time.
    std::vector<long> missing;
    for (long k = 0; k < count; ++k)
        missing.push_back(k);
    for (const bool accurate : {true, false}) {
        std::vector<long> todo;
        todo.swap(missing);
        for (size_t first = 0; first < todo.size(); first += kCellsPerRun) {
            const size_t last = std::min(todo.size(), first + kCellsPerRun);
            std::vector<std::string> grab{tools::FfmpegPath(), "-nostdin", "-v", "error", "-y"};
            for (size_t j = first; j < last; ++j) {
                char seek[32];
                std::snprintf(seek, sizeof seek, "%.3f", Cell(probe.duration, todo[j], count));
                if (!accurate)
                    grab.push_back("-noaccurate_seek");
                grab.insert(grab.end(), {"-ss", seek, "-i", "file:" + o.video});
            }
            for (size_t j = first; j < last; ++j) {
                const long k = todo[j];
                std::string filter = CellPicture(o.width, o.height);
                if (o.times && font) {
                    const std::string textFile = tmp.Path() + "/time" + std::to_string(k) + ".txt";
                    WriteText(textFile, Clock(Cell(probe.duration, k, count)));
                    filter += ",drawtext=" + fontOpt + ":textfile=" + GraphValue(textFile) +
                              ":fontsize=" + std::to_string(fontSize) +
                              ":fontcolor=white:box=1:boxcolor=black@0.6:x=w-tw-4:y=h-th-4";
                }
                grab.insert(grab.end(), {"-map", std::to_string(j - first) + ":v:0", "-frames:v", "1",
                                         "-vf", filter, "-update", "1", CellPath(tmp.Path(), k)});
            }
            tools::RunCapture(grab, nullptr, nullptr);
            if (tools::CaughtSignal())
                return 1;
            for (size_t j = first; j < last; ++j)
                if (!FileExists(CellPath(tmp.Path(), todo[j])))
                    missing.push_back(todo[j]);
        }
    }
    std::vector<std::string> blanks;
    for (long k : missing)
        blanks.push_back(CellPath(tmp.Path(), k));
    // Past the last frame, or a broken spot: a blank cell.
    for (const std::string& blank : blanks) {
        const std::vector<std::string> make{
            tools::FfmpegPath(), "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
            "color=black:s=" + std::to_string(o.width) + "x" + std::to_string(o.height),
            "-frames:v", "1", "-pix_fmt", "bgr24", "-update", "1", blank};
        if (tools::RunCapture(make, nullptr, nullptr) != 0)
            return Fail("cannot take a picture from '" + o.video + "'");
    }

    // The sheet: the cells tiled, under a head of text lines.
    std::vector<std::string> head;
    if (o.info && font) {
        head.push_back(ReadableName(Name(o.video)));
        char line[256];
        if (probe.size >= 1024 * 1024)
            std::snprintf(line, sizeof line, "Duration %s   Size %.1f MB", Clock(probe.duration).c_str(),
                          static_cast<double>(probe.size) / (1024.0 * 1024.0));
        else
            std::snprintf(line, sizeof line, "Duration %s   Size %lld KB", Clock(probe.duration).c_str(),
                          (probe.size + 1023) / 1024);
        head.push_back(line);
        if (!probe.video.empty() || !probe.audio.empty())
            head.push_back("Video " + (probe.video.empty() ? "-" : probe.video) + "   Audio " +
                           (probe.audio.empty() ? "-" : probe.audio));
    }
    if (!o.post.empty() && font)
        head.push_back(o.post);

    std::string filter = "tile=" + std::to_string(o.cols) + "x" + std::to_string(o.rows);
    if (!head.empty()) {
        const long lineHeight = 18;
        const long headHeight = 8 + lineHeight * static_cast<long>(head.size());
        filter += ",pad=iw:ih+" + std::to_string(headHeight) + ":0:" + std::to_string(headHeight) +
                  ":color=white";
        for (size_t n = 0; n < head.size(); ++n) {
            const std::string textFile = tmp.Path() + "/head" + std::to_string(n) + ".txt";
            WriteText(textFile, head[n]);
            filter += ",drawtext=" + fontOpt + ":textfile=" + GraphValue(textFile) +
                      ":fontsize=13:fontcolor=black:x=6:y=" + std::to_string(5 + lineHeight * static_cast<long>(n));
        }
    }
    std::vector<std::string> sheet{tools::FfmpegPath(), "-nostdin", "-v", "error", "-n",
                                   "-framerate", "25", "-i", PatternValue(tmp.Path()) + "/cell%04d.bmp",
                                   "-vf", filter, "-frames:v", "1", "-update", "1"};
    if (o.format == "jpg") {
        sheet.insert(sheet.end(), {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj444p"});
    } else {
        sheet.insert(sheet.end(), {"-c:v", "bmp", "-pix_fmt", "bgr24"});
    }
    // Made in the private folder first, then put in place.
    const std::string made = tmp.Path() + "/sheet." + o.format;
    sheet.insert(sheet.end(), {"-f", "image2", "file:" + made});
    std::string err;
    if (tools::RunCapture(sheet, nullptr, &err) != 0 || !FileExists(made))
        return Fail("cannot make the sheet of '" + o.video + "': " + err);
    const std::string written = PlaceSheet(made, o.sheet, &err);
    if (written.empty())
        return Fail("cannot write '" + FreeName(o.sheet) + "': " + err);
    return 0;
}
