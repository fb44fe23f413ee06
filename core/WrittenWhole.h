// Whether a tool that ended well (exit status 0) wrote its file whole.
// Some tools hide a failed write in their exit status:
// - mencoder says nothing at all when its writes fail (a full disk), and
//   its file is cut short, its headers still claiming what it meant to
//   write;
// - ffmpeg says so in a line ("Error writing trailer of ...", "Error
//   closing file ...") when what it writes last cannot be written, and
//   still ends with 0 (for an MP3 file, whatever it could not write).
// What they print and what they leave tells.
#pragma once

#include <wx/string.h>

namespace WrittenWhole {

// The line of a tool's text (its standard error and output) in which
// ffmpeg says that it could not finish writing a file; empty when there is
// none.
wxString FfmpegWriteFailure(const wxString& toolText);

// Whether the file that mencoder wrote with the command is cut short, from
// its text (the sizes of the streams it says it muxed, in its last lines)
// and the file itself: an AVI file (mencoder's own format) whose lists or
// chunks reach beyond the file's end, or end before it; a raw sound (or
// picture) file shorter than the sound (or picture) it muxed; a file of
// another format shorter than both together. False when the file or the
// sizes cannot be read.
bool MencoderCutShort(const wxString& command, const wxString& file, const wxString& toolText);

// Whether the file system that holds the file has no room left for this
// user (less than a MiB, the super-user's reserve counted for the
// super-user): a write that failed for want of room leaves it so.
bool NoRoomLeft(const wxString& file);

}  // namespace WrittenWhole
