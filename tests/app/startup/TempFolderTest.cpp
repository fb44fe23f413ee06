// The temporary folder that the main window finds at start: a link planted
// there is replaced by a private folder of the user's own (what it named
// is never touched, not even by the clean-up at exit); a folder of another
// user that cannot be replaced is told once, and no tool is run into it. A
// second running copy of the program shares the folder: its end takes
// nothing from the first copy.
#include "AppHarness.h"
#include "StartupSupport.h"
#include "TestWait.h"

#include "frmmain.h"

#include "FFmpegConverter.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/utils.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "ProgramProcess.h"

namespace {

class TempFolderTest : public AppHarness
{
protected:
    wxString DataDir() const { return env.Home() + "/.Quillfern.dir"; }
    wxString TempFolder() const { return DataDir() + "/temp"; }

    RecordingLog log;
};

TEST_F(TempFolderTest, ALinkAtTheTemporaryFolderIsReplacedAndWhatItNamesLeftAlone)
{
    Store("Version", "1_5_1");
    const wxString elsewhere = env.Root() + "/elsewhere";
    ASSERT_TRUE(wxMkdir(elsewhere, 0755));
    ASSERT_TRUE(WriteFileBytes(elsewhere + "/_snapshot_.jpg", "precious"));
    ASSERT_TRUE(wxMkdir(DataDir(), 0700));
    ASSERT_EQ(symlink(elsewhere.fn_str(), TempFolder().fn_str()), 0);

    Create();
    struct stat st;
    ASSERT_EQ(lstat(TempFolder().fn_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(Messages().empty());
    Destroy();
    // The clean-up at exit emptied the new folder, not the one the link
    // named.
    EXPECT_EQ(ReadFileBytes(elsewhere + "/_snapshot_.jpg"), "precious");
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(TempFolderTest, AFolderOfAnotherUserIsToldAndNoToolRunsIntoIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a folder of another user needs root";
    Store("Version", "1_5_1");
    ASSERT_TRUE(wxMkdir(DataDir(), 0700));
    ASSERT_TRUE(wxMkdir(TempFolder(), 0777));
    ASSERT_TRUE(WriteFileBytes(TempFolder() + "/theirs.txt", "theirs"));
    ASSERT_EQ(chown(TempFolder().fn_str(), 65534, 65534), 0);

    Create();
    frame->Show();
    // Told once at start, naming the folder.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].Find(TempFolder()), wxNOT_FOUND);

    // Convert and Preview say it again and start nothing.
    const wxString clip = env.Root() + "/clip.avi";
    const wxString out = env.Root() + "/out";
    ASSERT_TRUE(ListOneClip(frame, clip, 0.2, out));
    frame->inputFilePath = clip;
    frame->inputDuration = "00:00:00.20";
    for (int button : {frmMain::ID_BUTTON_CONVERT, frmMain::ID_BUTTON_PREVIEW}) {
        wxCommandEvent click(wxEVT_BUTTON, button);
        click.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_FALSE(frame->batchRunning);
    EXPECT_TRUE(frame->stepNames.empty());
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[1], Messages()[0]);
    EXPECT_EQ(Messages()[2], Messages()[0]);
    // Nothing was written into the folder nor converted.
    wxArrayString inTemp, inOut;
    wxDir::GetAllFiles(TempFolder(), &inTemp);
    wxDir::GetAllFiles(out, &inOut);
    EXPECT_EQ(inTemp, wxArrayString(1, TempFolder() + "/theirs.txt"));
    EXPECT_TRUE(inOut.empty());
    Destroy();
    EXPECT_EQ(ReadFileBytes(TempFolder() + "/theirs.txt"), "theirs");
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

// Copy A converts with two passes; while its second pass waits, copy B
// (the program itself, started from the same working folder by the same
// user) starts and is closed. A's files in the shared temporary folder are
// all there still, its second pass converts, and A, then alone, empties
// the folder at its own end.
TEST_F(TempFolderTest, ASecondCopyEndingLeavesTheFirstCopysBatchItsFiles)
{
    Store("Version", "1_5_1");
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_default.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<QuillfernProfile>
  <item type="system"><title>TwoPass</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>mp4</f><r>25</r><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><pass2/><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
</QuillfernProfile>
)"));
    // The second pass says that it has begun, then waits to be let go.
    const wxString secondPass = env.Root() + "/second-pass";
    const wxString release = env.Root() + "/release";
    UseTool("ffmpegzr", "case \" $* \" in *\" -pass 2 \"*)\n: > '" + secondPass.utf8_string() + "'\n" +
                            ShellWaitWhile("[ ! -e '" + release.utf8_string() + "' ]") + ";;\nesac\nexec '" +
                            (RunDir() + "/cores/ffmpegzr").utf8_string() + "' \"$@\"\n");
    Create();
    frame->Show();
    const wxString out = env.Root() + "/out";
    ASSERT_TRUE(ListOneClip(frame, env.Root() + "/clip.avi", 1, out));
    wxCommandEvent convert(wxEVT_BUTTON, frmMain::ID_BUTTON_CONVERT);
    convert.SetEventObject(frame->convertButton);
    frame->GetEventHandler()->ProcessEvent(convert);
    ASSERT_TRUE(WaitUntil([&] { return wxFileExists(secondPass) || !frame->batchRunning; }));
    ASSERT_TRUE(frame->batchRunning);
    const wxString passLog = OwnTempDir() + wxString::Format("2pass.%lu.log-0.log", wxGetProcessId());
    const std::vector<wxString> aFiles = {passLog, OwnTempDir() + "_info.Quillfern.utf8.txt",
                                          TempFolder() + "/CommandHistory.txt"};
    for (const wxString& file : aFiles)
        ASSERT_TRUE(wxFileExists(file)) << file;
    const std::string logBefore = ReadFileBytes(passLog);

    // Copy B comes and goes.
    const wxString program = RunDir() + "/quillfern";
    const wxString said = env.Root() + "/second-copy.txt";
    {
        ProgramProcess copy(program, wxArrayString(), said);
        ASSERT_TRUE(copy.Started());
        const Window window = copy.WaitForWindow();
        EXPECT_FALSE(copy.Ended()) << ReadFileBytes(said);
        EXPECT_TRUE(copy.CloseAndWaitForEnd(window)) << ReadFileBytes(said);
        EXPECT_TRUE(copy.EndedWithSuccess()) << copy.WaitStatus() << ReadFileBytes(said);
    }

    for (const wxString& file : aFiles)
        EXPECT_TRUE(wxFileExists(file)) << file;
    EXPECT_EQ(ReadFileBytes(passLog), logBefore);

    // A's second pass goes on and converts.
    ASSERT_TRUE(WriteFileBytes(release, ""));
    ASSERT_TRUE(WaitUntil([&] { return !frame->batchRunning && !frame->converter->IsRunning(); }));
    EXPECT_GT(wxFileName::GetSize(out + "/clip.mp4"), 0u);
    EXPECT_TRUE(Messages().empty()) << Messages()[0];

    // Alone at its end, A empties the folder as it always did.
    ASSERT_TRUE(WriteFileBytes(TempFolder() + "/left-by-a-crash.txt", "x"));
    Destroy();
    const std::vector<wxString> left = FilesBelow(TempFolder());
    EXPECT_TRUE(left.empty()) << left[0];
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

}  // namespace
