// Under the overwrite rule a step writes over a file from before the batch:
// what the tool did to that file decides. A file it changed or replaced and
// then failed on is the tool's and goes; a file it left as it was stays,
// and a step that left it so is no success, whatever its exit code. A file
// that the tool wrote into is unfinished only until its step is over.
#include "BatchSupport.h"

#include <csignal>
#include <cstring>

#include <utime.h>

namespace {

class OverwriteTest : public BatchTest
{
protected:
    // A file from before the batch: written an hour ago.
    void OldFile(const wxString& path, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        struct utimbuf times;
        times.actime = times.modtime = time(nullptr) - 3600;
        ASSERT_EQ(0, utime(path.fn_str(), &times));
    }

    wxString DataFolder() const { return env.Home() + "/.Quillfern.dir"; }
};

TEST_F(OverwriteTest, WhatTheToolDidToTheFileFromBeforeDecides)
{
    Open(SCRIPT);
    ASSERT_EQ(2, frame->configParam->fileNameParam->GetOverlapRule());
    WriteTool("  *killed*) printf partial > \"$out\"; kill -KILL $$ ;;\n"
              "  *cut*) printf partial > \"$out\"; exit 1 ;;\n"
              "  *replaced*) printf partial > \"$out.new\"; mv \"$out.new\" \"$out\"; exit 1 ;;\n"
              "  *idle*) exit 0 ;;\n"
              "  *refused*) exit 1 ;;\n"
              "  *same*) printf older > \"$out\" ;;\n"
              "  *) printf video > \"$out\" ;;\n");
    const struct {
        const char* input;
        const char* cell;
        const char* left;  // under the output's name afterwards; nullptr for nothing
    } cases[] = {
        {"killed.avi", "Failed", nullptr},     // cut short by a signal after truncating
        {"cut.avi", "Failed", nullptr},        // failed after writing part of it
        {"replaced.avi", "Failed", nullptr},   // put a new file in its place, then failed
        {"idle.avi", "Failed", "older"},       // said success without writing
        {"refused.avi", "Failed", "older"},    // failed without writing
        {"same.avi", "Complete", "older"},     // wrote it anew, with the same bytes
        {"good.avi", "Complete", "video"},
    };
    std::vector<wxString> inputs;
    for (const auto& c : cases) {
        inputs.push_back(Input(c.input));
        AddRow(inputs.back());
        OldFile(out + "/" + wxFileName(c.input).GetName() + ".mp4", "older");
    }

    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    for (size_t k = 0; k < WXSIZEOF(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.input);
        ExpectRow(static_cast<int>(k), c.input, c.cell, c.left);
        EXPECT_FALSE(Exists(out + "/" + wxFileName(c.input).GetName() + ".mp4.new"));
        EXPECT_FALSE(NotedUnfinished(DataFolder(), out + "/" + wxFileName(c.input).GetName() + ".mp4"));
    }
    ExpectInputsUntouched(inputs);
    EXPECT_EQ("Failed: ffmpeg (killed.avi): tool was ended by signal 9 (" + std::string(strsignal(SIGKILL)) + "); "
              "ffmpeg (cut.avi): tool ended with exit code 1; ffmpeg (replaced.avi): tool ended with exit code 1; "
              "ffmpeg (idle.avi): the tool left the file from before as it was; "
              "ffmpeg (refused.avi): tool ended with exit code 1",
              Status().utf8_string());
}

// Once the first pass has written over the file from before, the file is
// the batch's: a second pass that fails takes it back, as it would take
// back a file the batch had made.
TEST_F(OverwriteTest, ASecondPassThatFailsTakesBackWhatTheFirstWroteOverAnOldFile)
{
    Open(SCRIPT_TWO_PASS);
    WriteTool("  *p2fail*) if [ \"$pass\" = 1 ]; then printf pass1 > \"$out\"; else exit 1; fi ;;\n"
              "  *) printf \"pass$pass\" > \"$out\" ;;\n");
    AddRow(Input("p2fail.avi"));
    AddRow(Input("good.avi"));
    OldFile(out + "/p2fail.mp4", "older");
    OldFile(out + "/good.mp4", "older");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Failed"), Cell(0));
    EXPECT_FALSE(Exists(out + "/p2fail.mp4"));
    EXPECT_EQ(wxString("Complete"), Cell(1));
    EXPECT_EQ("pass2", ReadFileBytes(out + "/good.mp4"));
    EXPECT_FALSE(NotedUnfinished(DataFolder(), out + "/good.mp4"));
}

}  // namespace
