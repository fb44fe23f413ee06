/*
 * Checks that ProfileItem keeps its fields across WriteConfig and ReadConfig through a
 * SettingsStore file, writes its keys in a fixed order, clears only its keyed fields when reading
 * an empty store, and what CopyFrom and the setters copy in from other records. FillAll gives each
 * field its own value, so a value read into the wrong field shows up as a mismatch. The fixture
 * works in a folder per test from TempEnvTest. The aspect, rotation, picture, target, vtag and
 * source size fields have no key, so a write and read leaves them as they were.
 */
#include "AspectFixResizeParam.h"
#include "FFmpegZrParam.h"
#include "ProfileItem.h"
#include "QualityParam.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include <wx/textfile.h>

#include <gtest/gtest.h>

namespace {

// Fills every field with a distinct value.
void FillAll(ProfileItem& p)
{
    // Title and input hold "$ARG[1]" as plain text; with ARG set in the environment, the round
    // trip fails if the store expands it on the way in or out.
    p.title = "iPod $ARG[1]";
    // OTHER, so reading it back can be told apart from the SYSTEM that an empty store gives.
    p.profile_type = ProfileItem::PROFILE_TYPE_OTHER;
    p.exec = "cores/ffmpegzr";
    p.output = "$ARG[3]";
    p.ext = "mp4";
    p.i = "$ARG[1]";
    p.f = "mp4";
    p.y = true;
    p.psp = true;
    p.deinterlace = true;
    p.b = "512k"; p.r = "30"; p.s = "320x240"; p.aspect = "4:3";
    p.croptop = "1"; p.cropbottom = "2"; p.cropleft = "3"; p.cropright = "4";
    p.padtop = "5"; p.padbottom = "6"; p.padleft = "7"; p.padright = "8"; p.padcolor = "000000";
    p.vn = true; p.disable_change_audio = true; p.vcodec = "libx264"; p.sameq = true; p.pass2 = true;
    p.ab = "128k"; p.ar = "44100"; p.ac = "2"; p.an = true; p.acodec = "aac"; p.vol = "256"; p.async = true;
    p.t = "12"; p.ss = "3"; p.fs = "100";
    p.fixAspect = true; p.fixAspectMethod = "1"; p.rotate = "2"; p.mirror = true;
    p.sharp = "30"; p.contrast = "128"; p.gamma = "100";
    p.target = "ntsc-dvd"; p.vtag = "DIVX"; p.sourceVideoSize = "720x480";
}

class ProfileStoreTest : public TempEnvTest
{
};

}  // namespace

TEST_F(ProfileStoreTest, WriteThenReadReproducesTheStoredFields)
{
    // Gives ARG a value, so any expansion of "$ARG[1]" would change the text read back.
    env.SetEnv("ARG", "corrupted");
    ProfileItem written;
    FillAll(written);
    const wxString path = env.Root() + "/p.conf";
    {
        SettingsStore store(path, wxString());
        written.WriteConfig(&store);
    }
    SettingsStore store(path, wxString());
    ProfileItem read;
    read.ReadConfig(&store);

    ProfileItem expected = written;
    // Values without a key keep what the new record had.
    expected.fixAspect = false; expected.fixAspectMethod.clear(); expected.rotate.clear(); expected.mirror = false;
    expected.sharp.clear(); expected.contrast.clear(); expected.gamma.clear();
    expected.target.clear(); expected.vtag.clear(); expected.sourceVideoSize.clear();

    // Pairs of read and expected text. A failure shows only the two values, so the differing text
    // points to the field.
    const wxString fields[][2] = {
        {read.title, expected.title}, {read.exec, expected.exec}, {read.output, expected.output},
        {read.ext, expected.ext}, {read.i, expected.i}, {read.f, expected.f}, {read.b, expected.b},
        {read.r, expected.r}, {read.s, expected.s}, {read.aspect, expected.aspect},
        {read.croptop, expected.croptop}, {read.cropbottom, expected.cropbottom},
        {read.cropleft, expected.cropleft}, {read.cropright, expected.cropright},
        {read.padtop, expected.padtop}, {read.padbottom, expected.padbottom},
        {read.padleft, expected.padleft}, {read.padright, expected.padright},
        {read.padcolor, expected.padcolor}, {read.vcodec, expected.vcodec}, {read.ab, expected.ab},
        {read.ar, expected.ar}, {read.ac, expected.ac}, {read.acodec, expected.acodec},
        {read.vol, expected.vol}, {read.t, expected.t}, {read.ss, expected.ss}, {read.fs, expected.fs},
        {read.fixAspectMethod, expected.fixAspectMethod}, {read.rotate, expected.rotate},
        {read.sharp, expected.sharp}, {read.target, expected.target}, {read.vtag, expected.vtag},
        {read.sourceVideoSize, expected.sourceVideoSize},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f[0], f[1]);
    // The flags are kept apart because bools do not fit the wxString table.
    const bool flags[][2] = {
        {read.y, expected.y}, {read.psp, expected.psp}, {read.deinterlace, expected.deinterlace},
        {read.vn, expected.vn}, {read.disable_change_audio, expected.disable_change_audio},
        {read.sameq, expected.sameq}, {read.pass2, expected.pass2}, {read.an, expected.an},
        {read.async, expected.async}, {read.fixAspect, expected.fixAspect}, {read.mirror, expected.mirror},
    };
    for (const auto& f : flags)
        EXPECT_EQ(f[0], f[1]);
    EXPECT_EQ(read.profile_type, ProfileItem::PROFILE_TYPE_OTHER);
}

TEST_F(ProfileStoreTest, KeysAreWrittenInOrder)
{
    ProfileItem p;
    FillAll(p);
    const wxString path = env.Root() + "/order.conf";
    {
        SettingsStore store(path, wxString());
        p.WriteConfig(&store);
    }
    wxTextFile file(path);
    ASSERT_TRUE(file.Open());
    wxArrayString keys;
    // wxTextFile's Eof is true once the current line is the last, so this loop stops before the
    // last line. Lines without '=' are skipped, such as group headers.
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine())
        if (line.Contains("="))
            keys.Add(line.BeforeFirst('='));
    // Adds the last line's key, unless it equals the key already added last.
    if (file.GetLastLine().Contains("=") && (keys.empty() || keys.Last() != file.GetLastLine().BeforeFirst('=')))
        keys.Add(file.GetLastLine().BeforeFirst('='));
    // 38 keys. deinterlace comes before psp, and none of the unkeyed fields from FillAll appear.
    const char* order[] = {"profile_Title", "profile_type", "exec", "output", "ext", "i", "f", "y", "deinterlace",
                           "psp", "b", "r", "s", "aspect", "croptop", "cropbottom", "cropleft", "cropright",
                           "padtop", "padbottom", "padleft", "padright", "padcolor", "vn", "disable_change_audio",
                           "vcodec", "sameq", "pass2", "ab", "ar", "ac", "an", "acodec", "vol", "async", "t",
                           "ss", "fs"};
    // Stops before the indexed loop can read past either list.
    ASSERT_EQ(keys.size(), std::size(order));
    for (size_t k = 0; k < keys.size(); ++k)
        EXPECT_EQ(keys[k], order[k]);
}

TEST_F(ProfileStoreTest, ReadFromEmptyStoreClearsKeyedFieldsOnly)
{
    SettingsStore store(env.Root() + "/empty.conf", wxString());
    ProfileItem p;
    FillAll(p);
    // Every keyed field goes to empty or false and the type goes to SYSTEM, while the unkeyed
    // fields keep FillAll's values.
    p.ReadConfig(&store);
    EXPECT_EQ(p.title, "");
    EXPECT_EQ(p.exec, "");
    EXPECT_FALSE(p.y);
    EXPECT_FALSE(p.pass2);
    EXPECT_EQ(p.profile_type, ProfileItem::PROFILE_TYPE_SYSTEM);
    EXPECT_TRUE(p.fixAspect);
    EXPECT_EQ(p.rotate, "2");
    EXPECT_EQ(p.target, "ntsc-dvd");
    EXPECT_EQ(p.vtag, "DIVX");
    EXPECT_EQ(p.sourceVideoSize, "720x480");
}

TEST(ProfileItemCopy, KeepsTargetFsAndSourceSizeAndResetsTimes)
{
    ProfileItem from;
    FillAll(from);
    ProfileItem to;
    // "mine" differs from FillAll's "100", so the check below shows that CopyFrom leaves the
    // destination's fs alone.
    to.fs = "mine";
    to.CopyFrom(&from);
    // Start and length times are reset to zero in six-decimal form instead of being copied, and
    // target and source size are emptied.
    EXPECT_EQ(to.t, "0.000000");
    EXPECT_EQ(to.ss, "0.000000");
    EXPECT_EQ(to.target, "");
    EXPECT_EQ(to.fs, "mine");
    EXPECT_EQ(to.sourceVideoSize, "");
    EXPECT_EQ(to.vtag, "DIVX");
    EXPECT_EQ(to.vol, "256");
    EXPECT_EQ(to.title, from.title);
    EXPECT_EQ(to.padcolor, from.padcolor);
    EXPECT_TRUE(to.async);
    EXPECT_TRUE(to.mirror);
    EXPECT_EQ(to.gamma, "100");
    EXPECT_EQ(to.profile_type, ProfileItem::PROFILE_TYPE_OTHER);
    // Changing the source after the copy leaves the copy's title as it was.
    from.title = "changed";
    EXPECT_EQ(to.title, "iPod $ARG[1]");
}

TEST(ProfileItemSetters, CopyTheRecordsIn)
{
    ProfileItem p;
    FFmpegZrParam zr;
    // Rotate 3 and gamma 128 are stored as decimal text.
    zr.SetMirror(false); zr.SetRotate(3); zr.SetSharp(30); zr.SetContrast(128); zr.SetGamma(128);
    p.SetFFmpegZrParam(&zr);
    EXPECT_FALSE(p.mirror);
    EXPECT_EQ(p.rotate, "3");
    EXPECT_EQ(p.sharp, "30");
    EXPECT_EQ(p.contrast, "128");
    EXPECT_EQ(p.gamma, "128");
    // A negative number keeps its sign in the text.
    zr.SetSharp(-5);
    p.SetFFmpegZrParam(&zr);
    EXPECT_EQ(p.sharp, "-5");

    AspectFixResizeParam aspect;
    aspect.SetFixAspect(true); aspect.SetFixAspectMethod(1);
    p.SetAspectFixResizeParam(&aspect, "720x480");
    EXPECT_TRUE(p.fixAspect);
    EXPECT_EQ(p.fixAspectMethod, "1");
    EXPECT_EQ(p.sourceVideoSize, "720x480");
    // An empty source size clears the field instead of keeping "720x480".
    p.SetAspectFixResizeParam(&aspect, "");
    EXPECT_EQ(p.sourceVideoSize, "");

    QualityParam q;
    q.SetVideoSize("640x480"); q.SetAudioBitrate("96k"); q.SetAudioRate("22050"); q.SetAudioChannel("1");
    // A video bitrate set beforehand is emptied by SetQualityParam, as the check on b shows.
    p.b = "999k";
    p.SetQualityParam(&q);
    EXPECT_EQ(p.s, "640x480");
    EXPECT_EQ(p.b, "");
    EXPECT_EQ(p.ab, "96k");
    EXPECT_EQ(p.ar, "22050");
    EXPECT_EQ(p.ac, "1");
}
