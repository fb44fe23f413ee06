/*
 * Builds a profile's command under every combination of its three flags and aborts on any broken
 * rule. Each build must repeat the same text and leave the checked fields untouched, an empty exec
 * or input must give an empty command, and a preview must end with the snapshot path under the
 * data folder. FuzzSetUp must run first, since it sets MyDocument to that folder. Argument
 * boundaries are checked only when no raw text holds a quote or backslash.
 */
#include "FuzzProfile.h"

#include "CommandLine.h"
#include "Utils.h"

#include <wx/init.h>
#include <wx/log.h>

namespace {

// True when a text copied into the command as it is could open or escape a
// quote, so that the argument boundaries are no longer predictable.
bool HasQuoting(const wxString& text)
{
    return text.find_first_of("\"\\") != wxString::npos;
}

bool RawTextsArePlain(const ProfileItem& p)
{
    const wxString* raw[] = {
        &p.exec, &p.t, &p.ss, &p.f, &p.target, &p.vtag, &p.r, &p.s, &p.aspect,
        &p.croptop, &p.cropbottom, &p.cropleft, &p.cropright, &p.padtop, &p.padbottom, &p.padleft, &p.padright,
        &p.padcolor, &p.rotate, &p.sharp, &p.contrast, &p.gamma, &p.acodec, &p.ab, &p.ar, &p.ac, &p.b, &p.vcodec,
    };
    for (const wxString* text : raw) {
        if (HasQuoting(*text))
            return false;
    }
    return true;
}

const wxString kDataFolder = "/fuzz/.Quillfern.dir";

}  // namespace

void FuzzSetUp()
{
    // The static pointer is never deleted, so the library is initialised once and stays up for
    // every input.
    static wxInitializer* library = new wxInitializer;
    FuzzCheck(library->IsOk());
    wxLog::EnableLogging(false);
    MyDocument = kDataFolder;
}

void CheckAllCommands(ProfileItem& p)
{
    const bool plain = RawTextsArePlain(p);
    // Bit 0 is preview, bit 1 sharpImage and bit 2 alterMethod; for example, 5 is a preview with
    // alterMethod.
    for (int flags = 0; flags < 8; ++flags) {
        const bool preview = flags & 1;
        const bool sharpImage = flags & 2;
        const bool alterMethod = flags & 4;
        const ProfileItem before = p;
        const wxString command = p.GetTranscodeCommand(preview, sharpImage, alterMethod);

        // The builder changes nothing and always gives the same text.
        FuzzCheck(p.GetTranscodeCommand(preview, sharpImage, alterMethod) == command);
        FuzzCheck(p.s == before.s && p.sourceVideoSize == before.sourceVideoSize && p.i == before.i &&
                  p.output == before.output && p.fixAspectMethod == before.fixAspectMethod);

        if (p.exec.empty() || p.i.empty()) {
            FuzzCheck(command.empty());
            continue;
        }
        FuzzCheck(command.StartsWith(p.exec));
        if (preview) {
            FuzzCheck(command.EndsWith(" $ARG[preview2] \"" + kDataFolder + "/temp/_snapshot_.jpg\""));
            FuzzCheck(command.Find("$ARG[preview1]") != wxNOT_FOUND);
        }

        // A quote or backslash in a raw text could move argument boundaries, so splitting would
        // not be predictable.
        if (!plain)
            continue;
        // Input and output reach the tool as one argument each, unchanged.
        const wxArrayString args = CommandLine::Split(command);
        FuzzCheck(args.Index(p.i, true) != wxNOT_FOUND);
        if (!preview && !p.output.empty()) {
            // For example, output "clip" with ext "mp4" must give a last argument of "clip.mp4".
            const wxString output = p.ext.empty() ? p.output : p.output + "." + p.ext;
            FuzzCheck(!args.empty() && args.Last() == output);
        }
        if (preview)
            FuzzCheck(!args.empty() && args.Last() == kDataFolder + "/temp/_snapshot_.jpg");
    }
}
