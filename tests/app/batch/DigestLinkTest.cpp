// The digest sheet's name, with a link standing under it that points
// nowhere: the window and the sheet tool take the same next name, so the
// row's sheet is found where the tool wrote it, and nothing is written
// through the link.
#include "BatchSupport.h"

#include "DigestPhotoParam.h"

namespace {

class DigestLinkTest : public BatchTest
{
};

TEST_F(DigestLinkTest, ALinkUnderTheSheetsNameIsPassedByTheWindowAndTheTool)
{
    Open(SINGLE);
    frame->digestPhotoCheck->SetValue(true);
    DigestPhotoParam* digest = frame->configParam->digestPhotoParam;
    digest->SetDigestFormat("0");
    AddRow(Clip("clip.avi", 1));
    const wxString target = env.Root() + "/created-through-the-link.jpg";
    const wxString link = out + "/clip_digest.jpg";
    ASSERT_EQ(0, symlink(target.fn_str(), link.fn_str()));

    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    EXPECT_TRUE(wxImage(out + "/clip_digest[0].jpg").IsOk());
    struct stat st;
    ASSERT_EQ(0, lstat(link.fn_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(wxFileExists(target));
}

}  // namespace
