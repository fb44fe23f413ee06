// The profile file that comes with the program: it loads, every profile
// builds a command for the batch, and the set covers the kinds of output
// the main window treats specially.
#include "ShippedProfiles.h"
#include "TestEnv.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// Loads the shipped file into list before each test. A failed assertion in SetUp keeps the test
// body from running, so every test body can rely on at least one loaded profile.
class ShippedProfilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxFileName::FileExists(ShippedProfilePath())) << ShippedProfilePath();
        // Profiles are loaded as system profiles, which EveryProfileBuildsABatchCommand checks
        // back through profile_type.
        ASSERT_TRUE(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, ShippedProfilePath()));
        ASSERT_GT(list.GetCount(), 0u);
    }

    TranscodingProfile list;
};

}  // namespace

TEST_F(ShippedProfilesTest, WorkingFolderCopyMatchesTheSource)
{
    // Compares byte for byte, so the tests check the same file the source tree holds under data.
    EXPECT_EQ(ReadFileBytes(ShippedProfilePath()), ReadFileBytes(SourceDir() + "/data/Transcoding_default.xml"));
}

TEST_F(ShippedProfilesTest, EveryProfileBuildsABatchCommand)
{
    // set::insert returns false in .second when a title is already present, which is how
    // duplicates are caught.
    std::set<wxString> titles;
    for (size_t index = 0; index < list.GetCount(); ++index) {
        ProfileItem* p = list.GetProfileItem(static_cast<int>(index));
        ASSERT_NE(p, nullptr);
        // Tags every failure in this iteration with the profile's title, converted to UTF-8 for
        // gtest.
        SCOPED_TRACE(std::string(p->title.utf8_str()));
        EXPECT_FALSE(p->title.empty());
        EXPECT_TRUE(titles.insert(p->title).second) << "title used twice";
        EXPECT_EQ(p->profile_type, ProfileItem::PROFILE_TYPE_SYSTEM);
        EXPECT_EQ(p->exec, "cores/ffmpegzr");
        EXPECT_TRUE(p->y) << "ffmpeg would stop and ask before overwriting";
        EXPECT_FALSE(p->ext.empty());
        // The working profile never carries a target, so no profile may need one.
        EXPECT_TRUE(p->target.empty());

        ProfileItem working = WorkingCopy(p);
        // All flags off is the batch form. The quoted output must carry the profile's extension:
        // for ext "mp4" the text "$ARG[3].mp4" must appear within quotes.
        const wxString command = working.GetTranscodeCommand(false, false, false);
        EXPECT_FALSE(command.empty());
        EXPECT_NE(command.Find("\"$ARG[1]\""), wxNOT_FOUND) << command;
        EXPECT_NE(command.Find("\"$ARG[3]." + p->ext + "\""), wxNOT_FOUND) << command;
        EXPECT_TRUE(command.StartsWith("cores/ffmpegzr ")) << command;

        // The preview form is built with sharp image on and must hold both preview placeholders.
        const wxString preview = working.GetTranscodeCommand(true, true, false);
        EXPECT_NE(preview.Find("$ARG[preview1]"), wxNOT_FOUND);
        EXPECT_NE(preview.Find("$ARG[preview2]"), wxNOT_FOUND);
    }
}

TEST_F(ShippedProfilesTest, FirstProfileIsAnH264Mp4Default)
{
    const ProfileItem* first = list.GetProfileItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->vcodec, "libx264");
    EXPECT_EQ(first->ext, "mp4");
    EXPECT_FALSE(first->vn);
    EXPECT_FALSE(first->pass2);
    EXPECT_FALSE(first->psp);
    EXPECT_FALSE(first->s.empty());
    EXPECT_FALSE(first->b.empty());
    EXPECT_FALSE(first->acodec.empty());
}

TEST_F(ShippedProfilesTest, CoversTheSpecialKinds)
{
    // Comparisons that go through lower accept any letter case, so "AAC" or "DivX" match as well;
    // the other fields must match exactly.
    const auto lower = [](const wxString& s) { return s.Lower(); };
    const struct {
        const char* kind;
        std::function<bool(const ProfileItem&)> is;
    } kinds[] = {
        {"H.264 + AAC in MP4",
         [&](const ProfileItem& p) { return p.vcodec == "libx264" && (lower(p.acodec) == "libfaac" || lower(p.acodec) == "aac") && p.ext == "mp4"; }},
        {"PSP, thumbnail step", [](const ProfileItem& p) { return p.psp && p.f == "psp"; }},
        {"two-pass", [](const ProfileItem& p) { return p.pass2; }},
        {"DivX AVI, joined with mencoder", [&](const ProfileItem& p) { return lower(p.vtag) == "divx" && p.ext == "avi"; }},
        {"mobile 3GP", [](const ProfileItem& p) { return p.vcodec == "h263" && p.s == "176x144" && p.ext == "3gp"; }},
        {"Flash FLV", [](const ProfileItem& p) { return p.f == "flv" && p.ext == "flv"; }},
        {"audio-only MP3", [](const ProfileItem& p) { return p.vn && p.acodec == "libmp3lame" && p.ext == "mp3"; }},
        {"fixed audio", [](const ProfileItem& p) { return p.disable_change_audio; }},
    };
    // Each kind needs at least one matching profile; the inner loop stops at the first match.
    for (const auto& kind : kinds) {
        bool found = false;
        for (auto node = list.GetFirst(); node && !found; node = node->GetNext())
            found = kind.is(*node->GetData());
        EXPECT_TRUE(found) << kind.kind;
    }
}

TEST_F(ShippedProfilesTest, AudioOnlyProfilesGiveNoVideoOptions)
{
    for (auto node = list.GetFirst(); node; node = node->GetNext()) {
        ProfileItem* p = node->GetData();
        if (!p->vn)
            continue;
        ProfileItem working = WorkingCopy(p);
        const wxString command = working.GetTranscodeCommand(false, false, false);
        // The blanks around "-s" keep it from matching inside " -ss 3" or " -sameq".
        EXPECT_EQ(command.Find(" -s "), wxNOT_FOUND) << command;
        EXPECT_EQ(command.Find(" -vcodec "), wxNOT_FOUND) << command;
        EXPECT_NE(command.Find(" -vn"), wxNOT_FOUND) << command;
    }
}
