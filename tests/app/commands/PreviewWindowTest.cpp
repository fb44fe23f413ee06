// The preview window: slider positions, the two grab runs and their
// commands, the grabbed frame on screen and in front, why a grab found no
// picture, the window's size and place, saving it, "Update", and requests
// that come during a grab.
#include "AppHarness.h"
#include "CommandsSupport.h"
#include "TestWait.h"
#include "WindowFit.h"

#include "framepreview.h"
#include "frmmain.h"

#include "CommandLine.h"
#include "ExecProcBase.h"
#include "FileStamp.h"
#include "ProcLauncherBase.h"
#include "ProfileItem.h"
#include "Utils.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <clocale>
#include <memory>
#include <unistd.h>

namespace {

class PreviewTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        Create();
        preview = frame->previewWindow;
        stub = WriteGrabStub(env.Work());
        ASSERT_TRUE(WriteColourJpeg(env.Work() + "/pic.jpg", 40, 30, *wxRED));
    }

    // A preview command as the builder lays it out, for the grab stub.
    wxString StubCommand(const wxString& input = "in.mp4") const
    {
        return CommandLine::Quote(stub) + " $ARG[preview1] -i " + CommandLine::Quote(input) + " $ARG[preview2] " +
               CommandLine::Quote(framePreview::SnapshotPath());
    }

    void AllowRuns(std::initializer_list<int> runs)
    {
        for (int n : runs)
            WriteFileBytes(env.Work() + "/ok" + wxString::Format("%d", n), "");
    }

    // A first grab that shows the stand-in's picture, the window on screen.
    void ShowAPicture(int seconds)
    {
        AllowRuns({1});
        preview->SetParam(StubCommand(), seconds, "clip.mp4");
        preview->ShowPreview();
        ASSERT_TRUE(preview->IsShown());
        ASSERT_TRUE(WaitUntilOnScreen(preview)) << ScreenState(preview);
    }

    // The paints of a window, counted as they come (shared: a paint may
    // come while the window goes).
    static std::shared_ptr<int> CountPaints(wxWindow* window)
    {
        const auto paints = std::make_shared<int>(0);
        window->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
            ++*paints;
            event.Skip();
        });
        return paints;
    }

    void Click(wxWindow* window, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        wxWindow* button = window->FindWindow(id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    framePreview* preview = nullptr;
    wxString stub;
};

// ---------------------------------------------------------------------------
// Positions

TEST_F(PreviewTest, SliderValueBecomesMillisecondsAndSeekText)
{
    struct Case {
        int seconds;
        int slider;
        long long ms;
        const char* label;
        const char* seek;
    };
    const Case cases[] = {
        {10, 0, 0, "0ms", "0.00"},
        {10, 1, 10, "10ms", "0.01"},
        {10, 333, 3330, "3330ms", "3.33"},
        {10, 1000, 10000, "10000ms", "10.00"},
        {3600, 1000, 3600000, "3600000ms", "3600.00"},
        {2400, 900, 2160000, "2160000ms", "2160.00"},
        // Ten hours: the product slider x length passes 32 bits.
        {36000, 999, 35964000, "35964000ms", "35964.00"},
        {36000, 1000, 36000000, "36000000ms", "36000.00"},
        {0, 500, 0, "0ms", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%d s at %d", c.seconds, c.slider).utf8_string());
        EXPECT_EQ(framePreview::PositionMs(c.slider, static_cast<int64_t>(c.seconds) * 1000), c.ms);
        EXPECT_EQ(framePreview::SeekText(c.ms), c.seek);

        // Dragging the thumb moves only the label.
        preview->SetParam(StubCommand(), c.seconds, "clip.mp4");
        preview->m_slider->SetValue(c.slider);
        wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, framePreview::ID_SLIDER, c.slider);
        drag.SetEventObject(preview->m_slider);
        preview->m_slider->ProcessWindowEvent(drag);
        EXPECT_EQ(preview->m_positionLabel->GetLabel(), c.label);
    }
    EXPECT_TRUE(ReadGrabRuns(env.Work()).empty());
}

TEST_F(PreviewTest, AnotherFileNamePutsTheSliderBack)
{
    preview->SetParam("a", 10, "clip.mp4");
    preview->m_slider->SetValue(400);
    preview->SetParam("b", 20, "clip.mp4");
    EXPECT_EQ(preview->m_slider->GetValue(), 400);
    EXPECT_EQ(preview->m_command, "b");
    EXPECT_EQ(preview->m_durationMs, 20000);
    preview->SetParam("c", 20, "Clip.mp4");
    EXPECT_EQ(preview->m_slider->GetValue(), 0);
    EXPECT_EQ(preview->m_fileName, "Clip.mp4");
}

TEST_F(PreviewTest, GrabCommandsFillOnlyTheCommandsOwnPlaceholders)
{
    struct Case {
        const char* command;
        int run;
        const char* expected;
    };
    const Case cases[] = {
        {"t $ARG[preview1] -i \"in\" $ARG[preview2] \"snap\"", 1,
         "t  -ss 12.34 -vframes 1 -i \"in\"  -f image2 -an \"snap\""},
        {"t $ARG[preview1] -i \"in\" $ARG[preview2] \"snap\"", 2,
         "t  -i \"in\"  -ss 12.34 -vframes 1 -f image2 -an \"snap\""},
        // A file name that holds the placeholders keeps them.
        {"t $ARG[preview1] -i \"a $ARG[preview1] \\\"b $ARG[preview2]\" $ARG[preview2] \"s\"", 1,
         "t  -ss 12.34 -vframes 1 -i \"a $ARG[preview1] \\\"b $ARG[preview2]\"  -f image2 -an \"s\""},
        {"t -i \"in\" \"snap\"", 1, "t -i \"in\" \"snap\""},
        {"t -i \"in\" \"snap\"", 2, "t -i \"in\" \"snap\""},
        // The last picture: the last seconds, each picture over the one
        // before.
        {"t $ARG[preview1] -i \"in\" $ARG[preview2] \"snap\"", framePreview::LAST_PICTURE_RUN,
         "t  -sseof -3 -i \"in\"  -f image2 -an -update 1 \"snap\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(framePreview::GrabCommand(c.command, "12.34", c.run), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Grabs with the stand-in tool

TEST_F(PreviewTest, SecondRunStandsInWhenTheFirstWritesNothing)
{
    AllowRuns({2});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->m_slider->SetValue(333);
    preview->ShowPreview();

    const std::vector<wxArrayString> runs = ReadGrabRuns(env.Work());
    ASSERT_EQ(runs.size(), 2u);
    const wxString snapshot = framePreview::SnapshotPath();
    wxArrayString first;
    for (const char* a : {"-ss", "3.33", "-vframes", "1", "-i", "in.mp4", "-f", "image2", "-an"})
        first.Add(a);
    first.Add(snapshot);
    EXPECT_EQ(runs[0], first);
    wxArrayString second;
    for (const char* a : {"-i", "in.mp4", "-ss", "3.33", "-vframes", "1", "-f", "image2", "-an"})
        second.Add(a);
    second.Add(snapshot);
    EXPECT_EQ(runs[1], second);

    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->m_positionLabel->GetLabel(), "3330ms");
    EXPECT_EQ(preview->m_fileNameLabel->GetLabel(), "clip.mp4");
    EXPECT_EQ(preview->m_imageWidth, 40);
    EXPECT_EQ(preview->m_imageHeight, 30);
    EXPECT_TRUE(preview->m_bitmap.IsOk());
}

TEST_F(PreviewTest, FirstRunThatWritesTheSnapshotIsTheOnlyRun)
{
    AllowRuns({1});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->ShowPreview();
    EXPECT_EQ(ReadGrabRuns(env.Work()).size(), 1u);
    EXPECT_TRUE(preview->IsShown());
}

TEST_F(PreviewTest, NoSnapshotAfterBothRunsIsReportedOnce)
{
    // An old snapshot is removed first and never passes for a new one.
    WriteFileBytes(framePreview::SnapshotPath(), ReadFileBytes(env.Work() + "/pic.jpg"));
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->ShowPreview();

    EXPECT_EQ(ReadGrabRuns(env.Work()).size(), 2u);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].message, "Can't create snapshot image.");
    EXPECT_EQ(prompts.Calls()[0].caption, "Message");
    EXPECT_TRUE(prompts.Calls()[0].style & wxICON_EXCLAMATION);
    EXPECT_FALSE(preview->IsShown());
    EXPECT_FALSE(wxFileName::FileExists(framePreview::SnapshotPath()));
}

// A tool that cannot do the job at all (here its input is gone) fails the
// same way however it seeks: it runs once, at any slider position. The
// picture of the grab before goes: the window shows none, under the file
// name and position asked for, and all of it is drawn anew after the
// message, so nothing old stays where the message stood.
TEST_F(PreviewTest, AToolThatFailsRunsOnceAndTheWindowShowsNoPicture)
{
    ASSERT_NO_FATAL_FAILURE(ShowAPicture(30));
    const auto picture = [this] {
        return wxRect(preview->m_imagePanel->ClientToScreen(wxPoint(0, 0)),
                      wxSize(preview->m_imageWidth, preview->m_imageHeight));
    };
    ASSERT_TRUE(WaitUntil([&] { return ShareOnScreen(picture(), IsReddish) > 0.9; }))
        << ShareOnScreen(picture(), IsReddish);

    // Paints of the window and of its picture panel, and what the window
    // showed when the message was given.
    const auto windowPaints = CountPaints(preview);
    const auto panelPaints = CountPaints(preview->m_imagePanel);
    struct AtMessage : ScriptedPrompts {
        int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
        {
            shown = preview->m_bitmap.IsOk();
            label = preview->m_positionLabel->GetLabel();
            windowPaints = *windowCount;
            panelPaints = *panelCount;
            return ScriptedPrompts::Message(message, caption, style, parent);
        }
        framePreview* preview = nullptr;
        std::shared_ptr<int> windowCount, panelCount;
        bool shown = true;
        wxString label;
        int windowPaints = 0, panelPaints = 0;
    };

    WriteFileBytes(env.Work() + "/fail", "");
    const int positions[] = {500, 0, 1000};
    for (int slider : positions) {
        SCOPED_TRACE(slider);
        AtMessage message;
        message.preview = preview;
        message.windowCount = windowPaints;
        message.panelCount = panelPaints;
        const size_t before = ReadGrabRuns(env.Work()).size();
        preview->SetParam(StubCommand(), 30, "moved.mp4");
        preview->m_slider->SetValue(slider);
        preview->ShowPreview();

        EXPECT_EQ(ReadGrabRuns(env.Work()).size(), before + 1);
        ASSERT_EQ(message.Calls().size(), 1u);
        // The tool's own line says why.
        EXPECT_EQ(message.Calls()[0].message, "Can't create snapshot image.\nin.mp4: No such file or directory");
        // Already while the message is up, no picture is shown.
        EXPECT_FALSE(message.shown);
        EXPECT_EQ(message.label, wxString::Format("%dms", slider * 30));
        EXPECT_FALSE(preview->m_bitmap.IsOk());
        EXPECT_EQ(preview->m_fileNameLabel->GetLabel(), "moved.mp4");
        EXPECT_TRUE(preview->IsShown());
        // After the message the window and its panel are painted again, and
        // the screen shows no picture any more.
        EXPECT_TRUE(
            PumpUntil([&] { return *windowPaints > message.windowPaints && *panelPaints > message.panelPaints; }));
        EXPECT_TRUE(WaitUntil([&] { return ShareOnScreen(picture(), IsReddish) == 0; }))
            << ShareOnScreen(picture(), IsReddish);
    }

    // Once the tool works again, the picture comes back.
    wxRemoveFile(env.Work() + "/fail");
    AllowRuns({static_cast<int>(ReadGrabRuns(env.Work()).size()) + 1});
    preview->m_slider->SetValue(500);
    preview->ShowPreview();
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(preview->m_bitmap.IsOk());
    EXPECT_TRUE(WaitUntil([&] { return ShareOnScreen(picture(), IsReddish) > 0.9; }));
}

// At the slider's end there is no picture to seek to: the last picture of
// the clip is taken at once. A position that the runs find no picture at
// (past the clip's end, its length unknown) takes it too; the message
// comes only when that fails as well.
TEST_F(PreviewTest, SliderEndAndPositionsPastTheClipTakeItsLastPicture)
{
    struct Case {
        int slider;
        std::vector<int> allowed;  // runs of the stand-in that write the picture
        std::vector<bool> last;    // for each run made: a last-picture run
        bool shown;
    };
    const Case cases[] = {
        {1000, {1}, {true}, true},
        {1000, {}, {true}, false},
        {500, {3}, {false, false, true}, true},
        {500, {2}, {false, false}, true},
        {500, {}, {false, false, true}, false},
        {0, {}, {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slider " << c.slider << ", " << c.allowed.size() << " run(s) allowed");
        for (const char* name : {"grab.log", "count", "ok1", "ok2", "ok3"}) {
            if (wxFileName::FileExists(env.Work() + "/" + name))
                wxRemoveFile(env.Work() + "/" + name);
        }
        for (int run : c.allowed)
            AllowRuns({run});
        prompts.Clear();
        preview->SetParam(StubCommand(), 30, "clip.mp4");
        preview->m_slider->SetValue(c.slider);
        preview->ShowPreview();

        const std::vector<wxArrayString> runs = ReadGrabRuns(env.Work());
        ASSERT_EQ(runs.size(), c.last.size());
        for (size_t k = 0; k < runs.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(runs[k].Index("-sseof") != wxNOT_FOUND, c.last[k]);
            if (c.last[k]) {
                EXPECT_EQ(runs[k][runs[k].Index("-sseof") + 1], "-3");
                EXPECT_NE(runs[k].Index("-update"), wxNOT_FOUND);
                EXPECT_EQ(runs[k].Index("-ss"), wxNOT_FOUND);
            }
        }
        if (c.shown) {
            EXPECT_TRUE(preview->IsShown());
        }
        EXPECT_EQ(prompts.Calls().size(), c.shown ? 0u : 1u);
        EXPECT_EQ(preview->m_positionLabel->GetLabel(), wxString::Format("%dms", c.slider * 30));
    }
}

// Why a grab found no picture, after the message's own words: a tool that
// cannot start says so whatever the clip; of a clip in which the media
// probe found no picture, that is why; otherwise the tool's own line, or
// nothing more when the tool ended well (and nothing tells why).
TEST_F(PreviewTest, AFailedGrabSaysWhyWhenThatIsKnown)
{
    const wxString missing = env.Work() + "/no such tool";
    const wxString missingCommand = CommandLine::Quote(missing) + " $ARG[preview1] -i \"in.mp4\" $ARG[preview2] x.jpg";
    const wxString cannotStart = ExecProcBase::WhyCannotStart(missingCommand);
    ASSERT_FALSE(cannotStart.empty());
    struct Case {
        bool toolThere;
        bool toolFails;
        bool hasPicture;  // as the media probe found the clip
        wxString reason;
    };
    const Case cases[] = {
        {true, true, true, "in.mp4: No such file or directory"},
        {true, true, false, "the clip has no picture"},
        {true, false, false, "the clip has no picture"},
        {true, false, true, ""},
        {false, false, true, cannotStart},
        {false, false, false, cannotStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool there " << c.toolThere << ", fails " << c.toolFails
                                        << ", picture " << c.hasPicture);
        prompts.Clear();
        if (c.toolFails)
            WriteFileBytes(env.Work() + "/fail", "");
        else if (wxFileName::FileExists(env.Work() + "/fail"))
            wxRemoveFile(env.Work() + "/fail");
        // No input path: the picture's end is not looked for.
        preview->SetParam(c.toolThere ? StubCommand() : missingCommand, 10, "clip.mp4", wxString(), c.hasPicture);
        preview->m_slider->SetValue(500);
        preview->ShowPreview();
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].message,
                  "Can't create snapshot image." + (c.reason.empty() ? wxString() : "\n" + c.reason));
    }
}

// A key grabs when the slider got both its press and its release; the
// release of a key pressed elsewhere (the Return that closed the failure's
// message box, while the slider has the focus again) grabs nothing.
TEST_F(PreviewTest, OnlyAKeyPressedOnTheSliderGrabsWhenReleased)
{
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->m_slider->SetValue(0);
    preview->ShowPreview();
    ASSERT_EQ(prompts.Calls().size(), 1u);
    const size_t runs = ReadGrabRuns(env.Work()).size();

    auto key = [this](wxEventType type, int code) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(preview->m_slider);
        preview->m_slider->ProcessWindowEvent(event);
        HandlePendingEvents();
    };
    key(wxEVT_KEY_UP, WXK_RETURN);
    EXPECT_EQ(ReadGrabRuns(env.Work()).size(), runs);
    EXPECT_EQ(prompts.Calls().size(), 1u);

    AllowRuns({static_cast<int>(runs) + 1});
    key(wxEVT_KEY_DOWN, WXK_RIGHT);
    EXPECT_EQ(ReadGrabRuns(env.Work()).size(), runs);
    key(wxEVT_KEY_UP, WXK_RIGHT);
    EXPECT_EQ(ReadGrabRuns(env.Work()).size(), runs + 1);
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(prompts.Calls().size(), 1u);

    // Each press grabs once.
    key(wxEVT_KEY_UP, WXK_RIGHT);
    EXPECT_EQ(ReadGrabRuns(env.Work()).size(), runs + 1);
}

TEST_F(PreviewTest, SeekTextKeepsTheDecimalPointUnderACommaLocale)
{
    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma available";
    AllowRuns({1});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->m_slider->SetValue(333);
    preview->ShowPreview();
    const std::vector<wxArrayString> runs = ReadGrabRuns(env.Work());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][1], "3.33");
    EXPECT_EQ(framePreview::SeekText(2160000), "2160.00");
    EXPECT_EQ(framePreview::SeekText(12340), "12.34");
}

TEST_F(PreviewTest, SliderReleaseGrabsOnce)
{
    AllowRuns({1, 2});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->m_slider->SetValue(500);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(preview->m_slider);
    preview->m_slider->ProcessWindowEvent(up);
    ASSERT_TRUE(PumpUntil([this] { return preview->IsShown(); }));
    const std::vector<wxArrayString> runs = ReadGrabRuns(env.Work());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][1], "5.00");
}

TEST_F(PreviewTest, ClosingHidesAndTheNextGrabShowsAgainAtTheSamePosition)
{
    AllowRuns({1, 2});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->m_slider->SetValue(250);
    preview->ShowPreview();
    ASSERT_TRUE(preview->IsShown());
    ASSERT_TRUE(WaitUntilOnScreen(preview)) << ScreenState(preview);
    preview->Close();
    EXPECT_FALSE(preview->IsShown());
    EXPECT_EQ(frame->previewWindow, preview);
    preview->ShowPreview();
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->m_slider->GetValue(), 250);
    Click(preview, wxID_OK);
    EXPECT_FALSE(preview->IsShown());
}

// The main window is clicked and stands over the preview; the next grab
// brings the preview to the front. Without a window manager the display
// does as it is asked. A manager may keep a window that asks to come to the
// front from doing so (focus-stealing prevention) and show instead that it
// wants the user's attention: what the program controls is that it asks.
// (Openbox lets the preview come to the front: the main window that had
// the focus is of the same program.)
TEST_F(PreviewTest, AGrabBringsThePreviewToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(ShowAPicture(10));
    ASSERT_TRUE(WaitUntilOnScreen(frame)) << ScreenState(frame);
    ASSERT_TRUE(WaitUntil([&] { return StackedAbove(preview, frame); }));

    // A click on the main window's status bar, beside the preview. A
    // window manager raises the window clicked; without one the window
    // raises itself, as a manager would.
    const bool manager = WindowManagerRuns();
    const wxRect bar = frame->GetStatusBar()->GetScreenRect();
    const wxPoint at(bar.GetLeft() + 10, bar.GetTop() + bar.GetHeight() / 2);
    ASSERT_FALSE(preview->GetScreenRect().Contains(at));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    sim.MouseClick();
    if (!manager)
        frame->Raise();
    ASSERT_TRUE(WaitUntil([&] { return StackedAbove(frame, preview); }));

    AllowRuns({2});
    preview->ShowPreview();
    ASSERT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(WaitUntil([&] { return StackedAbove(preview, frame) || (manager && DemandsAttention(preview)); }))
        << "the preview stays behind the main window";
}

// ---------------------------------------------------------------------------
// Size and place

// The window fits each picture, shows its controls whole and lies on the
// display; a picture (or a file name) larger than the display leaves the
// window at the display's size, the picture in a panel that scrolls. Run
// again on a 1024x768 display, with and without a window manager, by the
// test below.
TEST_F(PreviewTest, WindowFitsThePictureAndStaysOnTheDisplay)
{
    ExpectTheDisplayAskedFor();
    AllowRuns({1, 2, 3, 4, 5, 6, 7, 8});
    const wxRect area = DisplayAreaOf(frame);
    struct Case {
        int width, height;
        int nameLength;
        bool fits;  // on any display of 1024x768 or more
    };
    const Case cases[] = {
        {40, 30, 8, true},
        {640, 480, 8, true},
        {1280, 720, 8, false},
        {area.width + 200, area.height + 100, 8, false},
        {40, 30, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%dx%d, name of %d", c.width, c.height, c.nameLength).utf8_string());
        ASSERT_TRUE(WriteColourJpeg(env.Work() + "/pic.jpg", c.width, c.height, *wxRED));
        preview->SetParam(StubCommand(), 10, wxString('n', c.nameLength - 4) + ".mp4");
        preview->ShowPreview();
        ASSERT_TRUE(preview->IsShown());
        ASSERT_EQ(preview->m_imageWidth, c.width);

        // As a window manager (if any) has placed and framed it.
        ASSERT_TRUE(WaitUntilOnScreen(preview)) << ScreenState(preview);
        ExpectOnDisplay(preview);
        const bool longName = preview->m_fileNameLabel->GetBestSize().x > area.width;
        if (longName)
            ExpectControlsWhole(preview, {preview->m_imagePanel, preview->m_fileNameLabel});
        else
            ExpectControlsWhole(preview, {preview->m_imagePanel});

        const wxSize picture(c.width, c.height);
        const wxSize inside = preview->m_imagePanel->GetClientSize();
        if (c.fits) {
            EXPECT_GE(inside.x, picture.x);
            EXPECT_GE(inside.y, picture.y);
        }
        // It scrolls over the whole picture (the scrolled area is never
        // smaller than the panel's inside).
        if (inside.x < picture.x || inside.y < picture.y) {
            const wxSize scrolled = preview->m_imagePanel->GetVirtualSize();
            EXPECT_GE(scrolled.x, picture.x);
            EXPECT_GE(scrolled.y, picture.y);
        }
    }
}

TEST_F(PreviewTest, SmallDisplayTakesTheWindowWhole)
{
    ExpectPassingOnDisplays("PreviewTest.WindowFits*", 1, {{"1024x768", ""}, {"1024x768", "openbox"}});
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(PreviewTest, SaveAsksBeforeReplacingAndWritesTheFormatOfTheExtension)
{
    AllowRuns({1});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->ShowPreview();
    ASSERT_TRUE(preview->IsShown());

    struct Case {
        const char* name;
        bool exists;
        int answer;  // to the overwrite question; 0 = not asked
        std::string magic;
    };
    const Case cases[] = {
        {"new.jpg", false, 0, "\xFF\xD8"},
        {"new.bmp", false, 0, "BM"},
        {"old.jpg", true, wxNO, "old"},
        {"old2.bmp", true, wxYES, "BM"},
        {"old3.jpg", true, wxYES, "\xFF\xD8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        const wxString path = env.Work() + "/" + c.name;
        if (c.exists)
            WriteFileBytes(path, "old");
        prompts.AnswerPath(path);
        if (c.answer)
            prompts.AnswerButton(c.answer);
        Click(preview, framePreview::ID_BUTTON_SAVE_IMAGE);

        ASSERT_GE(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::FILES);
        EXPECT_EQ(prompts.Calls()[0].message, "Save Image file...");
        EXPECT_EQ(prompts.Calls()[0].wildcard, "JPEG File (*.jpg)|*.jpg|BMP File (*.bmp)|*.bmp");
        EXPECT_TRUE(prompts.Calls()[0].style & wxFD_SAVE);
        EXPECT_FALSE(prompts.Calls()[0].style & wxFD_OVERWRITE_PROMPT);
        if (c.answer) {
            ASSERT_EQ(prompts.Calls().size(), 2u);
            EXPECT_EQ(prompts.Calls()[1].message, "File is already exist. over write?");
            EXPECT_EQ(prompts.Calls()[1].caption, "Save Preview Image");
            EXPECT_TRUE(prompts.Calls()[1].style & wxICON_QUESTION);
        } else {
            EXPECT_EQ(prompts.Calls().size(), 1u);
        }
        const std::string bytes = ReadFileBytes(path);
        if (c.magic == "old")
            EXPECT_EQ(bytes, "old");
        else
            EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
        if (c.magic != "old") {
            int w = 0, h = 0;
            EXPECT_TRUE(IsReddish(PixelOf(path, 5, 5, &w, &h)));
            EXPECT_EQ(w, 40);
            EXPECT_EQ(h, 30);
        }
    }

    // Cancelled: nothing happens.
    prompts.Clear();
    prompts.AnswerCancel();
    Click(preview, framePreview::ID_BUTTON_SAVE_IMAGE);
    EXPECT_EQ(prompts.Calls().size(), 1u);
}

// Saving over what stands at the chosen name replaces the name with a new
// picture: another name of the file that stood there, and what a link
// there points at, keep what they held. Whatever stands there is asked
// about first, a link that points nowhere too.
TEST_F(PreviewTest, SavingOverAFileReplacesTheNameNeverTheFileBehindIt)
{
    AllowRuns({1});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->ShowPreview();
    ASSERT_TRUE(preview->IsShown());
    const wxString precious = env.Work() + "/precious.txt";
    enum Kind { SECOND_NAME, LINK, DANGLING_LINK };
    const struct {
        const char* name;
        Kind kind;
        int answer;
    } cases[] = {
        {"another name of a file, replaced", SECOND_NAME, wxYES},
        {"another name of a file, kept", SECOND_NAME, wxNO},
        {"a link to a file, replaced", LINK, wxYES},
        {"a link that points nowhere, replaced", DANGLING_LINK, wxYES},
        {"a link that points nowhere, kept", DANGLING_LINK, wxNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = env.Work() + "/saved.jpg";
        wxRemoveFile(path);
        wxRemoveFile(precious);
        if (c.kind != DANGLING_LINK) {
            ASSERT_TRUE(WriteFileBytes(precious, "precious"));
        }
        if (c.kind == SECOND_NAME) {
            ASSERT_EQ(0, link(precious.fn_str(), path.fn_str()));
        } else {
            ASSERT_EQ(0, symlink(precious.fn_str(), path.fn_str()));
        }
        prompts.Clear();
        prompts.AnswerPath(path);
        prompts.AnswerButton(c.answer);
        Click(preview, framePreview::ID_BUTTON_SAVE_IMAGE);
        ASSERT_EQ(prompts.Calls().size(), 2u);
        EXPECT_EQ(prompts.Calls()[1].message, "File is already exist. over write?");
        if (c.kind == DANGLING_LINK)
            EXPECT_FALSE(wxFileName::Exists(precious, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
        else
            EXPECT_EQ(ReadFileBytes(precious), "precious");
        const FileStamp saved = FileStamp::Of(path);
        if (c.answer == wxNO) {
            EXPECT_EQ(saved.link, c.kind != SECOND_NAME);
            continue;
        }
        ASSERT_TRUE(saved.regular);
        EXPECT_NE(saved.inode, FileStamp::Of(precious).inode);
        int w = 0, h = 0;
        EXPECT_TRUE(IsReddish(PixelOf(path, 5, 5, &w, &h)));
        EXPECT_EQ(w, 40);
        // Nothing of the save is left beside it.
        wxArrayString left;
        wxDir::GetAllFiles(env.Work(), &left, "saved.jpg*", wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_EQ(left.size(), 1u);
    }
}

TEST_F(PreviewTest, FailedSaveSaysSo)
{
    AllowRuns({1});
    preview->SetParam(StubCommand(), 10, "clip.mp4");
    preview->ShowPreview();

    const wxString cases[] = {
        env.Work() + "/missing/folder/pic.jpg",  // cannot be written
        env.Work() + "/pic.unknown",             // no format for the extension
    };
    for (const wxString& path : cases) {
        SCOPED_TRACE(path.utf8_string());
        prompts.Clear();
        prompts.AnswerPath(path);
        Click(preview, framePreview::ID_BUTTON_SAVE_IMAGE);
        ASSERT_EQ(prompts.Calls().size(), 2u);
        EXPECT_EQ(prompts.Calls()[1].message, "Can't save the image.");
        EXPECT_FALSE(wxFileName::FileExists(path));
    }
}

// Save Image in a window that shows no picture says so at once: no file
// name is asked for, none is written. The window shows none before its
// first grab, after a grab that failed, and when its snapshot has gone.
TEST_F(PreviewTest, SaveWithoutAPictureSaysSoBeforeAskingForAName)
{
    const wxString path = env.Work() + "/saved.jpg";
    const auto expectNoPictureToSave = [&] {
        prompts.Clear();
        prompts.AnswerPath(path);
        Click(preview, framePreview::ID_BUTTON_SAVE_IMAGE);
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
        EXPECT_EQ(prompts.Calls()[0].message, "There is no picture to save.");
        EXPECT_EQ(prompts.Calls()[0].caption, "Message");
        EXPECT_TRUE(prompts.Calls()[0].style & wxICON_EXCLAMATION);
        EXPECT_FALSE(wxFileName::FileExists(path));
    };
    preview->BuildControls();
    {
        SCOPED_TRACE("before the first grab");
        expectNoPictureToSave();
    }
    {
        SCOPED_TRACE("after a failed grab");
        ASSERT_NO_FATAL_FAILURE(ShowAPicture(10));
        WriteFileBytes(env.Work() + "/fail", "");
        preview->ShowPreview();
        ASSERT_TRUE(preview->IsShown());
        expectNoPictureToSave();
    }
    {
        SCOPED_TRACE("its snapshot gone");
        wxRemoveFile(env.Work() + "/fail");
        AllowRuns({static_cast<int>(ReadGrabRuns(env.Work()).size()) + 1});
        prompts.Clear();
        preview->ShowPreview();
        ASSERT_TRUE(preview->m_bitmap.IsOk());
        ASSERT_TRUE(wxRemoveFile(framePreview::SnapshotPath()));
        expectNoPictureToSave();
    }
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(PreviewTest, PaintingDrawsTheFrameAndNeverChangesTheLayout)
{
    ASSERT_NO_FATAL_FAILURE(ShowAPicture(10));
    const wxSize size = preview->GetSize();
    EXPECT_GE(preview->m_imagePanel->GetClientSize().GetWidth(), 40);
    EXPECT_GE(preview->m_imagePanel->GetClientSize().GetHeight(), 30);

    const auto paints = CountPaints(preview->m_imagePanel);
    auto paint = [&] {
        const int before = *paints;
        preview->m_imagePanel->Refresh();
        return PumpUntil([&] { return *paints > before; });
    };

    // Many paints in a row: the window keeps its size and the event loop
    // comes to rest (a paint that re-fits the window would keep it busy).
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(paint()) << k;
    EXPECT_EQ(preview->GetSize(), size);

    // The picture drawn is the snapshot.
    const wxImage drawn = preview->m_bitmap.ConvertToImage();
    EXPECT_TRUE(IsReddish(wxColour(drawn.GetRed(10, 10), drawn.GetGreen(10, 10), drawn.GetBlue(10, 10))));

    // Without a snapshot a paint changes neither the label nor the size.
    wxRemoveFile(framePreview::SnapshotPath());
    preview->m_fileName = "other.mp4";
    ASSERT_TRUE(paint());
    EXPECT_EQ(preview->m_fileNameLabel->GetLabel(), "clip.mp4");
    EXPECT_EQ(preview->GetSize(), size);
}

// ---------------------------------------------------------------------------
// Real grabs through the main window's Preview

class PreviewRealTest : public PreviewTest
{
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        // A small picture of the clip's own size: no size choice, no fixed
        // aspect, a profile size the test chooses.
        frame->sizeChoice->SetSelection(0);
        frame->workingProfile->s = "96x72";
        frame->workingProfile->fixAspect = false;
    }

    void UseClip(const wxString& path, const wxString& duration)
    {
        frame->inputFilePath = path;
        frame->inputDuration = duration;
        frame->inputVideoSize = "64x48";
    }
};

TEST_F(PreviewRealTest, GrabShowsTheClipsFrameAtTheSliderPosition)
{
    // A name that holds quotes, blanks and the placeholders themselves.
    const wxString clip = env.Work() + "/re\"d $ARG[preview1] 'blue' $ARG[1].mp4";
    ASSERT_TRUE(MakeRedBlueClip(clip, "64x48"));
    UseClip(clip, " 00:00:02.00");

    wxCommandEvent click(wxEVT_BUTTON, frmMain::ID_BUTTON_PREVIEW);
    frame->ProcessWindowEvent(click);
    ASSERT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
    ASSERT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->m_durationMs, 2000);
    EXPECT_EQ(preview->m_fileName, wxFileName(clip).GetFullName());
    EXPECT_TRUE(preview->m_command.StartsWith("cores/ffmpegzr"));
    int w = 0, h = 0;
    EXPECT_TRUE(IsReddish(PixelOf(framePreview::SnapshotPath(), 2, 2, &w, &h)));
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 72);
    EXPECT_EQ(preview->m_imageWidth, 96);
    EXPECT_EQ(preview->m_imageHeight, 72);

    // Three quarters in, the clip is blue; "Update" asks the main window,
    // which grabs again at the slider position.
    preview->m_slider->SetValue(750);
    int requests = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ++requests; e.Skip(); }, ID_PREVIEW_REQUEST);
    Click(preview, framePreview::ID_BUTTON_UPDATE_IMAGE);
    EXPECT_EQ(requests, 0);  // queued, not sent at once
    ASSERT_TRUE(PumpUntil([&] { return requests == 1 && wxFileName::FileExists(framePreview::SnapshotPath()); }));
    // Nothing queued meanwhile asks again.
    ASSERT_TRUE(PumpUntilHandled(preview));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(preview->m_positionLabel->GetLabel(), "1500ms");
    EXPECT_TRUE(IsBluish(PixelOf(framePreview::SnapshotPath(), 2, 2)));
}

// The clip is previewed, then moved away, and the slider is released: the
// tool runs once for that grab, the message comes, and the window shows no
// picture of the clip that is gone.
TEST_F(PreviewRealTest, ClipMovedAwayAfterItsPreviewRunsTheToolOnceAndShowsNoPicture)
{
    const wxString clip = env.Work() + "/clip.mp4";
    ASSERT_TRUE(MakeRedBlueClip(clip, "64x48"));
    UseClip(clip, " 00:00:02.00");
    const wxString log = env.Root() + "/grabs.log";
    HoldTool("ffmpegzr", log, env.Root() + "/never held");

    frame->Preview();
    ASSERT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
    ASSERT_TRUE(preview->m_bitmap.IsOk());
    const size_t before = ReadLines(log).size();

    ASSERT_TRUE(wxRenameFile(clip, env.Work() + "/elsewhere.mp4"));
    preview->m_slider->SetValue(500);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(preview->m_slider);
    preview->m_slider->ProcessWindowEvent(up);
    ASSERT_TRUE(PumpUntil([&] { return !prompts.Calls().empty() && !preview->IsGrabbing(); }));

    EXPECT_EQ(ReadLines(log).size(), before + 1);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].message, "Can't create snapshot image.\n" + clip + ": No such file or directory");
    EXPECT_EQ(preview->m_positionLabel->GetLabel(), "1000ms");
    EXPECT_FALSE(preview->m_bitmap.IsOk());
}

// Clips added as a user adds them, each probed: a clip of sound alone, one
// whose sound runs on for seconds after its one second of picture (its
// length counts the sound: half way is past the picture), and one deleted
// after it was added. The message says why after its own words.
TEST_F(PreviewRealTest, AGrabWithoutAPictureSaysWhy)
{
    const auto make = [](const wxString& path, const wxString& sources) {
        wxString out, err;
        return SyncExecute("/usr/bin/ffmpeg -v error -y " + sources + " " + CommandLine::Quote(path), &out, &err,
                           true) == 0;
    };
    const wxString sound = env.Work() + "/sound.mp4";
    ASSERT_TRUE(make(sound, "-f lavfi -i sine=duration=2 -c:a aac"));
    const wxString longSound = env.Work() + "/long sound.mp4";
    ASSERT_TRUE(make(longSound, "-f lavfi -i color=c=red:size=64x48:rate=25:duration=1 -f lavfi -i sine=duration=5 "
                                "-c:v mpeg4 -c:a aac"));
    const wxString gone = env.Work() + "/gone.mp4";
    ASSERT_TRUE(MakeRedBlueClip(gone, "64x48"));

    const struct {
        wxString clip;
        bool remove;
        wxString reason;
    } cases[] = {
        {sound, false, "the clip has no picture"},
        {longSound, false,
         "the position 2500ms lies after the clip's last picture at 960ms (the clip's length counts its sound, "
         "which runs on longer)"},
        {gone, true, gone + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip.utf8_string());
        wxCommandEvent removeAll(wxEVT_BUTTON, frmMain::ID_BUTTON_DELETE_ALL);
        frame->GetEventHandler()->ProcessEvent(removeAll);
        prompts.Clear();
        prompts.AnswerPath(c.clip);
        wxCommandEvent add(wxEVT_BUTTON, frmMain::ID_BUTTON_ADD_FILE);
        frame->GetEventHandler()->ProcessEvent(add);
        ASSERT_EQ(frame->inputFilePath, c.clip);
        if (c.remove) {
            ASSERT_TRUE(wxRemoveFile(c.clip));
        }
        prompts.Clear();
        // Half way (the file name kept, the slider stays).
        preview->SetParam("", 5, wxFileName(c.clip).GetFullName());
        preview->m_slider->SetValue(500);
        frame->Preview();

        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].message, "Can't create snapshot image.\n" + c.reason);
        EXPECT_FALSE(preview->m_bitmap.IsOk());
    }
}

// While a grab runs, the slider is moved on, released, "Update" and
// Preview are clicked: when all is over the picture is the one at the last
// position, and the last grab that ran was at that position, however many
// grabs ran in between. The tool notes each run and waits while the test
// holds it, so the requests always come during the first grab.
TEST_F(PreviewRealTest, RequestsDuringAGrabEndWithThePictureAtTheLastPosition)
{
    const wxString clip = env.Work() + "/clip.mp4";
    ASSERT_TRUE(MakeRedBlueClip(clip, "64x48"));
    UseClip(clip, " 00:00:02.00");

    const wxString log = env.Root() + "/grabs.log";
    const wxString hold = env.Root() + "/hold";
    HoldTool("ffmpegzr", log, hold);
    ASSERT_TRUE(WriteFileBytes(hold, ""));

    int requests = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ++requests; e.Skip(); }, ID_PREVIEW_REQUEST);
    WhenReady requestAll([&] { return !ReadLines(log).empty(); }, [&] {
        // Red at 0.2 s becomes blue at 1.5 s.
        preview->m_slider->SetValue(750);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(preview->m_slider);
        preview->m_slider->ProcessWindowEvent(up);
        Click(preview, framePreview::ID_BUTTON_UPDATE_IMAGE);
        wxCommandEvent click(wxEVT_BUTTON, frmMain::ID_BUTTON_PREVIEW);
        frame->ProcessWindowEvent(click);
        unlink(hold.fn_str());
    });

    preview->SetParam("", 2, wxFileName(clip).GetFullName());
    preview->m_slider->SetValue(100);
    wxCommandEvent click(wxEVT_BUTTON, frmMain::ID_BUTTON_PREVIEW);
    frame->ProcessWindowEvent(click);
    ASSERT_TRUE(requestAll.done);
    unlink(hold.fn_str());

    // Everything the requests queued has been handled once a call queued
    // after them comes through, and no grab is running or waiting.
    bool drained = false;
    preview->CallAfter([&] { drained = true; });
    ASSERT_TRUE(PumpUntil([&] { return drained && requests == 1 && !preview->IsGrabbing(); }));
    EXPECT_FALSE(preview->IsGrabPending());

    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->m_positionLabel->GetLabel(), "1500ms");
    EXPECT_TRUE(IsBluish(PixelOf(framePreview::SnapshotPath(), 2, 2)));
    const wxImage shown = preview->m_bitmap.ConvertToImage();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(IsBluish(wxColour(shown.GetRed(2, 2), shown.GetGreen(2, 2), shown.GetBlue(2, 2))));
    const wxArrayString runs = ReadLines(log);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_TRUE(runs[0].Contains("-ss 0.20")) << runs[0].utf8_string();
    EXPECT_TRUE(runs.Last().Contains("-ss 1.50")) << runs.Last().utf8_string();
}

// The clip is red for its first second and blue for its second: the last
// picture is blue, at the slider's end and past the clip's end alike.
TEST_F(PreviewRealTest, SliderEndShowsTheClipsLastPicture)
{
    const wxString clip = env.Work() + "/clip.mp4";
    ASSERT_TRUE(MakeRedBlueClip(clip, "64x48"));
    const struct {
        const char* length;  // as the probe gave it; "(none)" gives 10 s
        int slider;
    } cases[] = {{" 00:00:02.00", 1000}, {"(none)", 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        prompts.Clear();
        if (wxFileName::FileExists(framePreview::SnapshotPath()))
            wxRemoveFile(framePreview::SnapshotPath());
        UseClip(clip, c.length);
        preview->SetParam("", 2, wxFileName(clip).GetFullName());
        preview->m_slider->SetValue(c.slider);
        frame->Preview();
        ASSERT_TRUE(prompts.Calls().empty()) << prompts.Calls()[0].message.utf8_string();
        EXPECT_TRUE(preview->IsShown());
        EXPECT_TRUE(IsBluish(PixelOf(framePreview::SnapshotPath(), 2, 2)));
    }
}

TEST_F(PreviewRealTest, AlternativeMethodGrabsWithTheAlternativeBuild)
{
    const wxString clip = env.Work() + "/clip.mp4";
    ASSERT_TRUE(MakeRedBlueClip(clip, "64x48"));
    UseClip(clip, "(none)");
    frame->alterMethodCheck->SetValue(true);
    frame->Preview();
    ASSERT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(preview->m_command.StartsWith("cores/ffmpegwt")) << preview->m_command.utf8_string();
    EXPECT_EQ(preview->m_durationMs, 10000);
    EXPECT_TRUE(preview->IsShown());
    EXPECT_TRUE(wxFileName::FileExists(framePreview::SnapshotPath()));
}

TEST_F(PreviewRealTest, ProfileWithoutToolIsAProfileError)
{
    frame->workingProfile->exec.clear();
    preview->SetParam("kept", 7, "kept.mp4");
    frame->Preview();
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].message, "Profile Error!");
    EXPECT_EQ(prompts.Calls()[0].caption, "ERROR");
    EXPECT_TRUE(prompts.Calls()[0].style & wxICON_ERROR);
    EXPECT_EQ(preview->m_command, "kept");
    EXPECT_FALSE(preview->IsShown());
}

TEST(PreviewLength, LengthTextGivesWholeSeconds)
{
    const std::pair<const char*, int> cases[] = {
        {" 01:02:03.50", 3723}, {"00:00:02.00", 2}, {"(none)", 10}, {"", 10}, {" 10:00:00.00", 36000},
    };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(frmMain::DurationSeconds(text), seconds) << text;
}

}  // namespace
