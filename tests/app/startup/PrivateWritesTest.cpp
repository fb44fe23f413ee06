// The files the program writes into its temporary folder are never written
// through a link planted there: the batch's history and information files,
// and the DVD window's history file.
#include "AppHarness.h"
#include "StartupSupport.h"
#include "TestWait.h"

#include "frmmain.h"

#include "DVDUtils.h"
#include "FFmpegConverter.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrivateWritesTest : public AppHarness
{
protected:
    // Plants a link at name in the folder (the temporary folder, unless
    // said) that points to a file of its own; returns that file.
    wxString PlantLink(const wxString& name, const wxString& folder = TempDir())
    {
        const wxString victim = env.Root() + "/victim-" + name;
        EXPECT_TRUE(WriteFileBytes(victim, "precious"));
        EXPECT_EQ(symlink(victim.fn_str(), (folder + name).fn_str()), 0);
        return victim;
    }

    RecordingLog log;
};

}  // namespace

TEST_F(PrivateWritesTest, TheBatchRefusesLinksInTheTemporaryFolder)
{
    Store("Version", "1_5_1");
    Create();
    frame->Show();
    const wxString history = PlantLink("CommandHistory.txt");
    // The information file is written in the copy's own folder.
    const wxString info = PlantLink("_info.Quillfern.utf8.txt", OwnTempDir());

    ASSERT_TRUE(ListOneClip(frame, env.Root() + "/clip.avi", 1, env.Root() + "/out"));

    wxCommandEvent convert(wxEVT_BUTTON, frmMain::ID_BUTTON_CONVERT);
    convert.SetEventObject(frame->convertButton);
    frame->GetEventHandler()->ProcessEvent(convert);
    EXPECT_TRUE(WaitUntil([&] { return !frame->batchRunning && !frame->converter->IsRunning(); }));

    EXPECT_EQ(ReadFileBytes(history), "precious");
    EXPECT_EQ(ReadFileBytes(info), "precious");
    EXPECT_TRUE(IsLink(TempDir() + "CommandHistory.txt"));
    EXPECT_TRUE(IsLink(OwnTempDir() + "_info.Quillfern.utf8.txt"));
    // Each refusal is told once, naming the file.
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].Find("CommandHistory.txt") + messages[1].Find("CommandHistory.txt"), -2);
    EXPECT_NE(messages[0].Find("_info.Quillfern.utf8.txt") + messages[1].Find("_info.Quillfern.utf8.txt"), -2);
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(PrivateWritesTest, TheDvdHistoryRefusesALinkAndWritesAPlainFile)
{
    Store("Version", "1_5_1");
    Create();
    const wxString victim = PlantLink("CommandHistory.txt");
    WriteHistory("cores/mplayer -identify dvd://");
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_TRUE(IsLink(TempDir() + "CommandHistory.txt"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].Find(TempDir() + "CommandHistory.txt"), wxNOT_FOUND);

    // Once the link is gone the history is written as before.
    ASSERT_TRUE(wxRemoveFile(TempDir() + "CommandHistory.txt"));
    WriteHistory("cores/mplayer -identify dvd://");
    EXPECT_EQ(ReadFileBytes(TempDir() + "CommandHistory.txt"), "cores/mplayer -identify dvd://\r\n");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}
