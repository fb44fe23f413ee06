// The digest sheet's name. The sheet tool takes the first name that
// nothing stands at and says which one it took: with a link standing under
// the first name that points nowhere, the row's sheet is found where the
// tool wrote it, and nothing is written through the link; with another
// copy's sheet written under that name while our tool runs, the row is
// judged by our sheet, and only ours is ever taken back.
#include "BatchSupport.h"

#include "DigestPhotoParam.h"
#include "FileStamp.h"

namespace {

class DigestLinkTest : public BatchTest
{
};

// A link that points nowhere under the sheet's name, or another name of a
// file there (a hard link), is passed by: the sheet takes the next name,
// and the file keeps its content under both names.
TEST_F(DigestLinkTest, ALinkUnderTheSheetsNameIsPassedByTheWindowAndTheTool)
{
    Open(SINGLE);
    frame->digestPhotoCheck->SetValue(true);
    DigestPhotoParam* digest = frame->configParam->digestPhotoParam;
    digest->SetDigestFormat("0");
    AddRow(Clip("clip.avi", 1));
    const wxString link = out + "/clip_digest.jpg";
    for (bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "another name of a file" : "a link that points nowhere");
        const wxString target = env.Root() + (hardLink ? "/precious.txt" : "/created-through-the-link.jpg");
        wxRemoveFile(out + "/clip_digest[0].jpg");
        wxRemoveFile(out + "/clip.mp4");
        if (hardLink) {
            ASSERT_EQ(0, unlink(link.fn_str()));
            ASSERT_TRUE(WriteFileBytes(target, "precious"));
            ASSERT_EQ(0, ::link(target.fn_str(), link.fn_str()));
        } else {
            ASSERT_EQ(0, symlink(target.fn_str(), link.fn_str()));
        }

        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
        EXPECT_TRUE(wxImage(out + "/clip_digest[0].jpg").IsOk());
        struct stat st;
        ASSERT_EQ(0, lstat(link.fn_str(), &st));
        if (hardLink) {
            EXPECT_EQ(FileStamp::Of(target).inode, st.st_ino);
            EXPECT_EQ("precious", ReadFileBytes(target));
        } else {
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_FALSE(wxFileExists(target));
        }
    }
}

// The other copy's sheet appears when our sheet tool starts; our tool then
// writes its sheet under the next name, or fails, or is stopped, or ends
// without a sheet.
TEST_F(DigestLinkTest, AnotherCopysSheetWrittenMeanwhileIsNeverTakenForOurs)
{
    Open(SINGLE);
    frame->digestPhotoCheck->SetValue(true);
    frame->configParam->digestPhotoParam->SetDigestFormat("0");
    const wxString clip = Clip("clip.avi", 1);
    const wxString theirs = out + "/clip_digest.jpg";
    const wxString ours = out + "/clip_digest[0].jpg";
    const wxString started = env.Root() + "/started";
    const wxString glim = env.Work() + "/Glim.exe";
    const std::string tool = "'" + (RunDir() + "/Glim.exe").utf8_string() + "' \"$@\"";
    const struct {
        const char* what;
        std::string then;  // what the stand-in does once the other sheet stands there
        bool stop;
        const char* cell;
        bool oursLeft;
    } cases[] = {
        {"succeeds", "exec " + tool + "\n", false, "Complete", true},
        {"fails after writing its sheet", tool + "\nexit 1\n", false, "Failed", false},
        {"is stopped after writing its sheet",
         tool + "\n: > '" + started.utf8_string() + "'\n" + ShellWaitWhile("true"), true, "", false},
        {"ends without a sheet", "exit 0\n", false, "Failed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const wxString& path : FilesBelow(out))
            wxRemoveFile(path);
        RemoveIfThere(started);
        ClearRows();
        AddRow(clip);
        unlink(glim.fn_str());
        ASSERT_TRUE(WriteScript(glim, "printf theirs > '" + theirs.utf8_string() + "'\n" + c.then));
        WhenReady stop([&] { return c.stop && wxFileExists(started); }, [&] { ClickStop(); });
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(c.stop, stop.done);
        EXPECT_EQ(wxString(c.cell), Cell(0)) << Status().utf8_string();
        EXPECT_EQ("theirs", ReadFileBytes(theirs));
        EXPECT_EQ(c.oursLeft, Exists(ours));
        if (c.oursLeft) {
            EXPECT_TRUE(wxImage(ours).IsOk());
        }
        ExpectDuration(out + "/clip.mp4", 1.0);
    }
    EXPECT_EQ(wxString("Failed: Glim (clip.avi): the tool wrote no file"), Status());
}

}  // namespace
