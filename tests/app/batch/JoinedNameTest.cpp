// The joined file's name follows the overlap rule as the rows' outputs do:
// a file standing at the name is replaced only under the overwrite rule;
// the counter rule takes the next free name; under the skip rule the join
// is not made, the converted parts stay, and the end of the batch says
// that the name is taken. The joined file is never one of its own parts.
#include "BatchSupport.h"

namespace {

class JoinedNameTest : public BatchTest
{
};

TEST_F(JoinedNameTest, EachRuleTreatsATakenJoinedName)
{
    Open(SCRIPT);
    WriteTool("  *) printf video > \"$out\" ;;\n");
    UseTool("mp4box", "for a; do last=$a; done\nprintf joined > \"$last\"\n");
    const wxString a = Input("a.avi"), b = Input("b.avi");
    const struct {
        int rule;
        const char* typed;
        bool older;          // all.mp4 stands there before the batch
        const char* joined;  // where the joined file goes; nullptr: not made
        const char* status;
    } cases[] = {
        {0, "all", true, nullptr, "all.mp4 is not made: the name is taken."},
        {0, "a", false, nullptr, "a.mp4 is not made: the name is taken."},
        {0, "all", false, "all.mp4", "ffmpeg process tarminated."},
        {1, "all", true, "all[0].mp4", "ffmpeg process tarminated."},
        {2, "all", true, "all.mp4", "ffmpeg process tarminated."},
        {2, "a", false, "a[0].mp4", "ffmpeg process tarminated."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("rule %d, %s, %s", c.rule, c.typed, c.older ? "taken" : "free"));
        for (const char* name : {"a.mp4", "b.mp4", "all.mp4", "all[0].mp4", "a[0].mp4"})
            RemoveIfThere(out + "/" + wxString(name));
        ClearRows();
        AddRow(a);
        AddRow(b);
        if (c.older) {
            ASSERT_TRUE(WriteFileBytes(out + "/all.mp4", "older"));
        }
        frame->configParam->fileNameParam->SetOverlapRule(c.rule);
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText(c.typed);
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(wxString(c.status), Status());
        // The parts are made whatever becomes of the join.
        EXPECT_EQ("video", ReadFileBytes(out + "/a.mp4"));
        EXPECT_EQ("video", ReadFileBytes(out + "/b.mp4"));
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ(wxString("Complete"), Cell(1));
        if (c.joined) {
            EXPECT_EQ(wxString("mp4box"), frame->stepNames.Last());
            EXPECT_EQ("joined", ReadFileBytes(out + "/" + c.joined));
        } else {
            EXPECT_EQ(wxString("ffmpeg"), frame->stepNames.Last());
        }
        const bool olderStays = c.older && (!c.joined || wxString(c.joined) != "all.mp4");
        if (olderStays) {
            EXPECT_EQ("older", ReadFileBytes(out + "/all.mp4"));
        }
        // Nothing else is left (no name held for the join).
        const std::vector<wxString> left = FilesBelow(out);
        EXPECT_EQ(2u + (c.joined ? 1 : 0) + (olderStays ? 1 : 0), left.size()) << left.back();
    }
}

}  // namespace
