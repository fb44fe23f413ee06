// Two running copies convert the same clips into one folder under the
// counter rule: the second copy, planning while the first one's batch
// runs, never takes a name the first one chose, with one pass or two
// (whose first pass may not have written anything yet). Nor do they ever
// share a file that each makes for itself (a snapshot, a preview picture).
// Copy A is this test's window; copy B is a second process of this test
// program that runs the case SecondCopy in the same home and working
// folder, with the same tools.
#include "BatchSupport.h"

#include "framepreview.h"
#include "frmdvd.h"

#include <wx/stdpaths.h>

#include <algorithm>
#include <cstdlib>

#include "ProgramProcess.h"
// X11's type name, not the fixture's Status().
#undef Status

namespace {

// The first copy's test folder, and the profile, for the second copy.
const char kCopyOf[] = "QF_BATCH_COPY_OF";
const char kCopyProfile[] = "QF_BATCH_COPY_PROFILE";
// Where the second copy tells where it makes its own files.
const char kCopyPlaces[] = "QF_BATCH_COPY_PLACES";

size_t LinesIn(const wxString& path)
{
    const std::string bytes = ReadFileBytes(path);
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

class TwoCopiesTest : public BatchTest
{
protected:
    // Where this copy makes the files that it makes for itself: the folder
    // of its DVD snapshots (as the player's command names it), its preview
    // picture, and its own folder (of the information file and the
    // joiner's list), one a line.
    static std::string OwnFiles()
    {
        wxString snapshots;
        for (const wxString& arg : CommandLine::Split(frmDVD::SnapshotCommand("/dev/sr0", 1, "00:00:01"))) {
            if (arg.StartsWith("jpeg:quality=80:outdir=", &snapshots))
                break;
        }
        if (snapshots.StartsWith("\"") && snapshots.EndsWith("\""))
            snapshots = snapshots.Mid(1, snapshots.length() - 2);
        return (snapshots + "\n" + framePreview::SnapshotPath() + "\n" + OwnTempDir() + "\n").utf8_string();
    }
};

TEST_F(TwoCopiesTest, ASecondCopyNeverTakesTheNamesTheFirstChose)
{
    const wxString a = Clip("a.avi"), b = Clip("b.avi");
    const wxString log = env.Root() + "/calls.log";
    const wxString hold = env.Root() + "/hold";
    for (int profile : {SINGLE, TWO_PASS}) {
        SCOPED_TRACE(profile == SINGLE ? "one pass" : "two passes");
        for (const wxString& path : FilesBelow(out))
            wxRemoveFile(path);
        RemoveIfThere(log);
        Open(profile);
        frame->configParam->fileNameParam->SetOverlapRule(1);
        AddRow(a);
        AddRow(b);
        // Every call of the tool waits while the hold stands: A's first
        // step, then B's.
        ASSERT_TRUE(WriteFileBytes(hold, ""));
        HoldTool("ffmpegzr", log, hold);
        ClickConvert();
        ASSERT_TRUE(PumpUntil([&] { return LinesIn(log) == 1; }));

        env.SetEnv(kCopyOf, env.Root());
        env.SetEnv(kCopyProfile, wxString::Format("%d", profile));
        const wxString said = env.Root() + "/second-copy.txt";
        ProgramProcess copy(wxStandardPaths::Get().GetExecutablePath(),
                            SecondCopyArguments("TwoCopiesTest.DISABLED_SecondCopy"), said);
        ASSERT_TRUE(copy.Started());
        // B has planned once its first step calls the tool.
        ASSERT_TRUE(PumpUntil([&] { return LinesIn(log) >= 2 || copy.Ended(); }));
        EXPECT_FALSE(copy.Ended()) << ReadFileBytes(said);
        ASSERT_TRUE(wxRemoveFile(hold));
        ASSERT_TRUE(PumpUntil([&] { return copy.Ended() && BatchOver(); }));
        ASSERT_TRUE(PumpUntilHandled(frame));
        EXPECT_TRUE(copy.EndedWithSuccess()) << copy.WaitStatus() << ReadFileBytes(said);

        EXPECT_EQ(out + "/a.mp4", frame->outputFiles[0]);
        EXPECT_EQ(out + "/b.mp4", frame->outputFiles.Last());
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ(wxString("Complete"), Cell(1));
        EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
        // Each copy's two files, whole.
        for (const char* name : {"a.mp4", "b.mp4", "a[0].mp4", "b[0].mp4"})
            ExpectDuration(out + "/" + name, 1.0);
        EXPECT_EQ(4u, FilesBelow(out).size());
    }
}

// Copy B: run only by the case above, as a process of its own.
TEST_F(TwoCopiesTest, TwoCopiesNeverShareAPictureOrAList)
{
    Open(SINGLE);
    const std::vector<std::string> ours = SplitLines(OwnFiles(), "\n");
    const wxString places = env.Root() + "/places.txt";
    env.SetEnv(kCopyOf, env.Root());
    env.SetEnv(kCopyPlaces, places);
    const wxString said = env.Root() + "/second-copy.txt";
    {
        ProgramProcess copy(wxStandardPaths::Get().GetExecutablePath(),
                            SecondCopyArguments("TwoCopiesTest.DISABLED_SecondCopyTellsItsOwnFiles"), said);
        ASSERT_TRUE(copy.Started());
        ASSERT_TRUE(PumpUntil([&] { return copy.Ended(); }));
        EXPECT_TRUE(copy.EndedWithSuccess()) << copy.WaitStatus() << ReadFileBytes(said);
    }
    const std::vector<std::string> theirs = SplitLines(ReadFileBytes(places), "\n");
    ASSERT_EQ(3u, ours.size());
    ASSERT_EQ(ours.size(), theirs.size()) << ReadFileBytes(places);
    // Each in its copy's own folder, in the temporary folder.
    const std::string ourFolder = RemoveSep(wxString::FromUTF8(ours[2])).utf8_string();
    const std::string theirFolder = RemoveSep(wxString::FromUTF8(theirs[2])).utf8_string();
    EXPECT_EQ(0u, theirFolder.find(TempDir().utf8_string())) << theirFolder;
    for (size_t k = 0; k < ours.size(); ++k) {
        EXPECT_NE(ours[k], theirs[k]);
        EXPECT_EQ(0u, ours[k].find(ourFolder)) << ours[k];
        EXPECT_EQ(0u, theirs[k].find(theirFolder)) << theirs[k];
    }
    // The second copy's own folder went with it; this copy's stays.
    EXPECT_FALSE(wxDirExists(wxString::FromUTF8(theirs[2])));
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(ours[2])));
}

TEST_F(TwoCopiesTest, DISABLED_SecondCopyTellsItsOwnFiles)
{
    wxString first, places;
    ASSERT_TRUE(wxGetEnv(kCopyOf, &first));
    ASSERT_TRUE(wxGetEnv(kCopyPlaces, &places));
    ASSERT_NO_FATAL_FAILURE(ShareTheFoldersOf(first));
    Open(SINGLE);
    ASSERT_TRUE(WriteFileBytes(places, OwnFiles()));
}

TEST_F(TwoCopiesTest, DISABLED_SecondCopy)
{
    wxString first, profileText;
    long profile = 0;
    ASSERT_TRUE(wxGetEnv(kCopyOf, &first));
    ASSERT_TRUE(wxGetEnv(kCopyProfile, &profileText) && profileText.ToLong(&profile));
    ASSERT_NO_FATAL_FAILURE(ShareTheFoldersOf(first));
    // The profiles are the first copy's (its working folder's).
    Open(static_cast<int>(profile));
    frame->configParam->fileNameParam->SetOverlapRule(1);
    AddRow(in + "/a.avi");
    AddRow(in + "/b.avi");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(out + "/a[0].mp4", frame->outputFiles[0]);
    EXPECT_EQ(out + "/b[0].mp4", frame->outputFiles.Last());
    EXPECT_EQ(wxString("Complete"), Cell(0));
    EXPECT_EQ(wxString("Complete"), Cell(1));
}

}  // namespace
