// Shared by the batch tests: the test profiles, stand-in tool scripts and a
// fixture that drives batches through the main window.
#pragma once

#include "AppHarness.h"
#include "TestWait.h"

#include "frmConfigParam.h"
#include "frmmain.h"

#include "CommandLine.h"
#include "SettingsStore.h"

#include "DigestPhotoParam.h"
#include "FFmpegConverter.h"
#include "FileNameParam.h"
#include "ProcLauncherBase.h"
#include "ProfileItem.h"
#include "Prompts.h"
#include "Toolkit.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/regex.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

// Profiles of the tests. The first entry is never used: the window always
// makes digest photos with the first profile of the list.
const char kProfiles[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<QuillfernProfile>
  <item type="system"><title>First</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>mp4</f><output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>Single</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>mp4</f><r>25</r><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>TwoPass</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>mp4</f><r>25</r><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><pass2/><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>Script</title><command>
    <exec>./tool.sh</exec><y/><i>$ARG[1]</i><f>mp4</f><r>25</r><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>FakeZr</title><command>
    <exec>./fake/ffmpegzr</exec><y/><i>$ARG[1]</i><f>mp4</f><output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>DivX</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>avi</f><vtag>DIVX</vtag><r>25</r><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><acodec>libmp3lame</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>avi</ext>
  </command></item>
  <item type="system"><title>NoExec</title><command>
    <i>$ARG[1]</i><f>mp4</f><output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>ScriptTwoPass</title><command>
    <exec>./tool.sh</exec><y/><i>$ARG[1]</i><f>mp4</f><pass2/><output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>ScriptPsp</title><command>
    <exec>./tool.sh</exec><y/><i>$ARG[1]</i><f>psp</f><output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>X264TwoPass</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>mp4</f><r>25</r><s>160x120</s>
    <vcodec>libx264</vcodec><b>200k</b><pass2/><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>NoOverwrite</title><command>
    <exec>cores/ffmpegzr</exec><i>$ARG[1]</i><f>mp4</f><r>25</r><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>mp4</ext>
  </command></item>
  <item type="system"><title>AviOwnRate</title><command>
    <exec>cores/ffmpegzr</exec><y/><i>$ARG[1]</i><f>avi</f><s>160x120</s>
    <vcodec>mpeg4</vcodec><b>200k</b><acodec>aac</acodec><ab>64k</ab><ar>44100</ar><ac>2</ac>
    <output>$ARG[3]</output><ext>avi</ext>
  </command></item>
</QuillfernProfile>
)";

enum Profile {
    SINGLE = 1, TWO_PASS = 2, SCRIPT = 3, FAKE_ZR = 4, DIVX = 5, NO_EXEC = 6, SCRIPT_TWO_PASS = 7, SCRIPT_PSP = 8,
    X264_TWO_PASS = 9, NO_OVERWRITE = 10,
    // AVI at each input's own frame rate, joined by mp4box.
    AVI_OWN_RATE = 11
};

// A stand-in tool: its arguments as the script's "$@"; "last" is the
// output file of a one-output command.
const char kScriptHead[] = "#!/bin/sh\nfor a; do last=$a; done\n";

inline bool WriteScript(const wxString& path, const std::string& body)
{
    if (!WriteFileBytes(path, kScriptHead + body))
        return false;
    return chmod(path.fn_str(), 0755) == 0;
}

// Finds the output and the pass options in a tool's arguments: "out" is the
// output file (the argument before "-pass", else the last one), "log" the
// -passlogfile value and "pass" the -pass value.
const char kArgs[] =
    "out=; log=; pass=; prev=\n"
    "for a; do\n"
    "  case \"$prev\" in -pass) pass=$a ;; -passlogfile) log=$a ;; esac\n"
    "  if [ \"$a\" = -pass ] && [ -z \"$out\" ]; then out=$prev; fi\n"
    "  prev=$a\n"
    "done\n"
    "[ -n \"$out\" ] || out=$last\n";

inline bool ProcessGone(long pid)
{
    // Gone, or only a zombie left for the reaper.
    std::ifstream stat(("/proc/" + std::to_string(pid) + "/stat").c_str());
    if (!stat)
        return true;
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A stand-in tool wrote its line (a pid, say) into the file: the shell
// makes the file before it writes.
inline bool LineWritten(const wxString& path)
{
    const std::string bytes = ReadFileBytes(path);
    return !bytes.empty() && bytes.back() == '\n';
}

// The number a stand-in tool wrote into the file (a pid, say); 0 while it
// has written none.
inline long NumberIn(const wxString& path)
{
    long n = 0;
    if (!LineWritten(path) || !wxString(ReadFileBytes(path)).Trim().ToLong(&n))
        return 0;
    return n;
}

inline std::vector<std::string> SplitLines(const std::string& bytes, const std::string& end)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = bytes.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(bytes.substr(from, at - from));
    if (from < bytes.size())
        lines.push_back(bytes.substr(from) + "<unterminated>");
    return lines;
}

class BatchTest : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        in = env.Root() + "/in";
        out = env.Root() + "/out";
        wxMkdir(in);
        wxMkdir(out);
    }

    // Creates the window with the test profiles (or the shipped ones) and
    // the chosen profile, output to "Save this Directory" = out.
    void Open(int profile, bool shippedProfiles = false)
    {
        if (!shippedProfiles) {
            ASSERT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_default.xml", kProfiles));
        }
        Create();
        ASSERT_NE(frame, nullptr);
        frame->Show();
        SelectProfile(profile);
        frame->digestPhotoCheck->SetValue(false);
        frame->sharpImageCheck->SetValue(false);
        frame->alterMethodCheck->SetValue(false);
        frame->combinedVideoCheck->SetValue(false);
        frame->saveThisDirectoryRadio->SetValue(true);
        frame->outputDirectoryText->SetValue(out);
        FileNameParam* names = frame->configParam->fileNameParam;
        names->SetFileNameSettingRule(0);
        names->SetOverlapRule(2);
    }

    // The window with the shipped profiles and their PSP profile, no sheet,
    // and a clip of 5 s as the one row: the thumbnail is taken 4 s into the
    // converted file.
    void OpenShippedPspWithAClip()
    {
        ASSERT_NO_FATAL_FAILURE(OpenShipped("PSP"));
        AddRow(Clip("long.avi", 5));
    }

    // The window with the shipped profiles, the one whose title begins so
    // chosen, and no sheet.
    void OpenShipped(const wxString& title)
    {
        Open(0, true);
        int found = wxNOT_FOUND;
        for (unsigned k = 0; k < frame->profileChoice->GetCount(); ++k) {
            if (frame->profileChoice->GetString(k).StartsWith(title))
                found = static_cast<int>(k);
        }
        ASSERT_NE(wxNOT_FOUND, found) << title;
        SelectProfile(found);
        frame->digestPhotoCheck->SetValue(false);
    }

    void SelectProfile(int index)
    {
        frame->profileChoice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, frmMain::ID_CHOICE_TRANSFORM_PROFILE);
        event.SetInt(index);
        event.SetEventObject(frame->profileChoice);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Appends a grid row for the file as the input list fills it.
    void AddRow(const wxString& path)
    {
        wxGrid* grid = frame->inputFileGrid;
        const wxFileName fn(path);
        const int row = grid->GetNumberRows();
        grid->AppendRows(1);
        grid->SetCellValue(row, 1, fn.GetFullName());
        grid->SetCellValue(row, 2, fn.GetExt().Lower());
        grid->SetCellValue(row, 3, wxString::Format("%llu", static_cast<unsigned long long>(fn.GetSize().GetValue())));
        grid->SetCellValue(row, 5, fn.GetPath());
        grid->SetCellValue(row, 6, " 00:00:01.00");
        grid->SetCellValue(row, 7, " mpeg4 (Simple Profile), yuv420p, 160x120 [SAR 1:1 DAR 4:3], 25 tbr");
        grid->SetCellValue(row, 8, " aac (LC), 44100 Hz, mono, fltp, 64 kb/s");
    }

    wxString Clip(const wxString& name, double seconds = 1)
    {
        const wxString path = in + "/" + name;
        EXPECT_TRUE(MakeClip(path, seconds)) << name.utf8_string();
        return path;
    }

    // A file of the given name in "in" that is no clip (for stand-in tools,
    // which never read it).
    wxString Input(const wxString& name)
    {
        const wxString path = in + "/" + name;
        EXPECT_TRUE(WriteFileBytes(path, "input " + name.utf8_string()));
        return path;
    }

    // tool.sh of the working folder: the branches of a case statement over
    // the whole argument text, after kArgs.
    void WriteTool(const std::string& branches)
    {
        ASSERT_TRUE(WriteScript(env.Work() + "/tool.sh", std::string(kArgs) + "case \"$*\" in\n" + branches + "esac\n"));
    }

    // Something stands under the name (a link is not followed).
    static bool Exists(const wxString& path)
    {
        struct stat st;
        return lstat(path.fn_str(), &st) == 0;
    }

    // The row's cell says how its step ended, and what stands under the
    // name of its output in "out" (the input's name with ".mp4") is left:
    // those bytes, or nothing for nullptr.
    void ExpectRow(int row, const wxString& input, const char* cell, const char* left)
    {
        const wxString output = out + "/" + wxFileName(input).GetName() + ".mp4";
        EXPECT_EQ(wxString(cell), Cell(row));
        if (left) {
            EXPECT_EQ(left, ReadFileBytes(output));
        } else {
            EXPECT_FALSE(Exists(output));
        }
    }

    // Every input file made by Input() holds what it did.
    void ExpectInputsUntouched(const std::vector<wxString>& inputs)
    {
        for (const wxString& path : inputs)
            EXPECT_EQ("input " + wxFileName(path).GetFullName().utf8_string(), ReadFileBytes(path)) << path;
    }

    void ClickConvert()
    {
        wxCommandEvent event(wxEVT_BUTTON, frmMain::ID_BUTTON_CONVERT);
        event.SetEventObject(frame->convertButton);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    void ClickStop()
    {
        wxCommandEvent event(wxEVT_BUTTON, frmMain::ID_BUTTON_STOP);
        event.SetEventObject(frame->stopButton);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    bool BatchOver() const { return !frame->batchRunning && !frame->converter->IsRunning(); }

    // Runs the event loop until the batch is over and its last exit event
    // has been handled (it was queued before the batch was over); onPump
    // sees every turn.
    bool WaitBatch(const std::function<void()>& onPump = {})
    {
        const bool over = PumpUntil([&] {
            if (onPump)
                onPump();
            return BatchOver();
        });
        return over && PumpUntilHandled(frame);
    }

    // Plans a batch, then stops its first step at once and waits for the
    // end; the status text as the click left it.
    wxString PlanOnly()
    {
        ClickConvert();
        const wxString status = Status();
        ClickStop();
        EXPECT_TRUE(WaitBatch());
        return status;
    }

    void ClearRows()
    {
        if (frame->inputFileGrid->GetNumberRows() > 0)
            frame->inputFileGrid->DeleteRows(0, frame->inputFileGrid->GetNumberRows());
    }

    // Files named like a two-pass log ("2pass...") in this copy's own place,
    // the temporary folder and the working folder.
    std::vector<wxString> PassLogsLeft() const
    {
        std::vector<wxString> found;
        for (const wxString& folder : {OwnTempDir(), TempDir(), env.Work() + "/"}) {
            wxDir dir(folder);
            wxString name;
            for (bool more = dir.IsOpened() && dir.GetFirst(&name, "2pass*"); more; more = dir.GetNext(&name))
                found.push_back(folder + name);
        }
        return found;
    }

    // A second running copy is this test program again, as a process of
    // its own (ProgramProcess) that runs only the case given (a disabled
    // one): its arguments.
    static wxArrayString SecondCopyArguments(const wxString& testCase)
    {
        wxArrayString args;
        args.Add("--gtest_filter=" + testCase);
        args.Add("--gtest_also_run_disabled_tests");
        return args;
    }

    // In the second copy: the first copy's home, settings, working folder
    // (its profiles and tools) and its "in" and "out" are this copy's too
    // (first: the first copy's test folder).
    void ShareTheFoldersOf(const wxString& first)
    {
        env.SetEnv("HOME", first + "/home");
        env.SetEnv("XDG_CONFIG_HOME", first + "/home/.config");
        env.SetEnv("XDG_CONFIG_DIRS", first + "/etc/xdg");
        ASSERT_TRUE(wxSetWorkingDirectory(first + "/work"));
        in = first + "/in";
        out = first + "/out";
    }

    wxString Status() const { return frame->statusBar->GetStatusText(0); }
    wxString Cell(int row, int column = 0) const { return frame->inputFileGrid->GetCellValue(row, column); }

    wxString in;
    wxString out;
};

// Should the window not end a hanging tool, this does, after a while and
// then every second (a window that does not stop may start the tool
// again), so that the test fails instead of waiting for ever. So it does
// with a dialog that nobody answers.
class Rescue : public wxTimer
{
public:
    explicit Rescue(wxString pidFile) : pidFile(std::move(pidFile)) { StartOnce(40000); }
    void Notify() override
    {
        if (!used)
            Start(1000);
        used = true;
        if (const long pid = NumberIn(pidFile))
            kill(-pid, SIGKILL);
        Prompts::EndAll();
    }
    bool used = false;

private:
    wxString pidFile;
};

// Closing the main window while a stand-in tool runs: a tool that says it
// has started and waits to be released, the close requests that reach the
// window, and the window manager's close box.
class CloseTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        started = env.Root() + "/started";
        release = env.Root() + "/release";
        toolPid = env.Root() + "/tool.pid";
        helperPid = env.Root() + "/helper.pid";
    }

    // The stand-in tool's first lines: it says that it has started, then
    // waits until the test releases it.
    std::string WaitForRelease() const
    {
        return ": > '" + started.utf8_string() + "'\n" + ShellWaitWhile("[ ! -e '" + release.utf8_string() + "' ]");
    }

    // A tool that says it has started, with its own number and that of a
    // helper it starts, then waits for the helper, which sleeps for ten
    // minutes: only ending the whole group ends it.
    std::string Hangs(const std::string& first = std::string()) const
    {
        return first + "echo $$ > '" + toolPid.utf8_string() + "'\nsleep 600 &\necho $! > '" +
               helperPid.utf8_string() + "'\n: > '" + started.utf8_string() + "'\nwait\n";
    }

    // Two rows converted at once and joined into "all" by a joiner that
    // writes part of the joined file and hangs (see Hangs).
    void OpenWithHangingJoiner(const wxString& first, const wxString& second)
    {
        Open(SCRIPT);
        ASSERT_TRUE(WriteScript(env.Work() + "/tool.sh", "printf video > \"$last\"\n"));
        // The joined file is half written when the joiner hangs.
        UseTool("mp4box", Hangs("for a; do last=$a; done\nprintf partial > \"$last\"\n"));
        AddRow(first);
        AddRow(second);
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText("all");
    }

    // The preview of a clip, whose grab hangs (see Hangs).
    void OpenWithHangingGrab()
    {
        Open(SINGLE);
        UseTool("ffmpegzr", Hangs());
        frame->inputFilePath = Clip("a.avi", 0.2);
        frame->inputDuration = "00:00:01.00";
    }

    // Runs the event loop until the window has gone (it is then no longer
    // the test's to destroy); one that stays has its tools and dialogs
    // ended by the rescue, and its batch is waited for. Whether it went.
    bool UntilGone(const wxWeakRef<wxWindow>& alive, Rescue& rescue)
    {
        if (PumpUntil([&] { return !alive; })) {
            frame = nullptr;
            return true;
        }
        rescue.Notify();
        WaitBatch();
        return false;
    }

    // The tool of Hangs and its helper are gone.
    bool HangingToolGone() const { return ProcessGone(NumberIn(toolPid)) && ProcessGone(NumberIn(helperPid)); }

    // Counts the close requests that reach the window.
    void CountCloseRequests()
    {
        closeRequests = 0;
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            ++closeRequests;
            event.Skip();
        });
    }

    // What the window manager's close box does: GTK's delete event for the
    // window, delivered through the event loop.
    static void PressCloseBox(wxTopLevelWindow* window) { Toolkit::CloseAsTheCloseBoxDoes(window); }

    // The program saved its settings at the end.
    static bool SettingsSaved()
    {
        return ReadFileBytes(SettingsStore::DefaultLocalPath()).find("Version=1_5_1") != std::string::npos;
    }

    // Asks the window to close by close() once the tool has started; once
    // the request has reached the window, lets the event loop have its next
    // idle time (when windows that were closed go), calls held() and
    // releases the tool. Both act from the event loop, also inside the wait
    // that the window is in.
    class CloseDuringTheWait
    {
    public:
        CloseDuringTheWait(CloseTest& test, std::function<void()> close, std::function<void()> held)
            : closeIt([&test] { return wxFileExists(test.started); }, std::move(close)),
              releaseIt([&test] { return test.closeRequests > 0; },
                        [&test, held = std::move(held)] {
                            wxTheApp->ProcessIdle();
                            held();
                            ASSERT_TRUE(WriteFileBytes(test.release, ""));
                        })
        {
        }
        WhenReady closeIt;
        WhenReady releaseIt;
    };

    wxString started;
    wxString release;
    wxString toolPid;
    wxString helperPid;
    int closeRequests = 0;
};

inline void RemoveIfThere(const wxString& path)
{
    if (wxFileExists(path))
        wxRemoveFile(path);
}

// Whether the duration of a converted file is the clip's.
inline void ExpectDuration(const wxString& path, double seconds, double tolerance = 0.1)
{
    const double d = ProbeDuration(path);
    EXPECT_NEAR(seconds, d, tolerance) << path.utf8_string();
}
