// A file from before that stands at a name the batch writes, and that has
// another name too (a hard link): under the overwrite rule the name gets a
// new file, and the other name keeps the old file byte for byte, whichever
// file the name is (a row's output, over one pass or two, a PSP thumbnail,
// the joined file of either joiner, a sheet). A step that fails gives the
// name back to the old file.
#include "BatchSupport.h"

#include "DigestPhotoParam.h"

namespace {

const char kPrecious[] = "precious: the user's own bytes\n";

class SecondNameTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        precious = env.Root() + "/precious.txt";
    }

    // Makes name another name of a file that holds kPrecious.
    void LinkPrecious(const wxString& name)
    {
        RemoveIfThere(precious);
        ASSERT_TRUE(WriteFileBytes(precious, kPrecious));
        ASSERT_EQ(0, link(precious.fn_str(), name.fn_str())) << name.utf8_string();
    }

    // The other name holds what it held, and the name a file of its own.
    void ExpectNameReplaced(const wxString& name)
    {
        EXPECT_EQ(kPrecious, ReadFileBytes(precious)) << "the other name of the file was written into";
        const FileStamp at = FileStamp::Of(name);
        EXPECT_TRUE(at.regular) << name.utf8_string();
        EXPECT_NE(FileStamp::Of(precious).inode, at.inode) << name.utf8_string();
    }

    // The name is a name of the old file again, which is as it was.
    void ExpectNameGivenBack(const wxString& name)
    {
        EXPECT_EQ(kPrecious, ReadFileBytes(precious));
        EXPECT_EQ(FileStamp::Of(precious).inode, FileStamp::Of(name).inode) << name.utf8_string();
    }

    void EmptyOut()
    {
        wxArrayString files;
        wxDir::GetAllFiles(out, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& file : files)
            ASSERT_TRUE(wxRemoveFile(file)) << file.utf8_string();
    }

    wxString precious;
};

TEST_F(SecondNameTest, EachFileTheBatchReplacesGetsANewFileAndTheOtherNameKeepsTheOld)
{
    enum Kind { OUTPUT, PASSES, MENCODER_JOIN, MP4BOX_JOIN, SHEET };
    const struct {
        const char* name;
        Kind kind;
        int profile;
        const char* linked;  // the name in out that is another name of the precious file
    } cases[] = {
        {"a row's output", OUTPUT, SINGLE, "clip.mp4"},
        {"a row's output over two passes", PASSES, TWO_PASS, "clip.mp4"},
        {"the joined file of mencoder", MENCODER_JOIN, DIVX, "both.avi"},
        {"the joined file of mp4box", MP4BOX_JOIN, SINGLE, "both.mp4"},
        // The sheet tool takes the next free name.
        {"a sheet", SHEET, SINGLE, "clip_digest.jpg"},
    };
    Open(SINGLE);
    frame->configParam->digestPhotoParam->SetDigestFormat("0");
    const wxString clip = Clip("clip.avi"), a = Clip("a.avi"), b = Clip("b.avi");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyOut();
        ClearRows();
        SelectProfile(c.profile);
        const bool join = c.kind == MENCODER_JOIN || c.kind == MP4BOX_JOIN;
        if (join) {
            AddRow(a);
            AddRow(b);
            prompts.AnswerText("both");
        } else {
            AddRow(clip);
        }
        frame->combinedVideoCheck->SetValue(join);
        frame->digestPhotoCheck->SetValue(c.kind == SHEET);
        const wxString linked = out + "/" + c.linked;
        ASSERT_NO_FATAL_FAILURE(LinkPrecious(linked));
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
        EXPECT_EQ(wxString("Complete"), Cell(0));
        if (c.kind == SHEET) {
            ExpectNameGivenBack(linked);
            EXPECT_TRUE(wxImage(out + "/clip_digest[0].jpg").IsOk());
        } else {
            ExpectNameReplaced(linked);
            const wxString ext = "." + wxFileName(linked).GetExt();
            const double made = join ? ProbeDuration(out + "/a" + ext) + ProbeDuration(out + "/b" + ext) : 1.0;
            EXPECT_NEAR(made, ProbeDuration(linked), 0.1);
        }
    }
}

TEST_F(SecondNameTest, APspThumbnailGetsANewFileAndTheOtherNameKeepsTheOld)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedPspWithAClip());
    const wxString linked = out + "/long.jpg";
    ASSERT_NO_FATAL_FAILURE(LinkPrecious(linked));
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    ExpectNameReplaced(linked);
    wxImage thumb;
    EXPECT_TRUE(thumb.LoadFile(linked, wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(160, thumb.GetWidth());
}

// The stand-in tool writes its output by name, as the real tools do (the
// shell's ">" writes into the file that stands there).
TEST_F(SecondNameTest, AStepThatDoesNotSucceedGivesTheNameBackToTheOldFile)
{
    Open(SCRIPT);
    const wxString started = env.Root() + "/started";
    WriteTool("  *cut*) printf partial > \"$out\"; exit 1 ;;\n"
              "  *idle*) exit 0 ;;\n"
              "  *p2fail*) if [ \"$pass\" = 1 ]; then printf pass1 > \"$out\"; else printf partial > \"$out\"; exit 1; fi ;;\n"
              "  *held*) printf partial > \"$out\"; : > '" + started.utf8_string() + "'\n" + ShellWaitWhile("true") +
              " ;;\n"
              "  *) printf \"video$pass\" > \"$out\" ;;\n");
    const struct {
        const char* input;
        int profile;
        bool stop;          // stopped while its tool runs
        const char* cell;   // how the row ends; nullptr when the name was replaced
    } cases[] = {
        {"cut.avi", SCRIPT, false, "Failed"},
        {"idle.avi", SCRIPT, false, "Failed"},
        {"p2fail.avi", SCRIPT_TWO_PASS, false, "Failed"},
        {"held.avi", SCRIPT, true, ""},
        {"good.avi", SCRIPT, false, nullptr},
        {"good-passes.avi", SCRIPT_TWO_PASS, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EmptyOut();
        RemoveIfThere(started);
        ClearRows();
        SelectProfile(c.profile);
        const wxString input = Input(c.input);
        AddRow(input);
        const wxString linked = out + "/" + wxFileName(c.input).GetName() + ".mp4";
        ASSERT_NO_FATAL_FAILURE(LinkPrecious(linked));
        WhenReady stop([&] { return c.stop && wxFileExists(started); }, [&] { ClickStop(); });
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(c.stop, stop.done);
        if (c.cell) {
            EXPECT_EQ(wxString(c.cell), Cell(0));
            ExpectNameGivenBack(linked);
        } else {
            EXPECT_EQ(wxString("Complete"), Cell(0));
            ExpectNameReplaced(linked);
            EXPECT_EQ(c.profile == SCRIPT ? "video" : "video2", ReadFileBytes(linked));
        }
        ExpectInputsUntouched({input});
    }
}

}  // namespace
