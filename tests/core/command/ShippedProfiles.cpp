/*
 * Gives the tests the path of the shipped profile file, a working copy of one shipped profile, and
 * the command lines one file's conversion runs. A copy made by WorkingCopy is what
 * ConversionCommands builds from; it fills the placeholders with CommandLine::Fill.
 */
#include "ShippedProfiles.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "FFmpegZrParam.h"
#include "QualityParam.h"
#include "TestEnv.h"

#include <wx/arrstr.h>

wxString ShippedProfilePath()
{
    return RunDir() + "/Transcoding_default.xml";
}

ProfileItem WorkingCopy(ProfileItem* shipped, const wxString& sourceSize)
{
    ProfileItem working;
    working.CopyFrom(shipped);

    AspectFixResizeParam aspect;
    working.SetAspectFixResizeParam(&aspect, sourceSize);
    QualityParam quality;
    // Quality values are taken from the copy itself, so the profile's own size, bitrates, audio
    // rate and channels stay in effect.
    quality.videoSize = working.s;
    quality.videoBitrate = working.b;
    quality.audioBitrate = working.ab;
    quality.audioRate = working.ar;
    quality.audioChannel = working.ac;
    working.SetQualityParam(&quality);
    FFmpegZrParam filters;
    filters.contrast = 128;
    filters.gamma = 128;
    working.SetFFmpegZrParam(&filters);
    return working;
}

wxArrayString ConversionCommands(ProfileItem& working, const wxString& input, const wxString& stem)
{
    const wxString built = working.GetTranscodeCommand(false, false, false);
    const wxString command =
        CommandLine::Fill(built, {{"$ARG[1]", input}, {"$ARG[2]", "0"}, {"$ARG[3]", stem}});
    wxArrayString commands;
    // A two-pass profile runs the same filled command twice, differing only in the pass number and
    // sharing one pass log name.
    if (working.pass2) {
        commands.Add(command + " -pass 1 -passlogfile 2pass.log ");
        commands.Add(command + " -pass 2 -passlogfile 2pass.log ");
    } else {
        commands.Add(command);
    }
    return commands;
}
