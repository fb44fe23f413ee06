// A conversion's end that waited for one identification is handled from
// the event loop; when a second identification starts before that, the end
// waits for it as well: the output is judged and post-processed once the
// player tool is over, never passed unchecked or dropped.
#include "DvdWindowSupport.h"
#include "TestWait.h"

#include "DVDConverter.h"
#include "ProcLauncherBase.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

namespace {

const char kFormats[] =
    "[test]\r\n"
    "Title=Test\r\n"
    "Command0=<%CoresPath%>/enc <%input%> -o \"<%output%>.mp3\"\r\n"
    "Command1=<%CoresPath%>/post \"<%output%>.mp3\"\r\n";

class DvdPendingEndTest : public DvdWindowTest
{
protected:
    wxString Marker(const char* name) const { return env.Work() + "/" + name; }
};

TEST_F(DvdPendingEndTest, AnEndThatWaitedIsJudgedAfterTheNextIdentificationToo)
{
    // The encoder writes a file that is no media, or a clip of the range's
    // length; the media tool of the build reads it back.
    const struct {
        const char* what;
        std::string encoder;
        const char* status;
    } cases[] = {
        {"output that is no media", "for last; do :; done\necho data > \"$last\"\n",
         "mencoder process failed: the output file cannot be read."},
        {"good output",
         "for last; do :; done\nffmpeg -nostdin -v error -y -f lavfi -i sine=duration=10 -c:a libmp3lame \"$last\"\n",
         "mencoder process completed."},
    };
    UseRealTool("ffmpegzr");
    // Each identification (title 1, then title 2) says that it has started
    // and waits until the test lets it go.
    const std::string wait = ShellWaitWhile("[ ! -e \"$release\" ]");
    WriteTool("mplayer", "case \"$*\" in *dvd://2*) run=2 ;; *) run=1 ;; esac\n"
                         "release='" + Marker("release").utf8_string() + "'$run\n"
                         ": > '" + Marker("started").utf8_string() + "'$run\n" + wait);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString output = env.Work() + "/out/judged.mp3";
        for (const wxString& file : {Marker("started1"), Marker("started2"), Marker("release1"), Marker("release2"),
                                     Marker("post.args"), output}) {
            if (wxFileExists(file))
                wxRemoveFile(file);
        }
        WriteTool("enc", c.encoder);
        WriteRecordingTool("post");
        Build(kFormats);
        window->dvdDevice = "/dvd";
        window->SetTitleLength(600 * 1000LL);
        window->textRangeBegin->SetValue("00:01:00");
        window->textRangeEnd->SetValue("00:01:10");

        bool ended = false;
        window->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
            ended = true;
            event.Skip();
        }, ID_DVD_CONVERT_COMPLETE);
        // The first identification waits until the conversion's end has
        // come (and had to wait for it).
        WhenReady releaseFirst([&] { return ended && wxFileExists(Marker("started1")); },
                               [&] { WriteFileBytes(Marker("release1"), ""); });
        // During the second, whatever was queued is handled before it ends.
        WhenReady releaseSecond([&] { return wxFileExists(Marker("started2")); }, [&] {
            wxTheApp->ProcessPendingEvents();
            WriteFileBytes(Marker("release2"), "");
        });

        prompts.AnswerPath(output);
        wxCommandEvent convert(wxEVT_BUTTON, frmDVD::ID_BITMAPBUTTON_CONVERT);
        window->GetEventHandler()->ProcessEvent(convert);
        ASSERT_TRUE(window->dvdConverter->IsRunning());
        window->GetDVD("/dvd", 1, false);
        ASSERT_TRUE(releaseFirst.done);
        // The queued end has not been handled yet when the next
        // identification starts.
        window->GetDVD("/dvd", 2, false);
        ASSERT_TRUE(releaseSecond.done);

        ASSERT_TRUE(WaitFor([&] { return window->bitmapbuttonConvert->IsEnabled(); }));
        EXPECT_EQ(window->labelStatus->GetLabel(), c.status);
        // Only a good output is post-processed, and it is.
        EXPECT_EQ(!RecordedArgs("post").empty(), wxString(c.status) == "mencoder process completed.");
        delete window;
        window = nullptr;
    }
}

}  // namespace
