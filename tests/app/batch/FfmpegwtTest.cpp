// The rewrite of a command for the alternative ffmpeg build: the command's
// own words change, file names never do.
#include "TestEnv.h"

#include "CommandLine.h"
#include "ffmpegwt.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

namespace {

struct RewriteCase {
    const char* name;
    wxString command;
    wxString expected;  // "@PRESET@" stands for the quoted preset path
};

// Replaces every "@PRESET@" in an expected command with the quoted preset path for the current
// folder; text without the marker comes back unchanged, so most cases need no path.
wxString Expand(const wxString& text)
{
    wxString out = text;
    out.Replace("@PRESET@", CommandLine::Quote(ffmpegwt_preset_path(wxGetCwd())));
    return out;
}

TEST(FfmpegwtCmd, RewritesOnlyTheCommandsOwnWords)
{
    // Per these cases, libfaac, libx264 and ffmpegzr change only when a space follows them: at the
    // end of the command or before a tab they stay. Text inside quotes keeps its words, even when
    // the quote opens mid-word or holds an escaped quote.
    const RewriteCase cases[] = {
        {"tool name", "cores/ffmpegzr -y -i \"a.avi\" \"b.mp4\"", "cores/ffmpegwt -y -i \"a.avi\" \"b.mp4\""},
        {"audio codec", "-acodec libfaac -ab 128k", "-acodec aac -ab 128k"},
        {"video codec", "-vcodec libx264 -level 13", "-vcodec libx264 -vpre @PRESET@ -level 13"},
        {"last word unchanged", "-vcodec libx264", "-vcodec libx264"},
        {"word before a tab unchanged", "-acodec libfaac\t-ab 1", "-acodec libfaac\t-ab 1"},
        {"every occurrence", "-acodec libfaac -x libfaac -y", "-acodec aac -x aac -y"},
        {"all three",
         "cores/ffmpegzr -i \"in.avi\" -vcodec libx264 -acodec libfaac \"out.mp4\"",
         "cores/ffmpegwt -i \"in.avi\" -vcodec libx264 -vpre @PRESET@ -acodec aac \"out.mp4\""},
        {"file names keep the words",
         "cores/ffmpegzr -i \"/v/ffmpegzr libfaac libx264 x.avi\" -vcodec libx264 \"/o/libx264 y\"",
         "cores/ffmpegwt -i \"/v/ffmpegzr libfaac libx264 x.avi\" -vcodec libx264 -vpre @PRESET@ \"/o/libx264 y\""},
        {"escaped quote inside a name",
         "cores/ffmpegzr -i \"a\\\" libfaac b\" -acodec libfaac -f mp4",
         "cores/ffmpegwt -i \"a\\\" libfaac b\" -acodec aac -f mp4"},
        {"name quoted in the middle of a word",
         "-i pre\"libfaac \"post -acodec libfaac -x",
         "-i pre\"libfaac \"post -acodec aac -x"},
        {"nothing to do", "cores/ffmpegwt -i \"a\" \"b\"", "cores/ffmpegwt -i \"a\" \"b\""},
        {"empty", "", ""},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy taken before the call, so the last check can show that the rewrite leaves its
        // argument as it was.
        const wxString original = c.command;
        EXPECT_EQ(Expand(c.expected), ffmpegwt_cmd(c.command));
        EXPECT_EQ(original, c.command);
    }
}

TEST(FfmpegwtCmd, FileNamesReachTheToolUnchanged)
{
    const wxString names[] = {"/v/ffmpegzr .avi", "/v/libfaac x", "/v/libx264 y", "/v/a\"libx264 b",
                              "/v/back\\slash libfaac "};
    for (const wxString& name : names) {
        SCOPED_TRACE(name.utf8_string());
        // Each name fills both arguments. The names hold spaces, quotes, backslashes and the words
        // being rewritten, so each must still split back into one argument.
        const wxString command = CommandLine::Fill("cores/ffmpegzr -i $ARG[1] -vcodec libx264 -acodec libfaac $ARG[3].mp4",
                                                   {{"$ARG[1]", name}, {"$ARG[3]", name}});
        const wxArrayString args = CommandLine::Split(ffmpegwt_cmd(command));
        // Ten arguments: the tool, -i, the name, -vcodec, libx264, -vpre, the preset, -acodec, aac
        // and the output; a name split in two would shift every index after it.
        ASSERT_EQ(10u, args.size());
        EXPECT_EQ("cores/ffmpegwt", args[0]);
        EXPECT_EQ(name, args[2]);
        EXPECT_EQ("-vpre", args[5]);
        EXPECT_EQ(ffmpegwt_preset_path(wxGetCwd()), args[6]);
        EXPECT_EQ("aac", args[8]);
        EXPECT_EQ(name + ".mp4", args[9]);
    }
}

TEST(FfmpegwtCmd, PresetPathIsUnderTheWorkingFolder)
{
    EXPECT_EQ("/w/cores/libx264-ipod.ffpreset", ffmpegwt_preset_path("/w"));
    // A trailing slash on the working folder gives the same path, with no doubled separator.
    EXPECT_EQ("/w/cores/libx264-ipod.ffpreset", ffmpegwt_preset_path("/w/"));
}

}  // namespace
