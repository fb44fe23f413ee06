// Every shipped profile converts a one-second clip through the working
// folder's cores/ffmpegzr, exactly as the batch composes the command.
#include "ShippedProfiles.h"
#include "TestEnv.h"
#include "CommandLine.h"
#include "Utils.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// Runs a test helper tool with an argument array; true on exit status 0.
bool RunTool(std::initializer_list<const char*> args, wxString* out = nullptr)
{
    // Each argument is quoted on its own and joined with single blanks, so an argument with a
    // blank, such as the "in clip.mp4" file name, stays one word of the command.
    wxString command;
    for (const char* a : args)
        command << (command.empty() ? "" : " ") << CommandLine::Quote(wxString::FromUTF8(a));
    wxString stdOut, stdErr;
    const long code = SyncExecute(command, &stdOut, &stdErr, true);
    if (out)
        *out = stdOut;
    return code == 0;
}

// Gives the kinds of the file's streams, such as "video audio": ffprobe prints one codec type per
// line, and the line ends are turned into blanks before the trim.
wxString StreamTypes(const wxString& file)
{
    wxString out;
    const std::string path(file.utf8_str());
    RunTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", path.c_str()}, &out);
    out.Replace("\n", " ");
    return out.Trim();
}

class ProfileConvertTest : public TempEnvTest
{
protected:
    void SetUp() override
    {
        const wxString tool = RunDir() + "/cores/ffmpegzr";
        // A missing tool skips the test instead of failing it, since the converter has to be built
        // apart from these tests.
        if (!wxFileName::IsFileExecutable(tool))
            GTEST_SKIP() << tool << " is not built";
        // The profiles name the tool relative to the working folder.
        ASSERT_EQ(symlink(std::string((RunDir() + "/cores").utf8_str()).c_str(), "cores"), 0);
        // A one-second 320x240 clip with a tone, written to a name with a blank so that every
        // composed command has to quote its input.
        ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=44100:duration=1", "-pix_fmt", "yuv420p", "-c:v",
                         "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest", "in clip.mp4"}));
        ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, ShippedProfilePath()));
    }

    TranscodingProfile list;
};

}  // namespace

TEST_F(ProfileConvertTest, EveryShippedProfileConverts)
{
    const wxString input = env.Work() + "/in clip.mp4";
    int index = 0;
    for (auto node = list.GetFirst(); node; node = node->GetNext(), ++index) {
        ProfileItem* shipped = node->GetData();
        SCOPED_TRACE(std::string(shipped->title.utf8_str()));
        // Each profile runs on a working copy made for a 320x240 source, the size of the test
        // clip.
        ProfileItem working = WorkingCopy(shipped, "320x240");
        // A name with a blank and a quote, as users have them.
        const wxString stem = env.Work() + wxString::Format("/out \"%d\"", index);
        // The file that the commands are expected to leave: the stem with the profile's extension.
        const wxString output = stem + "." + working.ext;

        // The commands run one after another; a failing one shows its command and error output but
        // does not stop the rest, so the check of the output below still runs.
        for (const wxString& command : ConversionCommands(working, input, stem)) {
            wxString out, err;
            const long code = SyncExecute(command, &out, &err, true);
            EXPECT_EQ(code, 0) << command << "\n" << err;
        }
        ASSERT_TRUE(wxFileName::FileExists(output)) << output;
        EXPECT_GT(wxFileName::GetSize(output), 0u);

        const wxString types = StreamTypes(output);
        // The output has a video stream exactly when the profile does not turn video off with vn,
        // and an audio stream exactly when it does not set an.
        EXPECT_EQ(types.Contains("video"), !working.vn) << types;
        EXPECT_EQ(types.Contains("audio"), !working.an) << types;
    }
}
