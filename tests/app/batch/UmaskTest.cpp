// A normal user's batch under any umask: one that leaves even the user no
// right to write what is made (0277), and one that keeps everything from
// the others (0077). Every step writes its file, with one pass and with
// two, with a sheet, a PSP thumbnail and a join by either joiner, and each
// file the batch leaves has the mode that the umask gives a new file.
#include "BatchSupport.h"
#include "NormalUser.h"

#include <sys/stat.h>

namespace {

class UmaskTest : public BatchTest
{
};

// The umask for as long as it lives.
class UmaskFor
{
public:
    explicit UmaskFor(mode_t mask) : before(umask(mask)) {}
    ~UmaskFor() { umask(before); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

private:
    mode_t before;
};

std::vector<std::string> NamesBelow(const wxString& folder)
{
    std::vector<std::string> names;
    for (const wxString& file : FilesBelow(folder))
        names.push_back(wxFileName(file).GetFullName().utf8_string());
    return names;
}

TEST_F(UmaskTest, EveryStepWritesItsFileAndEachFileHasTheUmasksMode)
{
    RUN_AS_NORMAL_USER();
    const wxString a = Clip("a.avi"), b = Clip("b.avi"), psp = Clip("long.avi", 5);
    const struct {
        const char* name;
        int profile;  // 0: the shipped PSP profile
        bool sheet;
        bool join;
        std::vector<std::string> made;
    } batches[] = {
        {"one pass and a sheet", SINGLE, true, false, {"a.mp4", "a_digest.jpg"}},
        {"two passes, joined", TWO_PASS, false, true, {"a.mp4", "all.mp4", "b.mp4"}},
        {"joined by mencoder", DIVX, false, true, {"a.avi", "all.avi", "b.avi"}},
        {"PSP thumbnail", 0, false, false, {"long.jpg", "long.mp4"}},
    };
    const struct {
        mode_t umask;
        int mode;  // what a file made with 0666 gets
    } masks[] = {{0277, 0400}, {0077, 0600}};
    for (const auto& mask : masks) {
        for (const auto& batch : batches) {
            SCOPED_TRACE(wxString::Format("umask %04o, ", static_cast<unsigned>(mask.umask)) + batch.name);
            for (const wxString& file : FilesBelow(out))
                wxRemoveFile(file);
            const UmaskFor umaskFor(mask.umask);
            if (batch.profile == 0) {
                ASSERT_TRUE(wxCopyFile(RunDir() + "/Transcoding_default.xml", env.Work() + "/Transcoding_default.xml"));
                OpenShipped("PSP");
                AddRow(psp);
            } else {
                Open(batch.profile);
                AddRow(a);
                if (batch.join)
                    AddRow(b);
            }
            // A small sheet, quickly made.
            frame->digestPhotoCheck->SetValue(batch.sheet);
            DigestPhotoParam* digest = frame->configParam->digestPhotoParam;
            digest->SetInfo("0");
            digest->SetThumbTime("0");
            digest->SetDigestRows("1");
            digest->SetDigestCols("2");
            frame->combinedVideoCheck->SetValue(batch.join);
            if (batch.join)
                prompts.AnswerText("all");
            ClickConvert();
            ASSERT_TRUE(WaitBatch());
            EXPECT_EQ("ffmpeg process tarminated.", Status().utf8_string());
            EXPECT_EQ(batch.made, NamesBelow(out));
            for (const wxString& file : FilesBelow(out)) {
                EXPECT_EQ(mask.mode, ModeOf(file)) << file.utf8_string();
                EXPECT_GT(wxFileName::GetSize(file), 0u) << file.utf8_string();
            }
        }
    }
}

}  // namespace
