// SIGTERM, SIGHUP and SIGINT, sent to the test's own process while its main
// window is idle, converts (in either pass of a two-pass row), joins, grabs
// a preview, adds files, runs the DVD window or shows a dialog: the window
// ends within moments as its close does. The tools are ended with their
// helpers, what they had begun to write and every held name go, the
// temporary folder is emptied and the settings of the run are saved. A
// window made afterwards catches the signals again.
#include "BatchSupport.h"
#include "DefaultEndSignals.h"

#include "Prompts.h"
#include "SettingsStore.h"
#include "frmdvd.h"

#include <wx/listbox.h>
#include <wx/weakref.h>

#include <csignal>

namespace {

enum class Moment {
    IDLE,
    FIRST_PASS,
    SECOND_PASS,
    JOIN,
    PREVIEW,
    ADD,
    DVD_RUN,
    MESSAGE_BOX,
    NAME_ENTRY,
    FILE_DIALOG,
};

class SignalEndTest : public CloseTest
{
protected:
    // The window as the moment needs it: its tools, its rows and what
    // starts the moment (which may return only when the window has ended
    // what it waited for), and the files that stay in "out".
    void Prepare(Moment moment, std::function<void()>* start, std::vector<wxString>* stay)
    {
        switch (moment) {
        case Moment::IDLE:
            Open(SINGLE);
            AddRow(Input("a.avi"));
            break;
        case Moment::FIRST_PASS:
        case Moment::SECOND_PASS: {
            Open(SCRIPT_TWO_PASS);
            // Each pass writes the output and the pass log; the one of the
            // moment writes part of the output and hangs.
            const std::string hanging = moment == Moment::FIRST_PASS ? "1" : "2";
            WriteTool("*)\n"
                      "  printf log > \"$log-0.log\"\n"
                      "  if [ \"$pass\" = " + hanging + " ]; then printf partial > \"$out\"\n" + Hangs() +
                      "  else printf \"pass $pass\" > \"$out\"; fi ;;\n");
            // The second row's name is held meanwhile.
            AddRow(Input("a.avi"));
            AddRow(Input("b.avi"));
            *start = [this] { ClickConvert(); };
            break;
        }
        case Moment::JOIN:
            OpenWithHangingJoiner(Input("a.avi"), Input("b.avi"));
            *stay = {out + "/a.mp4", out + "/b.mp4"};
            *start = [this] { ClickConvert(); };
            break;
        case Moment::PREVIEW:
            OpenWithHangingGrab();
            *start = [this] { Click(frmMain::ID_BUTTON_PREVIEW); };
            break;
        case Moment::ADD: {
            Open(SINGLE);
            // Each probe notes that it ran; the first one hangs.
            UseTool("ffmpegwt", "echo run >> '" + Runs().utf8_string() + "'\n" + Hangs());
            wxArrayString files;
            files.Add(Input("a.avi"));
            files.Add(Input("b.avi"));
            prompts.AnswerPaths(files);
            *start = [this] { Click(frmMain::ID_BUTTON_ADD_FILE); };
            break;
        }
        case Moment::DVD_RUN: {
            Open(SINGLE);
            UseTool("mencoder", Hangs("for a; do last=$a; done\nprintf partial > \"$last\"\n"));
            frmDVD* dvd = frame->dvdWindow;
            dvd->BuildControls();
            dvd->Show();
            dvd->dvdDevice = "/dev/sr0";
            dvd->SetTitleLength(600 * 1000LL);
            dvd->listAudio->Append("English<128>");
            dvd->listAudio->SetSelection(0);
            prompts.AnswerPath(out + "/film.avi");
            *start = [dvd] {
                wxCommandEvent convert(wxEVT_BUTTON, frmDVD::ID_BITMAPBUTTON_CONVERT);
                convert.SetEventObject(dvd);
                dvd->GetEventHandler()->ProcessEvent(convert);
            };
            break;
        }
        case Moment::MESSAGE_BOX:
            // No output folder: Convert says so in a real message box.
            Open(SINGLE);
            AddRow(Input("a.avi"));
            frame->outputDirectoryText->SetValue(wxString());
            *start = [this] { ClickConvert(); };
            break;
        case Moment::NAME_ENTRY:
            // The joined file's name is asked in a real dialog, while the
            // rows' names are held.
            Open(SCRIPT);
            AddRow(Input("a.avi"));
            AddRow(Input("b.avi"));
            frame->combinedVideoCheck->SetValue(true);
            *start = [this] { ClickConvert(); };
            break;
        case Moment::FILE_DIALOG:
            // Add File asks for the files in a real dialog.
            Open(SINGLE);
            *start = [this] { Click(frmMain::ID_BUTTON_ADD_FILE); };
            break;
        }
    }

    void Click(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(click);
    }

    wxString Runs() const { return env.Root() + "/runs"; }

    DefaultEndSignals defaults;

    static wxString Stored(const wxString& key)
    {
        SettingsStore store;
        wxString value = "<missing>";
        store.Read(key, &value);
        return value;
    }

    // A real dialog shows: the library's, run in its own loop.
    static bool RealDialog(Moment moment)
    {
        return moment == Moment::MESSAGE_BOX || moment == Moment::NAME_ENTRY || moment == Moment::FILE_DIALOG;
    }
};

TEST_F(SignalEndTest, EachSignalEndsTheWindowAsItsCloseDoesAtAnyMoment)
{
    const struct {
        const char* name;
        Moment moment;
        int signo;
    } cases[] = {
        {"idle, SIGTERM", Moment::IDLE, SIGTERM},
        {"idle, SIGHUP", Moment::IDLE, SIGHUP},
        {"idle, SIGINT", Moment::IDLE, SIGINT},
        {"first pass of two", Moment::FIRST_PASS, SIGTERM},
        {"second pass of two", Moment::SECOND_PASS, SIGHUP},
        {"joining step", Moment::JOIN, SIGINT},
        {"preview grab", Moment::PREVIEW, SIGTERM},
        {"probe of an add", Moment::ADD, SIGHUP},
        {"run of the DVD window", Moment::DVD_RUN, SIGINT},
        {"message box", Moment::MESSAGE_BOX, SIGTERM},
        {"entry of the joined file's name", Moment::NAME_ENTRY, SIGHUP},
        {"file dialog of Add File", Moment::FILE_DIALOG, SIGINT},
    };
    // The file dialog keeps its settings in memory, not in the desktop's
    // store.
    env.SetEnv("GSETTINGS_BACKEND", "memory");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const wxString& file : {started, toolPid, helperPid, Runs(), SettingsStore::DefaultLocalPath()})
            RemoveIfThere(file);
        for (const wxString& file : FilesBelow(out))
            wxRemoveFile(file);
        prompts.Clear();

        std::function<void()> start;
        std::vector<wxString> stay;
        Prepare(c.moment, &start, &stay);
        ASSERT_FALSE(HasFatalFailure());
        // A setting changed in this run.
        frame->subTreeCheck->SetValue(true);
        Prompts::Handler* scripted = nullptr;
        if (RealDialog(c.moment))
            scripted = Prompts::Install(nullptr);

        // The signal comes from the event loop once the tool has started or
        // the dialog shows, also inside the wait for the tool or inside the
        // dialog's own loop.
        wxWeakRef<wxWindow> alive(frame);
        const bool tool = start && !RealDialog(c.moment);
        const std::function<bool()> ready = [&] {
            return RealDialog(c.moment) ? Prompts::Showing() : !tool || wxFileExists(started);
        };
        WhenReady signal(ready, [&] { kill(getpid(), c.signo); });
        Rescue rescue(toolPid);
        if (start)
            start();
        const bool gone = UntilGone(alive, rescue);
        if (scripted)
            Prompts::Install(scripted);
        ASSERT_TRUE(signal.done) << "the moment never came";
        EXPECT_FALSE(rescue.used) << "the signal did not end the tool or the dialog";
        ASSERT_TRUE(gone) << "the window did not end";

        // The tools and their helpers are gone, with what they had begun to
        // write and every held name; what a finished step made stays.
        if (tool) {
            EXPECT_TRUE(PumpUntil([&] { return HangingToolGone(); }));
        }
        EXPECT_EQ(FilesBelow(out), stay);
        EXPECT_TRUE(FilesBelow(TempDir()).empty()) << FilesBelow(TempDir())[0];
        // Nothing was said in a box, and nothing more was added.
        EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
        if (c.moment == Moment::ADD) {
            EXPECT_EQ("run\n", ReadFileBytes(Runs()));
        }
        // The settings were saved, with those of the run.
        EXPECT_TRUE(SettingsSaved());
        EXPECT_EQ("1", Stored("chkIncludeSubFolder"));
        // A window made afterwards runs its tools again (and shows its
        // dialogs, as the later cases need).
        EXPECT_FALSE(SynchronousWait::Ending());
    }
}

}  // namespace
