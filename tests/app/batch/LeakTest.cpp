// A whole run of the main window leaves nothing of the program's own
// unfreed once the window has closed: files added through the Add File
// button, converted, joined and previewed, then the close box. It asks the
// leak checker of an AddressSanitizer build (QF_SANITIZE=address,...);
// other builds have no leak checker, and the test is skipped there.
#include "BatchSupport.h"

#include "framepreview.h"

#if defined(__SANITIZE_ADDRESS__)
#define QF_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QF_LEAK_CHECKER 1
#endif
#endif

#ifdef QF_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using LeakTest = BatchTest;

TEST_F(LeakTest, AddConvertJoinPreviewAndCloseLeaveNothingOfTheProgramsOwn)
{
#ifndef QF_LEAK_CHECKER
    GTEST_SKIP() << "built without the leak checker (configure with -DQF_SANITIZE=address,undefined)";
#else
    Open(SINGLE);
    const wxString a = Clip("a.avi"), b = Clip("b.avi");
    wxArrayString inputs;
    inputs.Add(a);
    inputs.Add(b);
    prompts.AnswerPaths(inputs);
    wxCommandEvent add(wxEVT_BUTTON, frmMain::ID_BUTTON_ADD_FILE);
    frame->GetEventHandler()->ProcessEvent(add);
    ASSERT_EQ(2, frame->inputFileGrid->GetNumberRows());

    frame->combinedVideoCheck->SetValue(true);
    prompts.AnswerText("both");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    ASSERT_EQ(wxString("mp4box"), frame->stepNames.Last());
    EXPECT_TRUE(wxFileExists(out + "/both.mp4"));

    wxCommandEvent preview(wxEVT_BUTTON, frmMain::ID_BUTTON_PREVIEW);
    frame->GetEventHandler()->ProcessEvent(preview);
    EXPECT_TRUE(frame->previewWindow->IsShown());
    EXPECT_TRUE(wxImage(framePreview::SnapshotPath()).IsOk());
    EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();

    wxWeakRef<wxWindow> alive(frame);
    Toolkit::CloseAsTheCloseBoxDoes(frame);
    ASSERT_TRUE(PumpUntil([&] { return !alive; }));
    frame = nullptr;

    // What the system's libraries keep until the process ends is
    // suppressed (tests/sanitizers/lsan.supp); the checker lists the rest
    // on stderr.
    EXPECT_EQ(0, __lsan_do_recoverable_leak_check()) << "the leaks are listed above";
#endif
}

}  // namespace
