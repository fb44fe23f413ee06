#include "WrittenWhole.h"

#include "CommandLine.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A file system with less room than this left is full: no output of a
// video conversion fits into it, and a write that failed for want of room
// left less than that.
constexpr unsigned long long kFullBelowBytes = 1024 * 1024;

// The lines of a tool's text: records end with a line feed, or with a
// lone carriage return (progress records).
wxArrayString Lines(const wxString& text)
{
    wxArrayString lines;
    wxStringTokenizer split(text, "\r\n");
    while (split.HasMoreTokens()) {
        wxString line = split.GetNextToken();
        line.Trim(true).Trim(false);
        if (!line.empty())
            lines.Add(line);
    }
    return lines;
}

// The bytes of a stream that mencoder's last summary line of the kind
// ("Video stream: ... size: 820656 bytes ...") gives; -1 when there is none.
long long MuxedBytes(const wxArrayString& lines, const wxString& kind)
{
    long long bytes = -1;
    for (const wxString& line : lines) {
        wxString rest;
        if (!line.StartsWith(kind + " stream:", &rest))
            continue;
        const int at = rest.Find(" size: ");
        unsigned long long value = 0;
        if (at != wxNOT_FOUND && rest.Mid(at + 7).BeforeFirst(' ').ToULongLong(&value))
            bytes = static_cast<long long>(value);
    }
    return bytes;
}

uint32_t LittleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Whether a RIFF file (an AVI file, with the further RIFF lists of a large
// one) is cut short: a list or a chunk in it reaches beyond the file's
// end, or the lists end before it. mencoder writes the lengths into the
// headers when it closes the file, from where it meant to write; after
// writes that failed they claim more than the file holds, or less, and
// bytes that no list holds follow them. False for a file that is no RIFF
// file.
bool RiffCutShort(const wxString& path)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const long long size = fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    bool cut = false;
    unsigned char head[12];
    long long list = 0;
    while (!cut && list < size) {
        if (list + 12 > size || pread(fd, head, sizeof head, list) != static_cast<ssize_t>(sizeof head) ||
            std::memcmp(head, "RIFF", 4) != 0) {
            // No RIFF file at all; or bytes after the lists.
            cut = list > 0;
            break;
        }
        const long long length = LittleEndian32(head + 4);
        const long long end = list + 8 + length;
        cut = end > size;
        // The list's chunks, each of them whole.
        for (long long chunk = list + 12; !cut && chunk + 8 <= end; ) {
            if (pread(fd, head, 8, chunk) != 8)
                break;
            const long long chunkLength = LittleEndian32(head + 4);
            cut = chunk + 8 + chunkLength > size;
            chunk += 8 + chunkLength + (chunkLength & 1);
        }
        list = end + (length & 1);
    }
    close(fd);
    return cut;
}

}  // namespace

namespace WrittenWhole {

wxString FfmpegWriteFailure(const wxString& toolText)
{
    for (const wxString& line : Lines(toolText)) {
        if (line.StartsWith("Error writing trailer of ") || line.StartsWith("Error closing file "))
            return line;
    }
    return wxString();
}

bool MencoderCutShort(const wxString& command, const wxString& file, const wxString& toolText)
{
    wxString muxer = "avi";
    const wxArrayString args = CommandLine::Split(command);
    for (size_t k = 0; k + 1 < args.size(); ++k) {
        if (args[k] == "-of")
            muxer = args[k + 1];
    }
    if (muxer == "avi")
        return RiffCutShort(file);
    struct stat st;
    if (stat(file.fn_str(), &st) != 0)
        return false;
    const wxArrayString lines = Lines(toolText);
    const long long video = MuxedBytes(lines, "Video");
    const long long audio = MuxedBytes(lines, "Audio");
    // A raw file holds the one stream alone.
    long long muxed = -1;
    if (muxer == "rawaudio")
        muxed = audio;
    else if (muxer == "rawvideo")
        muxed = video;
    else if (video >= 0 || audio >= 0)
        muxed = (video > 0 ? video : 0) + (audio > 0 ? audio : 0);
    return muxed >= 0 && static_cast<long long>(st.st_size) < muxed;
}

bool NoRoomLeft(const wxString& file)
{
    if (file.empty())
        return false;
    const wxString folder = wxFileName(file).GetPath();
    struct statvfs room;
    if (statvfs((folder.empty() ? wxString(".") : folder).fn_str(), &room) != 0)
        return false;
    const unsigned long long blocks = geteuid() == 0 ? room.f_bfree : room.f_bavail;
    return blocks * room.f_frsize < kFullBelowBytes;
}

}  // namespace WrittenWhole
