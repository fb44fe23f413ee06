// The temporary folder that the main window finds at start: a link planted
// there is replaced by a private folder of the user's own (what it named
// is never touched, not even by the clean-up at exit); a folder of another
// user that cannot be replaced is told once, and no tool is run into it.
#include "AppHarness.h"
#include "StartupSupport.h"

#include "frmmain.h"

#include "Utils.h"

#include <gtest/gtest.h>

#include <wx/dir.h>

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
