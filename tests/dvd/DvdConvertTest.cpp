// The DVD window's conversion run under a virtual display: the command from
// the format template, the save dialog, a real mencoder run of a chapter
// range, progress, stop, post-processing and failures.
#include "DvdWindowSupport.h"

#include "CommandLine.h"
#include "DVDConverter.h"
#include "DVDUtils.h"
#include "FileStamp.h"
#include "MediaProbe.h"
#include "ReadTranscoding.h"
#include "SmallFileSystem.h"
#include "TestWait.h"
#include "Utils.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// The end of an encoder script that writes its last argument, the output.
const char kWritesOutput[] = "for last; do :; done\necho data > \"$last\"\n";

const char kFormats[] =
    "[test]\r\n"
    "Title=Test AVI\r\n"
    "Command0=<%CoresPath%>/enc <%input%> -b <%b=800%> -ab <%ab=128%> -v <%volume=0%> -sr <%ar=48000%> "
    "-o \"<%output%>.avi\"   \r\n"
    "Command1=<%CoresPath%>/post <%input%> \"<%output%>.avi\" <%b=1%>\r\n"
    "[other]\r\n"
    "Title=Other\r\n"
    "Command0=<%CoresPath%>/missing-tool <%input%> -o \"<%output%>.mp4\"\r\n";

class DvdConvertTest : public DvdWindowTest
{
protected:
    void SetUp() override
    {
        DvdWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        param.transformProfile = 0;
    }

    // A window with an opened disc of the test's own making.
    void BuildOpened(const char* formats = kFormats)
    {
        Build(formats);
        window->dvdDevice = "/dev/sr0";
        window->SetTitleLength(600 * 1000LL);
        window->listAudio->Append("English<128>");
        window->listAudio->SetSelection(0);
        window->listSubtitle->Append("no subtitle");
        window->listSubtitle->Append("French<2>");
        window->listSubtitle->SetSelection(0);
    }

    bool Ended()
    {
        const wxString status = window->labelStatus->GetLabel();
        return !window->dvdConverter->IsRunning() && window->bitmapbuttonConvert->IsEnabled() &&
               (status == "mencoder process completed." || status == "mencoder process canceled." ||
                status.StartsWith("mencoder process failed"));
    }

    // Presses Convert with the given answer to the save dialog and waits
    // for the end of the run.
    void Convert(const wxString& path)
    {
        prompts.AnswerPath(path);
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        ASSERT_TRUE(WaitFor([this] { return Ended(); })) << window->labelStatus->GetLabel();
    }

    wxString Out(const wxString& name) { return env.Work() + "/out/" + name; }

    // A window with an opened disc, and Convert pressed with out as the
    // name chosen and answer (when not 0) to the question before replacing.
    void StartRun(const wxString& out, int answer = 0)
    {
        BuildOpened();
        prompts.Clear();
        prompts.AnswerPath(out);
        if (answer)
            prompts.AnswerButton(answer);
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    }

    // The same with a file from before ("old\n") at the name when
    // fileBefore, which the user agrees to replace; else nothing stands
    // there.
    void StartRunOver(const wxString& out, bool fileBefore)
    {
        wxRemoveFile(out);
        if (fileBefore) {
            ASSERT_TRUE(WriteFileBytes(out, "old\n"));
        }
        StartRun(out, fileBefore ? wxYES : 0);
    }

    // What a run that did not succeed left under the name: those bytes, or
    // nothing for nullptr; and nothing was post-processed.
    void ExpectLeft(const wxString& out, const char* left)
    {
        EXPECT_EQ(wxFileExists(out), left != nullptr);
        if (left) {
            EXPECT_EQ(ReadFileBytes(out), left);
        }
        EXPECT_TRUE(RecordedArgs("post").empty());
    }
};

TEST_F(DvdConvertTest, AChapterRangeOfARealDiscBecomesAFile)
{
    SKIP_WITHOUT_DVD();
    UseRealTools();
    BuildWithShippedFormats();
    window->comboboxFormat->SetSelection(0);
    OpenFolder(DvdFolder());
    ASSERT_EQ(window->gridChapter->GetNumberRows(), 3);
    wxGridEvent click(window->gridChapter->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, window->gridChapter, 1, 0);
    window->gridChapter->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(window->textRangeBegin->GetValue(), "00:00:03.000");
    ASSERT_EQ(window->textRangeEnd->GetValue(), "00:00:06.000");
    prompts.Clear();

    Convert(Out("chapter two.avi"));
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
    EXPECT_EQ(window->GetTitle(), "mencoder process completed.");
    EXPECT_EQ(window->runSeconds, 3);
    EXPECT_EQ(window->outputFile, Out("chapter two.avi"));

    // The save dialog as the window asks it.
    ASSERT_EQ(prompts.Calls().size(), 1u);
    const ScriptedPrompts::Call& dialog = prompts.Calls()[0];
    EXPECT_EQ(dialog.kind, ScriptedPrompts::FILES);
    EXPECT_EQ(dialog.message, "Please Enter Output FileName");
    EXPECT_EQ(dialog.defaultDir, mainOutputFolder->GetValue());
    EXPECT_EQ(dialog.defaultFile, "Default Output Value.avi");
    EXPECT_EQ(dialog.wildcard, "*.avi|*.avi|*.*|*.*");
    // The window itself asks about an existing file, once it knows the
    // name that is written.
    EXPECT_EQ(dialog.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE);
    EXPECT_EQ(prompts.parents[0], window);

    // mencoder really wrote about three seconds.
    ASSERT_TRUE(wxFileExists(Out("chapter two.avi")));
    const double seconds = ProbeDuration(Out("chapter two.avi"));
    EXPECT_GT(seconds, 2.5);
    EXPECT_LT(seconds, 3.8);

    // The history holds the conversion command.
    const wxArrayString history = CommandLine::Split(wxString::FromUTF8(ReadFileBytes(TempDir() + "CommandHistory.txt")));
    ASSERT_GE(history.size(), 8u);
    EXPECT_EQ(history[0], "cores/mencoder");
    EXPECT_EQ(history[1], "dvd://2");
    EXPECT_EQ(history[3], DvdFolder());
    EXPECT_EQ(history[5], "00:00:03.000");
    EXPECT_EQ(history[7], "3");
    EXPECT_EQ(history.Last(), Out("chapter two.avi"));
}

TEST_F(DvdConvertTest, TheInputArgumentFollowsTitleDeviceRangeAndStreams)
{
    WriteRecordingTool("enc");
    const wxString out = Out("film.avi");
    struct Case {
        const char* name;
        int title;
        wxString device;
        const char* begin;
        const char* end;
        int audio;      // row of listAudio, -1 for an empty list
        int subtitle;   // row of listSubtitle
        const char* videoRate;
        const char* audioRate;
        int volume;
        std::vector<wxString> args;
        int seconds;
    };
    const std::vector<wxString> tail = {"-sr", "48000", "-o", out};
    auto with = [&](std::vector<wxString> head, std::vector<wxString> rates) {
        head.insert(head.end(), rates.begin(), rates.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<wxString> defaults = {"-b", "800", "-ab", "128", "-v", "0"};
    const Case cases[] = {
        {"whole title", -1, "/dev/sr0", "", "", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-dvd-device", "/dev/sr0", "-aid", "128", "-nosub"}, defaults), 600},
        {"range and subtitle", 2, "/media/a \"b\"/VIDEO_TS", "00:01:00", "00:03:30", 0, 1, "default value",
         "default value", 0,
         with({"dvd://3", "-dvd-device", "/media/a \"b\"/VIDEO_TS", "-ss", "00:01:00", "-endpos", "150", "-aid", "128",
               "-sid", "2"},
              defaults),
         150},
        {"range to the end of the title", 0, "", "00:08:00", "00:10:00", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-ss", "00:08:00", "-aid", "128", "-nosub"}, defaults), 120},
        {"range past the end of the title", 0, "", "00:08:00", "00:12:00", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-ss", "00:08:00", "-aid", "128", "-nosub"}, defaults), 120},
        {"whole title as a range", 0, "", "00:00:00", "00:10:00", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-ss", "00:00:00", "-aid", "128", "-nosub"}, defaults), 600},
        {"fractions of a second", 0, "", "10.5", "20", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-ss", "10.5", "-endpos", "9.5", "-aid", "128", "-nosub"}, defaults), 9},
        {"chapter starts as the player lists them", 0, "", "00:00:03.250", "00:01:00.000", 0, 0, "default value",
         "default value", 0,
         with({"dvd://1", "-ss", "00:00:03.250", "-endpos", "56.75", "-aid", "128", "-nosub"}, defaults), 56},
        {"a range shorter than a second", 0, "", "1:00.96", "1:01.2", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-ss", "1:00.96", "-endpos", "0.24", "-aid", "128", "-nosub"}, defaults), 0},
        {"typed short forms", 0, "", " 1:00 ", "210", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-ss", "1:00", "-endpos", "150", "-aid", "128", "-nosub"}, defaults), 150},
        {"begin only", 0, "", "00:01:00", "", 0, 0, "default value", "default value", 0,
         with({"dvd://1", "-aid", "128", "-nosub"}, defaults), 600},
        {"no audio", 0, "", "", "", -1, 0, "default value", "default value", 0, with({"dvd://1", "-nosub"}, defaults),
         600},
        {"rates and volume", 0, "", "", "", 0, 0, "768", "192", 2,
         with({"dvd://1", "-aid", "128", "-nosub"}, {"-b", "768", "-ab", "192", "-v", "9"}), 600},
        {"typed rate stays one value", 0, "", "", "", 0, 0, "768 -o /tmp/x", "default value", -50,
         with({"dvd://1", "-aid", "128", "-nosub"}, {"-b", "768 -o /tmp/x", "-ab", "128", "-v", "-43"}), 600},
        {"volume one is no change", 0, "", "", "", 0, 0, "default value", "default value", 1,
         with({"dvd://1", "-aid", "128", "-nosub"}, defaults), 600},
        {"volume fifty", 0, "", "", "", 0, 0, "default value", "default value", 50,
         with({"dvd://1", "-aid", "128", "-nosub"}, {"-b", "800", "-ab", "128", "-v", "57"}), 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildOpened();
        window->selectedTitle = c.title;
        window->dvdDevice = c.device;
        window->textRangeBegin->SetValue(c.begin);
        window->textRangeEnd->SetValue(c.end);
        if (c.audio < 0)
            window->listAudio->Clear();
        window->listSubtitle->SetSelection(c.subtitle);
        window->comboboxVideoBitrate->SetValue(c.videoRate);
        window->comboboxAudioBitrate->SetValue(c.audioRate);
        window->sliderVolume->SetValue(c.volume);
        Convert(out);
        EXPECT_EQ(RecordedArgs("enc"), c.args);
        EXPECT_EQ(window->runSeconds, c.seconds);
        EXPECT_EQ(window->rangeLength, c.seconds);
        delete window;
        window = nullptr;
    }
}

// A title's length as the player gives it, to the millisecond: a range is
// measured against it, and the window ends a range that reaches the end of
// the title there. A title shorter than a second converts as well.
TEST_F(DvdConvertTest, RangesAreMeasuredAgainstTheTitlesLengthToTheMillisecond)
{
    WriteTool("mplayer", "printf 'ID_DVD_TITLES=2\\nID_DVD_TITLE_1_CHAPTERS=2\\nID_DVD_TITLE_1_LENGTH=900.500\\n"
                         "ID_DVD_TITLE_2_LENGTH=0.480\\nCHAPTERS: 00:00:00.000,00:10:00.000,\\n"
                         "audio stream: 0 format: ac3 (stereo) language: en aid: 128.\\n'\n");
    WriteRecordingTool("enc", kWritesOutput);
    Build(kFormats);
    OpenFolder("/dvd");
    ASSERT_EQ(window->selectedTitle, 0);
    EXPECT_EQ(window->titleLength, 900);
    EXPECT_EQ(window->gridTitle->GetCellValue(0, 2), "00:15:00");

    // The whole title, and the end of its last chapter, end at its end.
    Click(frmDVD::ID_BUTTON_RANGE_CLEAR);
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:15:00.5");
    window->selectedChapter = 1;
    window->textRangeEnd->SetValue("");
    Click(frmDVD::ID_BUTTON_RANGE_END);
    EXPECT_EQ(window->textRangeEnd->GetValue(), "00:15:00.5");

    auto command = [&](const char* title, std::vector<wxString> range, const wxString& out) {
        std::vector<wxString> args = {title, "-dvd-device", "/dvd"};
        args.insert(args.end(), range.begin(), range.end());
        for (const char* arg : {"-aid", "128", "-nosub", "-b", "800", "-ab", "128", "-v", "0", "-sr", "48000", "-o"})
            args.push_back(arg);
        args.push_back(out);
        return args;
    };
    const struct {
        int row;  // of the title clicked first, -1 for none
        const char* begin;
        const char* end;
        const char* title;
        std::vector<wxString> range;
        int seconds;
    } runs[] = {
        // A begin within the last second of the title.
        {-1, "900.2", "00:15:00.5", "dvd://1", {"-ss", "900.2"}, 0},
        // An end just before the end of the title is the range's own.
        {-1, "899", "900.3", "dvd://1", {"-ss", "899", "-endpos", "1.3"}, 1},
        {-1, "00:14:59", "00:15:00.5", "dvd://1", {"-ss", "00:14:59"}, 1},
        // Title 2 lasts 480 ms: as the click fills its range, and without one.
        {1, nullptr, nullptr, "dvd://2", {"-ss", "00:00:00"}, 0},
        {1, "", "", "dvd://2", {}, 0},
    };
    int n = 0;
    for (const auto& c : runs) {
        SCOPED_TRACE(std::string(c.title) + " " + (c.begin ? c.begin : "(filled)") + " - " + (c.end ? c.end : ""));
        if (c.row >= 0) {
            ClickCell(window->gridTitle, c.row);
            EXPECT_NE(window->labelStatus->GetLabel(), frmDVD::TitleUnreadableText());
            EXPECT_EQ(window->textRangeEnd->GetValue(), "00:00:00.48");
        }
        if (c.begin) {
            window->textRangeBegin->SetValue(c.begin);
            window->textRangeEnd->SetValue(c.end);
        }
        prompts.Clear();
        const wxString out = Out(wxString::Format("range %d.avi", n++));
        Convert(out);
        EXPECT_TRUE(prompts.Calls().size() == 1u && prompts.Calls()[0].kind == ScriptedPrompts::FILES);
        EXPECT_EQ(RecordedArgs("enc"), command(c.title, c.range, out));
        EXPECT_EQ(window->runSeconds, c.seconds);
    }

    // A begin past the end of the title is refused, with the title's length.
    ClickCell(window->gridTitle, 0);
    wxRemoveFile(env.Work() + "/enc.args");
    prompts.Clear();
    window->textRangeBegin->SetValue("900.6");
    window->textRangeEnd->SetValue("901");
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
    EXPECT_EQ(prompts.Calls()[0].message, "The range begins at 900.6, but the title is only 00:15:00.5 long.");
    Pump();
    EXPECT_FALSE(window->dvdConverter->IsRunning());
    EXPECT_TRUE(RecordedArgs("enc").empty());
}

TEST_F(DvdConvertTest, FileNamesNeverChangeTheCommand)
{
    WriteRecordingTool("enc", kWritesOutput);
    WriteRecordingTool("post");
    BuildOpened();
    // A folder that holds macros, quotes and a dot; a name without the
    // extension.
    const wxString folder = env.Work() + "/out <%input%> \"q\" <%b=5%> my.videos";
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, 0));
    Convert(folder + "/it's $HOME");
    const std::vector<wxString> args = RecordedArgs("enc");
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.back(), folder + "/it's $HOME.avi");
    EXPECT_EQ(window->outputFile, folder + "/it's $HOME.avi");
    // Post-processing: the input is nothing, the output the same base, and
    // its default macros stay as written.
    EXPECT_EQ(RecordedArgs("post"), (std::vector<wxString>{folder + "/it's $HOME.avi", "<%b=1%>"}));
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
}

TEST_F(DvdConvertTest, StopEndsTheRunAndRemovesItsPartialOutput)
{
    // A slow encoder: writes its output, reports half of 10 s, then waits.
    WriteRecordingTool("enc", "for last; do :; done\n"
                              "echo partial > \"$last\"\n"
                              "printf 'Pos:   2.0s     50f ( 1%%)  0.00fps Trem:   0min   0mb\\r'\n"
                              "printf 'Pos:   5.3s    130f (50%%) 40.00fps Trem:   0min   0mb\\r'\n"
                              "sleep 300\n");
    WriteRecordingTool("post");
    BuildOpened();
    window->textRangeBegin->SetValue("00:00:00");
    window->textRangeEnd->SetValue("00:00:10");
    prompts.AnswerPath(Out("stopped.avi"));
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    ASSERT_TRUE(WaitFor([this] { return window->bitmapbuttonStop->IsEnabled(); }));
    EXPECT_FALSE(window->bitmapbuttonConvert->IsEnabled());
    EXPECT_FALSE(window->bitmapbuttonEject->IsEnabled());
    ASSERT_TRUE(WaitFor([this] { return window->labelStatus->GetLabel() == "mencoder 50.0 % Converted"; }))
        << window->labelStatus->GetLabel();
    EXPECT_EQ(window->GetTitle(), "mencoder 50.0 % Converted");
    ASSERT_TRUE(wxFileExists(Out("stopped.avi")));

    // The encoder would wait five minutes: the run ends long before only
    // when the stop ends it.
    Click(frmDVD::ID_BITMAPBUTTON_STOP);
    ASSERT_TRUE(WaitFor([this] { return Ended(); }));
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process canceled.");
    EXPECT_FALSE(wxFileExists(Out("stopped.avi")));
    EXPECT_TRUE(RecordedArgs("post").empty());
    EXPECT_FALSE(window->bitmapbuttonStop->IsEnabled());
    EXPECT_TRUE(window->stopRequested);
}

TEST_F(DvdConvertTest, ClosingTheWindowDuringARunIsAStop)
{
    WriteRecordingTool("enc", "for last; do :; done\necho partial > \"$last\"\nsleep 300\n");
    WriteRecordingTool("post");
    BuildOpened();
    prompts.AnswerPath(Out("closed.avi"));
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    ASSERT_TRUE(WaitFor([this] { return wxFileExists(Out("closed.avi")); }));
    window->Close();
    ASSERT_TRUE(WaitFor([this] { return Ended(); }));
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process canceled.");
    EXPECT_FALSE(wxFileExists(Out("closed.avi")));
    EXPECT_TRUE(RecordedArgs("post").empty());
}

// What the run wrote at the output name goes when it ends: into the file
// it held at a free name, or over a file from before that the user agreed
// to replace. A file from before that the tool has not begun to write
// stays as it was, and so does a file that another program put there
// meanwhile.
TEST_F(DvdConvertTest, AnEndedRunTakesBackWhatItWroteAndNothingElse)
{
    // The encoder says it has started, writes its output or not, then
    // waits until it is ended.
    const std::string started = std::string((env.Work() + "/started").utf8_str());
    const struct {
        const char* name;
        const char* end;   // "stop", "close" (the window) or "program" (the main window goes)
        bool writes;
        bool fileBefore;   // the user agreed to replace a file of the name
        bool theirs;       // another program puts its own file there while the run waits
        const char* left;  // what stays under the name, nullptr for nothing
    } cases[] = {
        {"stopped", "stop", true, false, false, nullptr},
        {"stopped before writing over a file", "stop", false, true, false, "old\n"},
        {"stopped after another program put its file there", "stop", true, false, true, "theirs\n"},
        {"stopped after another program put its file in place of one replaced", "stop", true, true, true,
         "theirs\n"},
        {"window closed", "close", true, false, false, nullptr},
        {"program closed", "program", true, false, false, nullptr},
        {"program closed after writing over a file", "program", true, true, false, nullptr},
        {"program closed before writing over a file", "program", false, true, false, "old\n"},
        {"program closed after another program put its file there", "program", true, false, true, "theirs\n"},
        {"program closed after another program put its file in place of one replaced", "program", true, true, true,
         "theirs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(env.Work() + "/started");
        WriteRecordingTool("enc", std::string(c.writes ? "for last; do :; done\necho partial > \"$last\"\n" : "") +
                                      ": > '" + started + "'\n" + ShellWaitWhile("true"));
        WriteRecordingTool("post");
        const wxString out = Out("ended.avi");
        ASSERT_NO_FATAL_FAILURE(StartRunOver(out, c.fileBefore));
        ASSERT_TRUE(WaitFor([this] { return wxFileExists(env.Work() + "/started"); }));
        if (c.theirs) {
            ASSERT_TRUE(WriteFileBytes(out + ".theirs", "theirs\n"));
            ASSERT_TRUE(wxRenameFile(out + ".theirs", out));
        }
        const std::string end = c.end;
        if (end == "stop")
            Click(frmDVD::ID_BITMAPBUTTON_STOP);
        else if (end == "close")
            window->Close();
        if (end == "program") {
            // As the main window does at shut-down: the window goes at once.
            delete window;
            window = nullptr;
        } else {
            ASSERT_TRUE(WaitFor([this] { return Ended(); }));
            EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process canceled.");
        }
        ExpectLeft(out, c.left);
        delete window;
        window = nullptr;
    }
}

TEST_F(DvdConvertTest, AFailedRunTakesBackWhatItWroteAndSaysAFullDisk)
{
    // The media tool of the build reads back what an encoder that exits 0
    // leaves.
    UseRealTool("ffmpegzr");
    const struct {
        const char* name;
        const char* encoder;
        bool fileBefore;   // the user agreed to replace a file of the name
        const char* status;
        const char* left;  // what stays under the name, nullptr for nothing
    } cases[] = {
        {"writes, then fails", "echo partial > \"$last\"\nexit 3\n", false, "mencoder process failed.", nullptr},
        {"fails without writing over a file", "exit 3\n", true, "mencoder process failed.", "old\n"},
        {"writes over a file, then fails", "echo partial > \"$last\"\nexit 3\n", true, "mencoder process failed.",
         nullptr},
        {"says the disk is full", "echo partial > \"$last\"\necho 'write: No space left on device' >&2\nexit 1\n",
         false, "mencoder process failed: the disk is full.", nullptr},
        {"says so on its standard output",
         "echo partial > \"$last\"\necho 'av_interleaved_write_frame(): No space left on device'\nexit 0\n", false,
         "mencoder process failed: the disk is full.", nullptr},
        {"leaves no media", "echo partial > \"$last\"\n", false,
         "mencoder process failed: the output file cannot be read.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRecordingTool("enc", std::string("for last; do :; done\n") + c.encoder);
        WriteRecordingTool("post");
        const wxString out = Out("failed.avi");
        ASSERT_NO_FATAL_FAILURE(StartRunOver(out, c.fileBefore));
        ASSERT_TRUE(WaitFor([this] { return Ended(); })) << window->labelStatus->GetLabel();
        EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
        ExpectLeft(out, c.left);
        delete window;
        window = nullptr;
    }
}

// A link at the output name, or another name of a file: "Yes" replaces
// the name with the run's own file, and what the link points at, or the
// file under its other name, stays as it was.
TEST_F(DvdConvertTest, ALinkAtTheOutputNameIsReplacedNeverWrittenThrough)
{
    // The encoder writes into the file at its output's name, as mencoder
    // does.
    WriteRecordingTool("enc", kWritesOutput);
    const wxString theirs = env.Work() + "/theirs.avi";
    const wxString nowhere = env.Work() + "/nowhere/film.avi";
    enum Kind { LIVE_LINK, DANGLING_LINK, SECOND_NAME };
    const struct {
        const char* name;
        Kind kind;
        int answer;
    } cases[] = {
        {"live link, replaced", LIVE_LINK, wxYES},
        {"live link, kept", LIVE_LINK, wxNO},
        {"dangling link, replaced", DANGLING_LINK, wxYES},
        {"dangling link, kept", DANGLING_LINK, wxNO},
        {"another name of a file, replaced", SECOND_NAME, wxYES},
        {"another name of a file, kept", SECOND_NAME, wxNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString out = Out("linked.avi");
        wxRemoveFile(out);
        wxRemoveFile(env.Work() + "/enc.args");
        wxRemoveFile(theirs);
        ASSERT_TRUE(WriteFileBytes(theirs, "theirs\n"));
        if (c.kind == SECOND_NAME) {
            ASSERT_EQ(link(theirs.utf8_str(), out.utf8_str()), 0);
        } else {
            ASSERT_EQ(symlink((c.kind == LIVE_LINK ? theirs : nowhere).utf8_str(), out.utf8_str()), 0);
        }
        StartRun(out, c.answer);
        // The name is taken, dangling link or not: the user is asked.
        ASSERT_EQ(prompts.Calls().size(), 2u);
        EXPECT_EQ(prompts.Calls()[1].message, "The file " + out + " already exists. Replace it?");
        if (c.answer == wxYES) {
            ASSERT_TRUE(WaitFor([this] { return Ended(); }));
            EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.") << c.name;
            // A file of the run's own stands where the link stood.
            const FileStamp now = FileStamp::Of(out);
            EXPECT_TRUE(now.regular);
            EXPECT_NE(now.inode, FileStamp::Of(theirs).inode);
            EXPECT_EQ(ReadFileBytes(out), "data\n");
        } else {
            HandlePendingEvents();
            EXPECT_TRUE(RecordedArgs("enc").empty());
            if (c.kind == SECOND_NAME) {
                EXPECT_EQ(FileStamp::Of(out).inode, FileStamp::Of(theirs).inode);
            } else {
                EXPECT_TRUE(FileStamp::Of(out).link);
            }
        }
        // What the link pointed at, or the file's other name, is as it was.
        EXPECT_EQ(ReadFileBytes(theirs), "theirs\n");
        EXPECT_FALSE(wxFileName::Exists(nowhere, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
        delete window;
        window = nullptr;
    }
}

// What stands at the output name is replaced only as the user was asked
// about it: a file that another program wrote into while the question was
// open, or a link that it put there meanwhile, stays as that program left
// it, and nothing runs.
TEST_F(DvdConvertTest, OnlyWhatTheQuestionWasAboutIsReplaced)
{
    WriteRecordingTool("enc", kWritesOutput);
    const wxString theirs = env.Work() + "/theirs.avi";
    // Answers the question once the other program has done its part.
    struct ChangingPrompts : ScriptedPrompts {
        std::function<void()> meanwhile;
        int Message(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
        {
            meanwhile();
            return ScriptedPrompts::Message(message, caption, style, parent);
        }
    };
    const struct {
        const char* name;
        bool link;  // the other program puts a link there; else it writes into the file
    } cases[] = {
        {"written into", false},
        {"a link put there", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString out = Out("asked.avi");
        wxRemoveFile(out);
        wxRemoveFile(env.Work() + "/enc.args");
        ASSERT_TRUE(WriteFileBytes(out, "old\n"));
        ASSERT_TRUE(WriteFileBytes(theirs, "theirs\n"));
        ChangingPrompts changing;
        changing.meanwhile = [&] {
            if (c.link) {
                ASSERT_TRUE(wxRemoveFile(out));
                ASSERT_EQ(symlink(theirs.utf8_str(), out.utf8_str()), 0);
            } else {
                ASSERT_TRUE(WriteFileBytes(out, "old\nmore\n"));
            }
        };
        BuildOpened();
        changing.AnswerPath(out);
        changing.AnswerButton(wxYES);
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        HandlePendingEvents();
        ASSERT_EQ(changing.Calls().size(), 2u);
        EXPECT_EQ(window->labelStatus->GetLabel(), out + " is not made: the name is taken.");
        EXPECT_TRUE(RecordedArgs("enc").empty());
        EXPECT_FALSE(window->dvdConverter->IsRunning());
        EXPECT_EQ(FileStamp::Of(out).link, c.link);
        EXPECT_EQ(ReadFileBytes(out), c.link ? "theirs\n" : "old\nmore\n");
        EXPECT_EQ(ReadFileBytes(theirs), "theirs\n");
        delete window;
        window = nullptr;
    }
}

TEST_F(DvdConvertTest, AFailedToolIsReportedAsFailedAndNotPostProcessed)
{
    const struct {
        const char* name;
        int format;
        const char* encoder;
        wxString status;
    } cases[] = {
        {"exit status 3", 0, "exit 3\n", "mencoder process failed."},
        {"killed by a signal", 0, "kill -9 $$\n", "mencoder process failed."},
        {"tool that cannot start", 1, nullptr,
         "mencoder process failed: cores/missing-tool is missing: there is no file " + env.Work() +
             "/cores/missing-tool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.encoder)
            WriteRecordingTool("enc", c.encoder);
        WriteRecordingTool("post");
        param.transformProfile = c.format;
        BuildOpened();
        Convert(Out("failed.avi"));
        EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
        EXPECT_TRUE(RecordedArgs("post").empty());
        EXPECT_TRUE(window->bitmapbuttonConvert->IsEnabled());
        EXPECT_FALSE(window->bitmapbuttonStop->IsEnabled());
        delete window;
        window = nullptr;
    }
}

TEST_F(DvdConvertTest, RefusedInputRunsNothing)
{
    WriteRecordingTool("enc");
    BuildOpened();

    // An end before the begin.
    window->textRangeBegin->SetValue("00:01:00");
    window->textRangeEnd->SetValue("00:00:30");
    window->stopRequested = true;
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
    EXPECT_EQ(prompts.Calls()[0].message, "duration is invalid");
    EXPECT_EQ(prompts.Calls()[0].caption, "Message");
    EXPECT_FALSE(window->stopRequested);
    EXPECT_EQ(prompts.parents[0], window);

    // Times that cannot be read as H:MM:SS, M:SS or seconds (with up to
    // three decimals, as the player lists chapter starts); ranges that
    // begin at or after the end of the title (10 minutes); and a title whose
    // length the disc did not give, with a range (as the window fills it)
    // or without.
    const wxString unreadable = "The time \"%s\" cannot be read. Type it as H:MM:SS, M:SS or seconds; the seconds "
                                "may have up to three decimals.";
    const wxString unknownLength = "duration is invalid: the length of this title cannot be read from the disc.";
    const struct {
        const char* begin;
        const char* end;
        int title;  // seconds
        wxString message;
    } refused[] = {
        {"1:30:00:00", "2:00:00", 600, wxString::Format(unreadable, "1:30:00:00")},
        {"00:00:00", "1:75", 600, wxString::Format(unreadable, "1:75")},
        {"ab", "00:01:00", 600, wxString::Format(unreadable, "ab")},
        {"00:01", "1h", 600, wxString::Format(unreadable, "1h")},
        {"-1:00", "00:01:00", 600, wxString::Format(unreadable, "-1:00")},
        {"1:2:3.", "1:00:00", 600, wxString::Format(unreadable, "1:2:3.")},
        {"10.1234", "20", 600, wxString::Format(unreadable, "10.1234")},
        {"00:11:00", "00:12:00", 600, "The range begins at 00:11:00, but the title is only 00:10:00 long."},
        {" 10:00 ", "00:12:00", 600, "The range begins at 10:00, but the title is only 00:10:00 long."},
        {"00:00:00", "00:00:00", 0, unknownLength},
        {"", "", 0, unknownLength},
        {"", "", -1, unknownLength},  // no disc identified at all
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.begin) + " - " + c.end);
        prompts.Clear();
        window->SetTitleLength(c.title * 1000LL);
        window->textRangeBegin->SetValue(c.begin);
        window->textRangeEnd->SetValue(c.end);
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
        EXPECT_EQ(prompts.Calls()[0].message, c.message);
        EXPECT_EQ(prompts.Calls()[0].caption, "Message");
        EXPECT_EQ(prompts.parents[0], window);
    }
    window->SetTitleLength(600 * 1000LL);
    window->textRangeEnd->SetValue("");

    // Names with a character that file names cannot hold elsewhere.
    window->textRangeBegin->SetValue("");
    for (const char* name : {"a:b.avi", "what?.avi", "a*b.avi", "say \"hi\".avi", "a|b.avi", "a\\b.avi", "<x>.avi"}) {
        SCOPED_TRACE(name);
        prompts.Clear();
        prompts.AnswerPath(Out(name));
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        ASSERT_EQ(prompts.Calls().size(), 2u);
        EXPECT_EQ(prompts.Calls()[1].message, "Cannot use *?\\/:\"<>| in file name.");
        EXPECT_EQ(prompts.Calls()[1].caption, "Error");
        EXPECT_EQ(prompts.Calls()[1].style & wxICON_ERROR, wxICON_ERROR);
        // The box belongs to the DVD window, which stays in front.
        EXPECT_EQ(prompts.parents[1], window);
        EXPECT_EQ(window->outputFile, "");
    }

    // A cancelled dialog.
    prompts.Clear();
    prompts.AnswerCancel();
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    EXPECT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(window->outputFile, "");

    EXPECT_EQ(window->labelStatus->GetLabel(), "Ready");

    // No format chosen: not even the dialog, and the status says why.
    prompts.Clear();
    window->comboboxFormat->SetSelection(wxNOT_FOUND);
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(window->labelStatus->GetLabel(), "No output format chosen.");
    EXPECT_EQ(window->GetTitle(), "No output format chosen.");

    Pump();
    EXPECT_FALSE(window->dvdConverter->IsRunning());
    EXPECT_TRUE(RecordedArgs("enc").empty());
}

// A post-processing command cut short within a macro never runs: what is
// left of the macro would be taken for a name. A format whose command is
// cut so is refused before anything runs, as one whose conversion command
// is; and when such a format was chosen while a run lasted, the run's end
// says so instead of running it.
TEST_F(DvdConvertTest, APostProcessingCommandCutShortWithinAMacroNeverRuns)
{
    UseRealTool("ffmpegzr");
    const std::string started = std::string((env.Work() + "/started").utf8_str());
    const std::string release = std::string((env.Work() + "/release").utf8_str());
    // Ten seconds of sound, the range's length, once the test releases it.
    WriteRecordingTool("enc", ": > '" + started + "'\n" + ShellWaitWhile("[ ! -e '" + release + "' ]") +
                                  "for last; do :; done\n"
                                  "ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=10 -c:a libmp3lame \"$last\"\n");
    WriteRecordingTool("post");
    const char formats[] =
        "[whole]\nTitle=Whole\nCommand0=<%CoresPath%>/enc <%input%> -o \"<%output%>.avi\"\n"
        "Command1=<%CoresPath%>/post \"<%output%>.avi\"\n"
        "[cut]\nTitle=Cut\nCommand0=<%CoresPath%>/enc <%input%> -o \"<%output%>.avi\"\n"
        "Command1=<%CoresPath%>/post \"<%outp\n";
    const wxString said = "The output format's post-processing command is cut short: <%outp is not closed by %>.";
    const auto choose = [this](int format) {
        window->comboboxFormat->SetSelection(format);
        wxCommandEvent chosen(wxEVT_COMBOBOX, frmDVD::ID_COMBOBOX_FORMAT);
        chosen.SetInt(format);
        window->GetEventHandler()->ProcessEvent(chosen);
    };
    BuildOpened(formats);
    window->textRangeBegin->SetValue("00:01:00");
    window->textRangeEnd->SetValue("00:01:10");

    // Chosen before the run: nothing runs, not even the name is asked for.
    choose(1);
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/release", ""));
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    EXPECT_EQ(window->labelStatus->GetLabel(), said);
    EXPECT_EQ(window->GetTitle(), said);
    EXPECT_TRUE(prompts.Calls().empty());
    Pump();
    EXPECT_FALSE(window->dvdConverter->IsRunning());
    EXPECT_TRUE(RecordedArgs("enc").empty());
    ASSERT_TRUE(wxRemoveFile(env.Work() + "/release"));

    // Chosen while the run lasts: the conversion is made, its end says why
    // nothing more runs.
    choose(0);
    prompts.AnswerPath(Out("made.avi"));
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(env.Work() + "/started"); }));
    choose(1);
    ASSERT_TRUE(WriteFileBytes(env.Work() + "/release", ""));
    ASSERT_TRUE(WaitFor([this] {
        return !window->dvdConverter->IsRunning() && window->bitmapbuttonConvert->IsEnabled();
    }));
    EXPECT_EQ(window->labelStatus->GetLabel(), said);
    EXPECT_NEAR(ProbeDuration(Out("made.avi")), 10, 0.5);
    EXPECT_TRUE(RecordedArgs("post").empty());
}

TEST_F(DvdConvertTest, OneRunAtATime)
{
    const std::string runs = std::string((env.Work() + "/runs").utf8_str());
    WriteTool("enc", "echo run >> '" + runs + "'\nsleep 1\n");
    BuildOpened();
    prompts.AnswerPath(Out("one.avi"));
    prompts.AnswerPath(Out("two.avi"));
    wxCommandEvent click(wxEVT_BUTTON, frmDVD::ID_BITMAPBUTTON_CONVERT);
    window->GetEventHandler()->ProcessEvent(click);
    window->GetEventHandler()->ProcessEvent(click);  // before the start event
    ASSERT_TRUE(WaitFor([this] { return Ended(); }));
    EXPECT_EQ(ReadFileBytes(env.Work() + "/runs"), "run\n");
    EXPECT_EQ(prompts.Calls().size(), 1u);
}

TEST_F(DvdConvertTest, AnEndDuringAnIdentificationIsHandledAfterIt)
{
    // The run ends while the player tool still waits: the post-processing
    // command starts only when the player has ended. The encoder ends once
    // the player has started; the player waits until the window has taken
    // the encoder's end (it is gone, not left for the window to collect).
    // Each waits a bounded time.
    const std::string log = std::string((env.Work() + "/order").utf8_str());
    const std::string pidFile = std::string((env.Work() + "/enc.pid").utf8_str());
    const std::string playing = std::string((env.Work() + "/playing").utf8_str());
    WriteTool("enc", "echo $$ > '" + pidFile + "'\n" + kWritesOutput +
                         ShellWaitWhile("[ ! -e '" + playing + "' ]"));
    WriteTool("mplayer", ": > '" + playing + "'\n" + ShellWaitWhile("[ ! -s '" + pidFile + "' ]") +
                             "pid=$(cat '" + pidFile + "')\n" + ShellWaitWhile("[ -e /proc/$pid ]") +
                             "echo player >> '" + log + "'\n");
    WriteTool("post", "echo post >> '" + log + "'\n");
    BuildOpened();
    prompts.AnswerPath(Out("during.avi"));
    wxCommandEvent click(wxEVT_BUTTON, frmDVD::ID_BITMAPBUTTON_CONVERT);
    window->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(window->dvdConverter->IsRunning());
    window->GetDVD("/dvd", 1, false);
    EXPECT_FALSE(window->dvdConverter->IsRunning());
    EXPECT_FALSE(wxFileExists(env.Work() + "/order") && ReadFileBytes(env.Work() + "/order") != "player\n");
    ASSERT_TRUE(WaitFor([this] { return Ended(); }));
    EXPECT_EQ(ReadFileBytes(env.Work() + "/order"), "player\npost\n");
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
}

TEST_F(DvdConvertTest, DefaultNameIsTheDiscLabelOnAnOpticalDrive)
{
    const wxString mount = env.Work() + "/media/DISC";
    drives.drives = {{"/dev/sr0", mount}};
    const struct {
        const char* field;
        const char* label;
        const char* name;
    } cases[] = {
        {"default value", "MY_DISC", "MY_DISC.avi"},
        {"default value", "", "Default Output Value.avi"},
        {"/home/me/rips/VIDEO_TS", "MY_DISC", "Default Output Value.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + c.label);
        Build(kFormats);
        window->textDvdFolder->SetValue(c.field);
        window->volumeLabel = c.label;
        prompts.Clear();
        prompts.AnswerCancel();
        EXPECT_EQ(window->GetCombinedFileName("", ".avi"), "");
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].defaultFile, c.name);
        delete window;
        window = nullptr;
    }
    // A message comes first, with its caution.
    Build(kFormats);
    prompts.Clear();
    prompts.AnswerPath(Out("name.avi  "));
    EXPECT_EQ(window->GetCombinedFileName("careful", ".avi"), Out("name.avi"));
    EXPECT_EQ(prompts.Calls()[0].message, "[ CAUTION ]\n\ncareful\nPlease Enter Output FileName");
}

TEST_F(DvdConvertTest, VolumeLabelAndFormatChoice)
{
    Build(kFormats);
    const struct {
        int value;
        const char* label;
    } cases[] = {{-1, "+0db"}, {0, "+0db"}, {1, "+0db"}, {2, "+2db"}, {5, "+5db"}, {-12, "-12db"}, {-50, "-50db"},
                 {50, "+50db"}};
    for (const auto& c : cases) {
        window->sliderVolume->SetValue(c.value);
        wxCommandEvent moved(wxEVT_SLIDER, frmDVD::ID_SLIDER_VOLUME);
        moved.SetInt(c.value);
        window->GetEventHandler()->ProcessEvent(moved);
        EXPECT_EQ(window->labelVolume->GetLabel(), c.label) << c.value;
    }

    window->comboboxVideoBitrate->SetValue("768");
    window->comboboxAudioBitrate->SetValue("96");
    window->comboboxFormat->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, frmDVD::ID_COMBOBOX_FORMAT);
    chosen.SetInt(1);
    window->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(window->comboboxVideoBitrate->GetValue(), "default value");
    EXPECT_EQ(window->comboboxAudioBitrate->GetValue(), "default value");
}

TEST_F(DvdConvertTest, ShippedFormatsWriteTheirOutputAsTheWindowExpects)
{
    BuildWithShippedFormats();
    ASSERT_GT(window->transCoding->Count(), 0u);
    for (unsigned i = 0; i < window->transCoding->Count(); ++i) {
        const wxString conversion = window->transCoding->GetValueString(i, "Command0");
        SCOPED_TRACE(conversion.ToStdString());
        EXPECT_TRUE(conversion.StartsWith("<%CoresPath%>/mencoder <%input%> "));
        EXPECT_NE(conversion.Find("\"<%output%>."), wxNOT_FOUND);
        EXPECT_FALSE(window->comboboxFormat->GetString(i).empty());
    }
}

TEST_F(DvdConvertTest, TheQuestionBeforeReplacingIsAboutTheFileWritten)
{
    WriteRecordingTool("enc", kWritesOutput);
    ASSERT_TRUE(WriteFileBytes(Out("film.avi"), "old"));
    BuildOpened();
    const struct {
        const char* name;    // as chosen in the dialog
        int answer;          // to the question; 0 when none may come
        bool runs;
    } cases[] = {
        {"film", wxNO, false},      // the bare name gets the extension: the question names film.avi
        {"film.avi", wxNO, false},
        {"film", wxYES, true},
        {"new", 0, true},           // nothing to replace, nothing asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.answer));
        prompts.Clear();
        wxRemoveFile(env.Work() + "/enc.args");
        window->labelStatus->SetLabel("Ready");
        prompts.AnswerPath(Out(c.name));
        if (c.answer)
            prompts.AnswerButton(c.answer);
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        if (c.runs) {
            ASSERT_TRUE(WaitFor([this] { return Ended(); }));
        }
        const wxString written = wxString(Out(c.name)).EndsWith(".avi") ? Out(c.name) : Out(c.name) + ".avi";
        ASSERT_EQ(prompts.Calls().size(), c.answer ? 2u : 1u);
        EXPECT_EQ(prompts.Calls()[0].style & wxFD_OVERWRITE_PROMPT, 0);
        if (c.answer) {
            EXPECT_EQ(prompts.Calls()[1].kind, ScriptedPrompts::MESSAGE);
            EXPECT_EQ(prompts.Calls()[1].message, "The file " + written + " already exists. Replace it?");
            EXPECT_EQ(prompts.Calls()[1].style & wxYES_NO, wxYES_NO);
            EXPECT_EQ(prompts.parents[1], window);
        }
        EXPECT_EQ(window->outputFile, c.runs ? written : wxString());
        EXPECT_EQ(RecordedArgs("enc").empty(), !c.runs);
        EXPECT_EQ(ReadFileBytes(Out("film.avi")), c.runs || c.answer == wxYES ? "data\n" : "old");
    }
}

TEST_F(DvdConvertTest, ARunItsToolCallsASuccessIsJudgedByItsOutput)
{
    // Each encoder exits 0; what it leaves decides. The media tool of the
    // build reads the output back.
    UseRealTool("ffmpegzr");
    const std::string clip = "for last; do :; done\n"
                             "ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=%d -c:a libmp3lame \"$last\"\n";
    auto clipOf = [&](int seconds) {
        return wxString::Format(wxString(clip), seconds).ToStdString();
    };
    const struct {
        const char* name;
        std::string encoder;
        const char* status;
    } cases[] = {
        {"no output", "exit 0\n", "mencoder process failed: no output file."},
        {"empty output", "for last; do :; done\n: > \"$last\"\n", "mencoder process failed: no output file."},
        {"output that is no media", kWritesOutput, "mencoder process failed: the output file cannot be read."},
        {"output much shorter than the range", clipOf(4), "mencoder process failed: the output file is too short."},
        {"output of the range's length", clipOf(10), "mencoder process completed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRecordingTool("enc", c.encoder);
        WriteRecordingTool("post");
        wxRemoveFile(Out("judged.avi"));
        wxRemoveFile(env.Work() + "/post.args");
        BuildOpened();
        window->textRangeBegin->SetValue("00:01:00");
        window->textRangeEnd->SetValue("00:01:10");
        Convert(Out("judged.avi"));
        EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
        EXPECT_EQ(window->GetTitle(), c.status);
        // Only a good output is post-processed.
        EXPECT_EQ(RecordedArgs("post").empty(), wxString(c.status) != "mencoder process completed.");
        EXPECT_TRUE(window->bitmapbuttonConvert->IsEnabled());
        delete window;
        window = nullptr;
    }
    // A media tool that runs but is ended by SIGHUP (which its run gives as
    // -1, as it gives a tool that cannot be started) reads nothing back:
    // the output is not taken on trust.
    ASSERT_TRUE(wxRemoveFile(env.Work() + "/cores/ffmpegzr"));
    WriteTool("ffmpegzr", ScriptDiesOf("HUP"));
    WriteRecordingTool("enc", clipOf(10));
    wxRemoveFile(Out("judged.avi"));
    BuildOpened();
    window->textRangeBegin->SetValue("00:01:00");
    window->textRangeEnd->SetValue("00:01:10");
    Convert(Out("judged.avi"));
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process failed: the output file cannot be read.");
    EXPECT_FALSE(wxFileExists(Out("judged.avi")));
    delete window;
    window = nullptr;

    EXPECT_TRUE(frmDVD::OutputLongEnough(9.05, 9));
    EXPECT_TRUE(frmDVD::OutputLongEnough(2.6, 3));
    EXPECT_FALSE(frmDVD::OutputLongEnough(3.38, 9));
    EXPECT_FALSE(frmDVD::OutputLongEnough(47.6, 90));
    EXPECT_TRUE(frmDVD::OutputLongEnough(0, 0));  // a length that is not known
}

// Conversions of the generated disc with the shipped formats and the real
// tools; the post-processing command is a recording script of the test.
class DvdRealRunTest : public DvdConvertTest
{
protected:
    void SetUp() override
    {
        DvdConvertTest::SetUp();
        if (HasFatalFailure() || DvdFolder().empty())
            return;
        for (const char* tool : {"mplayer", "ffmpegzr"})
            UseRealTool(tool);
        WriteRecordingTool("post");
    }

    // The window with the shipped format of that position and the
    // recording post-processing command.
    void BuildShippedFormat(unsigned index)
    {
        ReadTransCoding shipped(RunDir() + "/Transcoding_dvd.ini");
        ASSERT_LT(index, shipped.Count());
        const std::string formats = "[format]\nTitle=" + std::string(shipped.GetValueString(index, "Title").utf8_str()) +
                                    "\nCommand0=" + std::string(shipped.GetValueString(index, "Command0").utf8_str()) +
                                    "\nCommand1=<%CoresPath%>/post \"<%output%>\"\n";
        param.transformProfile = 0;
        Build(formats.c_str());
    }

    // The position of the shipped audio-only format.
    static unsigned AudioOnlyFormat()
    {
        ReadTransCoding shipped(RunDir() + "/Transcoding_dvd.ini");
        unsigned index = 0;
        while (index < shipped.Count() && shipped.GetValueString(index, "Command0").Find("-ovc frameno") == wxNOT_FOUND)
            ++index;
        return index;
    }

    // The same with the generated disc opened.
    void BuildWithShippedFormat(unsigned index)
    {
        ASSERT_NO_FATAL_FAILURE(BuildShippedFormat(index));
        OpenFolder(DvdFolder());
        ASSERT_EQ(window->selectedTitle, 1);  // title 2, 9 s, chapters at 0, 3 and 6 s
        ASSERT_EQ(window->titleLength, 9);
        prompts.Clear();
    }

    void ClickChapter(int row) { ClickCell(window->gridChapter, row); }

    // The mean brightness (0 to 255) of each picture of a file, in order:
    // all of them, or that many from a time on.
    static std::vector<double> Lumas(const wxString& file, const char* at = nullptr, int count = 0)
    {
        wxString command = "ffmpeg -nostdin";
        if (at)
            command += wxString(" -ss ") + at;
        command += " -i " + CommandLine::Quote(file);
        if (count > 0)
            command += wxString::Format(" -frames:v %d", count);
        command += " -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=- -f null -";
        wxString out, err;
        SyncExecute(command, &out, &err, true);
        std::vector<double> levels;
        for (const wxString& line : wxSplit(out, '\n')) {
            if (line.StartsWith("lavfi.signalstats.YAVG="))
                levels.push_back(ParseDoubleC(line.AfterFirst('=')));
        }
        return levels;
    }

    // The mean brightness of a file's picture at a time.
    static double MeanLuma(const wxString& file, const char* at)
    {
        const std::vector<double> levels = Lumas(file, at, 1);
        return levels.empty() ? -1 : levels.front();
    }

    // The mean volume of a file's audio in dB.
    static double MeanVolume(const wxString& file)
    {
        wxString out, err;
        SyncExecute("ffmpeg -nostdin -i " + CommandLine::Quote(file) + " -af volumedetect -f null -", &out, &err,
                    true);
        for (const wxString& line : wxSplit(err, '\n')) {
            if (line.Contains("mean_volume:"))
                return ParseDoubleC(wxString(line.AfterFirst(':')).Trim(false));
        }
        return 1000;
    }

    std::vector<wxString> History()
    {
        const wxArrayString args =
            CommandLine::Split(wxString::FromUTF8(ReadFileBytes(TempDir() + "CommandHistory.txt")));
        return std::vector<wxString>(args.begin(), args.end());
    }

    static bool Holds(const std::vector<wxString>& args, const char* arg)
    {
        return std::find(args.begin(), args.end(), arg) != args.end();
    }
};

TEST_F(DvdRealRunTest, RangesThatReachTheEndOfTheTitleFinishWithTheirLength)
{
    SKIP_WITHOUT_DVD();
    UseRealTool("mencoder");
    BuildWithShippedFormat(0);
    const struct {
        const char* name;
        int chapter;   // -1: Range Clear, the whole title
        const char* begin;
        double seconds;
    } cases[] = {
        {"whole title", -1, "00:00:00", 9},
        {"last chapter", 2, "00:00:06.000", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->textRangeBegin->SetValue("");
        window->textRangeEnd->SetValue("");
        if (c.chapter < 0)
            Click(frmDVD::ID_BUTTON_RANGE_CLEAR);
        else
            ClickChapter(c.chapter);
        ASSERT_EQ(window->textRangeBegin->GetValue(), c.begin);
        ASSERT_EQ(window->textRangeEnd->GetValue(), "00:00:09");
        wxRemoveFile(env.Work() + "/post.args");
        const wxString out = Out(wxString(c.name) + ".avi");
        Convert(out);
        EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
        EXPECT_EQ(window->runSeconds, static_cast<int>(c.seconds));
        EXPECT_FALSE(Holds(History(), "-endpos"));
        EXPECT_NEAR(ProbeDuration(out), c.seconds, 0.6);
        EXPECT_EQ(RecordedArgs("post"), (std::vector<wxString>{Out(c.name)}));
    }
}

TEST_F(DvdRealRunTest, FailedConversionsAreSaidAndNotPostProcessed)
{
    SKIP_WITHOUT_DVD();
    // mencoder on a file system that fills up: writes fail, and it still
    // exits 0 with a file whose header claims the whole range.
    WriteTool("mencoder", "trap '' XFSZ\nulimit -f 100\nexec '" + std::string(RunDir().utf8_str()) +
                              "/cores/mencoder' \"$@\"\n");
    BuildWithShippedFormat(0);
    Click(frmDVD::ID_BUTTON_RANGE_CLEAR);
    Convert(Out("full disk.avi"));
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process failed: the output file is too short.");
    EXPECT_TRUE(RecordedArgs("post").empty());
    // The broken file goes with the run.
    EXPECT_FALSE(wxFileExists(Out("full disk.avi")));
}

TEST_F(DvdRealRunTest, ARangeRunsToTheMillisecondAndOnlyWithinTheTitle)
{
    const wxString disc = RampDvdFolder("pal", "4:3", 10);
    if (disc.empty())
        GTEST_SKIP() << "dvdauthor or ffmpeg is missing";
    UseRealTool("mencoder");
    BuildShippedFormat(0);
    OpenFolder(disc);
    ASSERT_EQ(window->titleLength, 10);
    prompts.Clear();

    // The picture's level tells the time in the title it was taken from.
    window->textRangeBegin->SetValue("4.5");
    window->textRangeEnd->SetValue("8");
    const wxString out = Out("fraction.avi");
    Convert(out);
    ASSERT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
    const std::vector<wxString> history = History();
    const auto seek = std::find(history.begin(), history.end(), "-ss");
    ASSERT_GE(std::distance(seek, history.end()), 4);
    EXPECT_EQ(std::vector<wxString>(seek, seek + 4), (std::vector<wxString>{"-ss", "4.5", "-endpos", "3.5"}));
    const std::vector<double> levels = Lumas(out);
    ASSERT_GT(levels.size(), 10u);
    // mencoder begins at the first picture it can start from, a little
    // after the begin; the last picture is the one before the end.
    EXPECT_NEAR((levels.front() - 16) / 16, 4.5, 0.35);
    EXPECT_NEAR((levels.back() - 16) / 16, 8 - 0.04, 0.2);

    // A range that begins past the end of the title is refused before any
    // run, with the title's length.
    prompts.Clear();
    const wxString before = wxString::FromUTF8(ReadFileBytes(TempDir() + "CommandHistory.txt"));
    window->textRangeBegin->SetValue("00:00:20");
    window->textRangeEnd->SetValue("00:00:25");
    prompts.AnswerPath(Out("past the end.avi"));
    Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
    EXPECT_EQ(prompts.Calls()[0].message, "The range begins at 00:00:20, but the title is only 00:00:10 long.");
    EXPECT_FALSE(window->dvdConverter->IsRunning());
    EXPECT_EQ(wxString::FromUTF8(ReadFileBytes(TempDir() + "CommandHistory.txt")), before);
    EXPECT_FALSE(wxFileExists(Out("past the end.avi")));

    // The slider moves up to the end of the title, not past it.
    window->textRangeBegin->SetValue("00:00:06");
    window->sliderPosition->SetValue(window->sliderPosition->GetMax());
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, frmDVD::ID_SLIDER_POSITION, window->sliderPosition->GetMax());
    window->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(window->sliderPosition->GetMax(), 4);
    EXPECT_EQ(window->labelPosition->GetLabel(), "00:00:10");
}

TEST_F(DvdRealRunTest, EveryVideoFormatKeepsTheDiscsDisplayShape)
{
    UseRealTool("mencoder");
    ReadTransCoding shipped(RunDir() + "/Transcoding_dvd.ini");
    const struct {
        const char* system;
        const char* aspect;
        double shape;
    } discs[] = {{"pal", "4:3", 4.0 / 3}, {"pal", "16:9", 16.0 / 9}, {"ntsc", "4:3", 4.0 / 3}};
    for (const auto& disc : discs) {
        const wxString folder = RampDvdFolder(disc.system, disc.aspect, 2);
        if (folder.empty())
            GTEST_SKIP() << "dvdauthor or ffmpeg is missing";
        for (unsigned i = 0; i < shipped.Count(); ++i) {
            if (shipped.GetValueString(i, "Command0").Find("-ovc frameno") != wxNOT_FOUND)
                continue;  // sound only
            SCOPED_TRACE(std::string(disc.system) + " " + disc.aspect + ": " +
                         std::string(shipped.GetValueString(i, "Title").utf8_str()));
            ASSERT_NO_FATAL_FAILURE(BuildShippedFormat(i));
            OpenFolder(folder);
            EXPECT_EQ(window->titleAspect, disc.aspect);
            wxString shape = disc.aspect;
            shape.Replace(":", "x");
            const wxString out = Out(wxString::Format("%s %s %u", disc.system, shape, i)) +
                                 OutputExtension(shipped.GetValueString(i, "Command0"));
            Convert(out);
            ASSERT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
            EXPECT_NEAR(ProbeDisplayAspect(out) / disc.shape, 1, 0.01);
            delete window;
            window = nullptr;
        }
    }
}

TEST_F(DvdRealRunTest, ADamagedDiscConvertsNothing)
{
    const wxString disc = DamagedDvdFolder();
    if (disc.empty())
        GTEST_SKIP() << "dvdauthor or ffmpeg is missing";
    UseRealTool("mencoder");
    BuildShippedFormat(0);
    OpenFolder(disc);
    ASSERT_EQ(window->gridTitle->GetNumberRows(), 1);
    EXPECT_EQ(window->gridTitle->GetCellValue(0, 2), "");
    EXPECT_EQ(window->labelStatus->GetLabel(), frmDVD::TitlesUnreadableText());
    // With the chapter group the window fills the range itself; without it
    // there is none.
    for (bool chapterGroup : {true, false}) {
        SCOPED_TRACE(chapterGroup);
        window->checkboxChapter->SetValue(chapterGroup);
        wxCommandEvent box(wxEVT_CHECKBOX, frmDVD::ID_CHECKBOX_CHAPTER);
        box.SetInt(chapterGroup);
        window->GetEventHandler()->ProcessEvent(box);
        EXPECT_EQ(window->textRangeEnd->GetValue(), chapterGroup ? "00:00:00" : "");
        prompts.Clear();
        prompts.AnswerPath(Out("damaged.avi"));
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
        EXPECT_EQ(prompts.Calls()[0].message,
                  "duration is invalid: the length of this title cannot be read from the disc.");
        EXPECT_FALSE(window->dvdConverter->IsRunning());
        EXPECT_FALSE(wxFileExists(Out("damaged.avi")));
    }
}

// A disc whose information is whole but whose title has no picture file,
// or an empty one: the window says so when the disc is opened, and Convert
// refuses with that reason, before any run.
TEST_F(DvdRealRunTest, ADiscWithoutItsPictureFileConvertsNothing)
{
    UseRealTool("mencoder");
    for (bool empty : {false, true}) {
        const wxString disc = PictureLessDvdFolder(empty);
        if (disc.empty())
            GTEST_SKIP() << "dvdauthor or ffmpeg is missing";
        SCOPED_TRACE(empty ? "empty" : "missing");
        const wxString said = wxString::Format("This title cannot be read: its picture file VTS_01_1.VOB is %s.",
                                               empty ? "empty" : "missing");
        BuildShippedFormat(0);
        OpenFolder(disc);
        // What the information file holds is shown.
        ASSERT_EQ(window->gridTitle->GetNumberRows(), 1);
        EXPECT_EQ(window->gridTitle->GetCellValue(0, 2), "00:00:01");
        EXPECT_EQ(window->labelStatus->GetLabel(), said);
        EXPECT_EQ(window->GetTitle(), said);
        prompts.Clear();
        prompts.AnswerPath(Out("nothing.avi"));
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::MESSAGE);
        EXPECT_EQ(prompts.Calls()[0].message, said);
        EXPECT_FALSE(window->dvdConverter->IsRunning());
        EXPECT_FALSE(wxFileExists(Out("nothing.avi")));
        EXPECT_EQ(window->labelStatus->GetLabel(), said);
        delete window;
        window = nullptr;
    }
}

// A title set stored over two VOB files that are both there: the title
// that reaches into the second converts whole.
TEST_F(DvdRealRunTest, ATitleOverTwoPicturePartsConvertsWhole)
{
    SKIP_WITHOUT_DVD();
    UseRealTool("mencoder");
    ASSERT_NO_FATAL_FAILURE(BuildShippedFormat(AudioOnlyFormat()));
    OpenFolder(SplitDvdFolder(SecondPart::WHOLE));
    ASSERT_EQ(window->selectedTitle, 1);
    ASSERT_EQ(window->labelStatus->GetLabel(), "Ready");
    Convert(Out("two parts.mp3"));
    EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
    EXPECT_NEAR(ProbeDuration(Out("two parts.mp3")), 9, 0.6);
}

// A format file cut in the middle of a command: the run fails, and the
// status says why in mencoder's own words, or, when the cut falls into the
// tool's name, why that tool cannot be started.
TEST_F(DvdRealRunTest, AFormatCutShortSaysWhyMencoderFailed)
{
    SKIP_WITHOUT_DVD();
    UseRealTool("mencoder");
    ReadTransCoding shipped(RunDir() + "/Transcoding_dvd.ini");
    const std::string whole = std::string(shipped.GetValueString(0, "Command0").utf8_str());
    const struct {
        const char* cutAfter;
        wxString said;
    } cases[] = {
        {"-lameopts", "Error parsing option on the command line: -lameopts"},
        {"-channels <%ac=2%>", "Exiting... (No output file specified, please see the -o option.)"},
        {"/menc", "cores/menc is missing: there is no file " + env.Work() + "/cores/menc"},
    };
    // Cut within a macro, the command is not run at all: what is left of
    // the macro would be taken for a name.
    const char* const refused[] = {"<%outp", "<%b="};
    // The window over the first shipped format cut after the text given.
    const auto openCutAfter = [&](const char* cutAfter) {
        const size_t cut = whole.find(cutAfter);
        ASSERT_NE(cut, std::string::npos);
        const std::string formats = "[cut]\nTitle=Cut\nCommand0=" + whole.substr(0, cut + strlen(cutAfter));
        Build(formats.c_str());
        OpenFolder(DvdFolder());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutAfter);
        ASSERT_NO_FATAL_FAILURE(openCutAfter(c.cutAfter));
        Convert(Out("cut.avi"));
        EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process failed: " + c.said);
        EXPECT_FALSE(wxFileExists(Out("cut.avi")));
        delete window;
        window = nullptr;
    }
    const std::vector<wxString> workBefore = FilesBelow(env.Work());
    for (const char* macro : refused) {
        SCOPED_TRACE(macro);
        ASSERT_NO_FATAL_FAILURE(openCutAfter(macro));
        prompts.Clear();
        Click(frmDVD::ID_BITMAPBUTTON_CONVERT);
        EXPECT_EQ(window->labelStatus->GetLabel(),
                  wxString("The output format's command is cut short: ") + macro + " is not closed by %>.");
        // Not even the name of the output was asked for.
        EXPECT_TRUE(prompts.Calls().empty());
        EXPECT_FALSE(window->dvdConverter->IsRunning());
        delete window;
        window = nullptr;
    }
    EXPECT_EQ(workBefore, FilesBelow(env.Work()));
}

TEST_F(DvdRealRunTest, OnlyAChosenSubtitleShowsInThePictures)
{
    SKIP_WITHOUT_SUBTITLE_DVD();
    UseRealTool("mencoder");
    BuildShippedFormat(0);
    OpenFolder(SubtitleDvdFolder());
    ASSERT_EQ(window->listSubtitle->GetCount(), 2u);
    ASSERT_EQ(window->listSubtitle->GetString(1), "Scottish Gaelic<0>");
    // The subtitle is a white box on a black picture.
    const struct {
        int row;
        const char* argument;
        bool shown;
    } cases[] = {{0, "-nosub", false}, {1, "-sid", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        window->listSubtitle->SetSelection(c.row);
        const wxString out = Out(wxString::Format("subtitle %d.avi", c.row));
        Convert(out);
        ASSERT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
        EXPECT_TRUE(Holds(History(), c.argument));
        const double luma = MeanLuma(out, "3");
        ASSERT_GE(luma, 0);
        if (c.shown)
            EXPECT_GT(luma, 30);
        else
            EXPECT_LT(luma, 20);
    }
}

TEST_F(DvdRealRunTest, AnotherDiscStartsFromItsOwnWholeTitle)
{
    SKIP_WITHOUT_DVD();
    SKIP_WITHOUT_SUBTITLE_DVD();
    UseRealTool("mencoder");
    const struct {
        const char* name;
        bool chapterGroup;
        const char* begin;
        const char* end;
    } cases[] = {
        {"chapter group hidden", false, "", ""},
        {"chapter group shown", true, "00:00:00", "00:00:06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(BuildWithShippedFormat(0));
        if (c.chapterGroup) {
            window->checkboxChapter->SetValue(true);
            wxCommandEvent on(wxEVT_CHECKBOX, frmDVD::ID_CHECKBOX_CHAPTER);
            on.SetInt(1);
            window->GetEventHandler()->ProcessEvent(on);
        }
        // The first disc's second chapter: a range of 3 s and its picture.
        window->textRangeBegin->SetValue("");
        window->textRangeEnd->SetValue("");
        ClickChapter(1);
        ASSERT_EQ(window->textRangeBegin->GetValue(), "00:00:03.000");
        ASSERT_EQ(window->selectedChapter, 1);
        ASSERT_TRUE(window->bitmapPreview->GetBitmap().IsOk());

        OpenFolder(SubtitleDvdFolder());
        EXPECT_EQ(window->titleLength, 6);
        EXPECT_EQ(window->textRangeBegin->GetValue(), c.begin);
        EXPECT_EQ(window->textRangeEnd->GetValue(), c.end);
        EXPECT_EQ(window->selectedChapter, -1);
        EXPECT_EQ(window->sliderPosition->GetValue(), 0);
        // The picture is the new disc's, black where the last one had its
        // test pattern.
        ASSERT_TRUE(window->bitmapPreview->GetBitmap().IsOk());
        const wxImage picture = window->bitmapPreview->GetBitmap().ConvertToImage();
        EXPECT_LT(MeanLevel(picture.GetSubImage(wxRect(0, 0, picture.GetWidth(), picture.GetHeight() / 2))), 30);

        // The conversion takes the new disc's whole title.
        const wxString out = Out(wxString(c.name) + ".avi");
        Convert(out);
        EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
        EXPECT_EQ(window->runSeconds, 6);
        EXPECT_FALSE(Holds(History(), "-endpos"));
        EXPECT_NEAR(ProbeDuration(out), 6, 0.6);
        delete window;
        window = nullptr;
    }
}

// A run into a file system that fills up. mencoder says nothing of the
// writes that fail and ends with 0, its file cut short by what did not fit:
// with room for much less than the file, or for all of it but a few per
// cent (sized from a whole run), which a file whose length is checked
// would still pass for whole. The run fails because the disk is full, and
// its partial file goes.
TEST_F(DvdRealRunTest, AFullDiskIsSaidAndWhatWasWrittenRemoved)
{
    SKIP_WITHOUT_DVD();
    UseRealTool("mencoder");
    ReadTransCoding shipped(RunDir() + "/Transcoding_dvd.ini");
    const unsigned audioOnly = AudioOnlyFormat();
    const struct {
        const char* name;
        unsigned format;
        double share;  // of the whole file that fits; 0: 200 kB of room
    } cases[] = {
        {"DivX, room for 200 kB", 0, 0},
        {"MP3, room for 97 %", audioOnly, 0.97},
        {"DivX, room for 99 %", 0, 0.99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(BuildWithShippedFormat(c.format));
        Click(frmDVD::ID_BUTTON_RANGE_CLEAR);
        const wxString extension = OutputExtension(shipped.GetValueString(c.format, "Command0"));
        unsigned long long room = 200 * 1024;
        if (c.share > 0) {
            const wxString whole = Out("whole" + extension);
            Convert(whole);
            ASSERT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
            room = SmallFileSystem::RoomFor(FileStamp::Of(whole).size, c.share);
            wxRemoveFile(env.Work() + "/post.args");
        }
        const wxString full = env.Work() + "/full " + std::to_string(&c - cases);
        ASSERT_TRUE(wxFileName::Mkdir(full, wxS_DIR_DEFAULT, 0));
        const SmallFileSystem disk(full, room);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        Convert(full + "/film" + extension);
        EXPECT_EQ(window->labelStatus->GetLabel(), "mencoder process failed: the disk is full.");
        EXPECT_FALSE(wxFileName::Exists(full + "/film" + extension, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
        EXPECT_TRUE(RecordedArgs("post").empty());
        delete window;
        window = nullptr;
    }
}

TEST_F(DvdRealRunTest, TheVolumeSliderGivesTheGainItsLabelShows)
{
    SKIP_WITHOUT_DVD();
    UseRealTool("mencoder");
    BuildWithShippedFormat(AudioOnlyFormat());
    const double source = MeanVolume(DvdFolder() + "/VIDEO_TS/VTS_01_1.VOB");
    ASSERT_LT(source, 0);
    const struct {
        int slider;
        const char* label;
        double gain;
    } cases[] = {{0, "+0db", 0}, {-10, "-10db", -10}, {6, "+6db", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        window->sliderVolume->SetValue(c.slider);
        wxCommandEvent moved(wxEVT_SLIDER, frmDVD::ID_SLIDER_VOLUME);
        moved.SetInt(c.slider);
        window->GetEventHandler()->ProcessEvent(moved);
        ASSERT_EQ(window->labelVolume->GetLabel(), c.label);
        const wxString out = Out(wxString::Format("volume %d.mp3", c.slider));
        Convert(out);
        ASSERT_EQ(window->labelStatus->GetLabel(), "mencoder process completed.");
        EXPECT_NEAR(MeanVolume(out) - source, c.gain, 1.0);
    }
}

}  // namespace
