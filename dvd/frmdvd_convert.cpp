// The DVD window's conversion run: the command from the format's template,
// the save dialog, the launcher events, stop and post-processing.
#include "frmdvd.h"

#include "CommandLine.h"
#include "DVDConverter.h"
#include "DVDUtils.h"
#include "OpticalDrive.h"
#include "Prompts.h"
#include "ProcLauncherBase.h"
#include "ReadTranscoding.h"
#include "TakenNames.h"
#include "Utils.h"
#include "WrittenWhole.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString TrimmedRight(wxString text)
{
    return text.Trim(true);
}

// Where the last macro of a command begins when it is begun and never
// closed: a format file cut short in the middle of the command. Run, the
// tool would take what is left of the macro for a name (a cut "<%output%>"
// makes a file of that name in the working folder). npos when every macro
// is closed.
size_t UnclosedMacro(const wxString& command)
{
    const size_t begun = command.rfind("<%");
    return begun != wxString::npos && command.find("%>", begun) == wxString::npos ? begun : wxString::npos;
}

// Why the post-processing command of the format cannot run: it is cut
// short within a macro. Empty when it can (or when there is none).
wxString PostCommandCut(const wxString& post)
{
    const size_t begun = UnclosedMacro(post);
    if (begun == wxString::npos)
        return wxString();
    return wxString::Format(_("The output format's post-processing command is cut short: %s is not closed by %s."),
                            post.Mid(begun), "%>");
}

// The window's own conversion command parts are raw command text; every
// value that comes from outside goes in quoted.
DVDTemplate MakeTemplate(const wxString& output, const wxString& input)
{
    DVDTemplate filler;
    filler.Plain("<%CoresPath%>", "cores", DVDTemplate::RAW);
    filler.Plain("<%output%>", output, DVDTemplate::QUOTED);
    filler.Plain("<%input%>", input, DVDTemplate::RAW);
    return filler;
}

}  // namespace

void frmDVD::OnButtonDvdConvertClick(wxCommandEvent& event)
{
    // One run at a time, also between the launch and its start event; and
    // none while the player tool refills the lists.
    if (dvdConverter->IsRunning() || syncRunning)
        return;
    stopRequested = false;

    // A title without a length is one the disc does not let the player
    // read: nothing to convert.
    if (!TitleLengthKnown()) {
        Prompts::Message(_("duration is invalid: the length of this title cannot be read from the disc."),
                         _("Message"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // Nor one whose picture file is missing or empty (as the folder stands
    // now).
    const wxString pictureProblem = TitlePictureText(dvdDevice, selectedTitle < 0 ? 1 : selectedTitle + 1);
    if (!pictureProblem.empty()) {
        ShowProblem(pictureProblem);
        Prompts::Message(pictureProblem, _("Message"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    const wxString begin = textRangeBegin->GetValue();
    const wxString end = textRangeEnd->GetValue();
    wxString seekArgument, endArgument;
    int length;
    if (!begin.empty() && !end.empty()) {
        // Times are kept to the millisecond, as typed or as the player
        // listed the chapter starts.
        long long beginMs = 0, endMs = 0;
        const wxString* unreadable = !ParseTimeMs(begin, &beginMs) ? &begin
                                     : !ParseTimeMs(end, &endMs)   ? &end
                                                                   : nullptr;
        if (unreadable) {
            Prompts::Message(wxString::Format(_("The time \"%s\" cannot be read. Type it as H:MM:SS, M:SS or seconds; "
                                                "the seconds may have up to three decimals."),
                                              *unreadable),
                             _("Message"), wxOK | wxICON_EXCLAMATION, this);
            return;
        }
        const long long d = endMs - beginMs;
        if (d <= 0) {
            Prompts::Message(_("duration is invalid"), _("Message"), wxOK | wxICON_EXCLAMATION, this);
            return;
        }
        // The title's length as the player gave it, to the millisecond.
        const long long titleMs = titleLengthMs;
        if (beginMs >= titleMs) {
            Prompts::Message(wxString::Format(_("The range begins at %s, but the title is only %s long."),
                                              wxString(begin).Trim(true).Trim(false), TitleEndText()),
                             _("Message"), wxOK | wxICON_EXCLAMATION, this);
            return;
        }
        seekArgument = "-ss " + CommandLine::Quote(wxString(begin).Trim(true).Trim(false));
        if (endMs >= titleMs) {
            // A range that reaches the end of the title converts to its end:
            // mencoder given an end position at (or just before) the end of
            // the material never finishes.
            length = static_cast<int>((titleMs - beginMs) / 1000);
        } else {
            endArgument = "-endpos " + SecondsText(d);
            length = static_cast<int>(d / 1000);
        }
    } else {
        length = titleLength;
    }
    rangeLength = length;
    runSeconds = length;

    const int format = comboboxFormat->GetSelection();
    if (format < 0 || static_cast<unsigned int>(format) >= transCoding->Count()) {
        ShowProblem(_("No output format chosen."));
        return;
    }
    const wxString conversion = TrimmedRight(transCoding->GetValueString(format, "Command0"));
    if (conversion.empty()) {
        ShowProblem(_("The output format has no command."));
        return;
    }
    // Nor is a command cut short within a macro, the conversion's or the
    // one that would run after it.
    const size_t begun = UnclosedMacro(conversion);
    if (begun != wxString::npos) {
        ShowProblem(wxString::Format(_("The output format's command is cut short: %s is not closed by %s."),
                                     conversion.Mid(begun), "%>"));
        return;
    }
    const wxString postCut = PostCommandCut(TrimmedRight(transCoding->GetValueString(format, "Command1")));
    if (!postCut.empty()) {
        ShowProblem(postCut);
        return;
    }

    const wxString titleArgument =
        selectedTitle == -1 ? wxString("dvd://1") : wxString::Format("dvd://%d", selectedTitle + 1);
    // Without an audio entry the tool takes its own choice; an "-aid" with
    // no value would swallow the next option.
    const int audioRow = listAudio->GetSelection();
    const wxString audioId = audioRow == wxNOT_FOUND ? wxString() : GetID(listAudio->GetString(audioRow));
    const wxString audioArgument = audioId.empty() ? wxString() : "-aid " + CommandLine::Quote(audioId);
    const int subtitleRow = listSubtitle->GetSelection();
    const wxString subtitleEntry = subtitleRow == wxNOT_FOUND ? wxString() : listSubtitle->GetString(subtitleRow);
    // Without a subtitle the tool is told so: left to itself, mencoder
    // shows the disc's first subtitle in every frame.
    wxString subtitleArgument = "-nosub";
    if (subtitleRow != wxNOT_FOUND && subtitleEntry != _("no subtitle")) {
        const wxString subtitleId = GetID(subtitleEntry);
        if (!subtitleId.empty())
            subtitleArgument = "-sid " + CommandLine::Quote(subtitleId);
    }

    const wxString extension = OutputExtension(conversion);
    replaceAgreed = FileStamp();
    outputFile = GetCombinedFileName(wxEmptyString, extension);
    if (outputFile.empty())
        return;
    // The template appends the extension to the output base.
    outputBase = outputFile.Left(outputFile.length() - extension.length());

    // The picture's display shape goes in from the start: reading a disc
    // folder, mencoder learns it only after its scale filter is set up,
    // which then keeps the stored proportion of the picture instead.
    wxString input = wxString::Format("%s %s %s %s %s %s", titleArgument, DeviceArgument(dvdDevice), seekArgument,
                                      endArgument, audioArgument, subtitleArgument);
    if (!titleAspect.empty())
        input += " -aspect " + titleAspect;

    DVDTemplate filler = MakeTemplate(outputBase, input);
    const wxString videoRate = comboboxVideoBitrate->GetValue();
    const wxString audioRate = comboboxAudioBitrate->GetValue();
    filler.Default("<%b=", videoRate == _("default value") ? wxString() : videoRate, DVDTemplate::QUOTED);
    filler.Default("<%ab=", audioRate == _("default value") ? wxString() : audioRate, DVDTemplate::QUOTED);
    for (const char* macro : {"<%ar=", "<%ac=", "<%scale=", "<%dsize="})
        filler.Default(macro, wxString(), DVDTemplate::RAW);
    const int v = sliderVolume->GetValue();
    filler.Default("<%volume=", (v >= -1 && v <= 1) ? wxString() : wxString::Format("%d", v + 7), DVDTemplate::RAW);

    // What stands at the output name is replaced only as the user agreed
    // to replace it: what was put there, or changed, since the user was
    // asked is not. A link there is a name taken, never a way to another
    // file, and goes before the run; so does this name of a file that has
    // other names too: the tool writes into the file that stands at its
    // output's name, and every other name would hold what it writes. A
    // plain file of its own stays until the tool begins to write it (a run
    // that fails or is stopped before that leaves it as it was); from then
    // on it is the run's own (see HoldOutputWritten). Anything else (a
    // folder, say) is left to the tool.
    const FileStamp standing = FileStamp::Of(outputFile);
    if (standing.present && !(replaceAgreed.present && standing == replaceAgreed)) {
        ShowProblem(wxString::Format(_("%s is not made: the name is taken."), outputFile));
        outputFile.clear();
        return;
    }
    if (TakenNames::NeverWrittenInto(outputFile)) {
        wxLogNull quiet;
        if (!wxRemoveFile(outputFile) || FileStamp::Of(outputFile).present) {
            ShowProblem(wxString::Format(_("%s was not written: a link or another special file stands in its place."),
                                         outputFile));
            outputFile.clear();
            return;
        }
    }
    // A free name is held for the run with an empty file of its own, as
    // the batch holds its outputs' names: a run cut off by a kill or a
    // power cut leaves an unfinished file that the next start removes,
    // never one that looks finished. A name that another program took
    // meanwhile is not written.
    outputOwn = FileStamp();
    if (!FileStamp::Of(outputFile).present) {
        const HeldNames::Hold hold = heldNames.Take(outputFile);
        if (hold == HeldNames::Hold::TAKEN) {
            ShowProblem(wxString::Format(_("%s is not made: the name is taken."), outputFile));
            outputFile.clear();
            return;
        }
        if (hold == HeldNames::Hold::HELD)
            outputOwn = FileStamp::Of(outputFile);
    }
    outputBefore = heldNames.Holds(outputFile) ? FileStamp() : FileStamp::Of(outputFile);

    DVDConvertParam param;
    param.command = filler.Fill(conversion);
    WriteHistory(param.command);
    dvdConverter->Execute(&param);
}

wxString frmDVD::GetCombinedFileName(wxString message, wxString extension)
{
    wxString prompt;
    if (!message.empty())
        prompt = _("[ CAUTION ]") + "\n\n" + message + "\n";
    prompt += _("Please Enter Output FileName");

    wxString defaultName = _("Default Output Value");
    const wxString folder = GetDVDFolder();
    // A disc in an optical drive lends its label; without a label the
    // general default stays.
    if (!folder.empty() && !OpticalDrive::Get().DriveOf(folder).empty() && !volumeLabel.empty())
        defaultName = volumeLabel;

    wxString defaultFolder;
    wxWindow* mainWindow = wxWindow::FindWindowById(ID_FRMMAIN);
    if (mainWindow && mainWindow->IsTopLevel()) {
        // The main window's output-folder field (10006 within that window).
        wxTextCtrl* outputFolder = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(10006, mainWindow));
        if (outputFolder)
            defaultFolder = outputFolder->GetValue();
    }

    // The dialog asks nothing about existing files: the name it returns may
    // still get the extension, so the question below is about the file that
    // is really written.
    const wxString wildcard = "*" + extension + "|*" + extension + "|*.*|*.*";
    wxString chosen = Prompts::ChooseFile(this, prompt, defaultFolder, defaultName + extension, wildcard, wxFD_SAVE);
    if (chosen.empty())
        return wxString();
    chosen.Trim(true);

    const wxString forbidden = wxFileName::GetForbiddenChars(wxPATH_DOS);
    const wxString name = chosen.AfterLast('/');
    for (wxUniChar c : forbidden) {
        if (name.Find(c) != wxNOT_FOUND) {
            Prompts::Message(wxString::Format(_("Cannot use %s in file name."), forbidden), _("Error"),
                             wxOK | wxICON_ERROR, this);
            return wxString();
        }
    }
    if (name.empty())
        return wxString();

    // The template appends the extension: a chosen name that ends with it
    // keeps it once, any other name gets it.
    const wxString written = (!extension.empty() && chosen.EndsWith(extension)) ? chosen : chosen + extension;
    const FileStamp asked = FileStamp::Of(written);
    if (wxFileName::Exists(written, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) &&
        !Prompts::AskYesNo(wxString::Format(_("The file %s already exists. Replace it?"), written), _("Message"),
                           wxYES_NO | wxICON_QUESTION, this))
        return wxString();
    replaceAgreed = asked;
    return written;
}

void frmDVD::OnDVDConvertStart(wxCommandEvent& event)
{
    ShowStatus(_("mencoder process started."));
    wxMilliSleep(200);
    EnableGUI(false);
}

void frmDVD::OnDVDConvertTimer(wxTimerEvent& event)
{
    if (dvdConverter->IsRunning())
        HoldOutputWritten();
    const wxString text = dvdConverter->GetConvertProgress(runSeconds);
    if (!text.empty())
        ShowStatus(text);
}

void frmDVD::HoldOutputWritten()
{
    if (!outputFile.empty() && outputBefore.present)
        heldNames.Adopt(outputFile, outputBefore);
}

void frmDVD::OnDVDConvertComplete(wxCommandEvent& event)
{
    // A post-processing run cannot start while another synchronous run
    // waits; the end is then handled when that run is over.
    if (syncRunning) {
        completionPending = true;
        pendingStatus = event.GetExtraLong();
        return;
    }
    FinishConversion(event.GetExtraLong());
}

void frmDVD::FinishConversion(long exitStatus)
{
    // What the tool wrote over a file from before since the last tick is
    // the run's own, and unfinished, until the end is judged.
    HoldOutputWritten();
    // The output check and the post-processing run their tools to the end.
    // An end that comes while another synchronous run waits (handled from
    // inside that wait) is handled once that run is over, like an end
    // that comes during it.
    if (syncRunning) {
        completionPending = true;
        pendingStatus = exitStatus;
        return;
    }
    bool checkPending = false;
    if (stopRequested) {
        ShowStatus(_("mencoder process canceled."));
        wxMilliSleep(200);
        RemoveRunOutput();
    } else if (exitStatus != 0) {
        // The tool failed (or could not be started): no success to report
        // and nothing to post-process; what it wrote is no conversion. Its
        // own line says why, when it wrote one, or why it could not start.
        const bool ran = exitStatus != EXIT_STATUS_LAUNCH_FAILED;
        const wxString said = dvdConverter->FailureLine();
        ShowStatus(ran && DiskFull()  ? _("mencoder process failed: the disk is full.")
                   : !said.empty() ? wxString::Format(_("mencoder process failed: %s"), said)
                                   : _("mencoder process failed."));
        RemoveRunOutput();
    } else if (const wxString problem = CheckOutput(&checkPending); checkPending) {
        // The check could not run yet: the end is handled again when the
        // synchronous run under way is over.
        completionPending = true;
        pendingStatus = exitStatus;
        return;
    } else if (!problem.empty()) {
        // The tool said it succeeded, but what it left is no conversion.
        ShowStatus(DiskFull() ? _("mencoder process failed: the disk is full.") : problem);
        RemoveRunOutput();
    } else {
        // The file is finished: it is put on the disk before the name is
        // let go.
        heldNames.Forget(outputFile);
        ShowStatus(_("mencoder process completed."));
        const int format = comboboxFormat->GetSelection();
        const wxString post = format < 0 ? wxString() : TrimmedRight(transCoding->GetValueString(format, "Command1"));
        // The format chosen meanwhile may be one whose command is cut short.
        const wxString postCut = PostCommandCut(post);
        if (!postCut.empty())
            ShowProblem(postCut);
        else if (!post.empty())
            RunSyncTool(MakeTemplate(outputBase, wxString()).Fill(post));
    }
    EnableGUI(true);
}

wxString frmDVD::OutputCheckCommand(const wxString& file)
{
    // Every packet of the file is read (and dropped): the length reached is
    // what the file really holds, whatever its header claims.
    return FFMpegZr() + " -nostdin -i " + CommandLine::Quote(file) + " -map 0 -c copy -f null -";
}

bool frmDVD::OutputLongEnough(double reached, int expected)
{
    // Containers start and end a little off the range; only a clear
    // shortfall counts: more than a second and a twentieth of the range.
    if (expected < 1)
        return true;
    return reached + 1.0 + expected * 0.05 >= expected;
}

wxString frmDVD::CheckOutput(bool* pending)
{
    *pending = false;
    wxStructStat info;
    if (outputFile.empty() || wxStat(outputFile, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
        return _("mencoder process failed: no output file.");
    const wxString command = OutputCheckCommand(outputFile);
    if (!RunSyncTool(command)) {
        // Another synchronous run is under way: no judgement yet.
        *pending = true;
        return wxString();
    }
    // A tool that ended well may still have failed to write all of its
    // file: mencoder says nothing of it, ffmpeg a line.
    const wxString run = dvdConverter->Command();
    const bool cut = !WrittenWhole::FfmpegWriteFailure(dvdConverter->ToolText()).empty() ||
                     (DVDConverter::GetCommandNameFromPath(run) == "mencoder" &&
                      WrittenWhole::MencoderCutShort(run, outputFile, dvdConverter->ToolText()));
    const wxString notWhole = cut ? _("mencoder process failed: the output file was not written whole.") : wxString();
    // Without the media tool only the file itself could be looked at.
    if (!SyncToolRan(lastToolStatus, lastToolStartError))
        return notWhole;
    double reached = 0;
    if (lastToolStatus != 0 || !ReadReachedTime(lastToolError, &reached))
        return _("mencoder process failed: the output file cannot be read.");
    if (!OutputLongEnough(reached, runSeconds))
        return _("mencoder process failed: the output file is too short.");
    return notWhole;
}

void frmDVD::RemoveRunOutput()
{
    if (outputFile.empty())
        return;
    // What the tool wrote into a file from before until now is the run's.
    HoldOutputWritten();
    const FileStamp now = FileStamp::Of(outputFile);
    wxLogNull quiet;
    if (!outputBefore.present && heldNames.Holds(outputFile)) {
        // The file made for the run, which its tool wrote into; the name
        // is let go once it is gone.
        if (now.regular && now.device == outputOwn.device && now.inode == outputOwn.inode)
            wxRemoveFile(outputFile);
        heldNames.Forget(outputFile);
        return;
    }
    // A file from before goes once the run has changed it (it is held from
    // the moment its tool began to write it); one the run left as it was
    // stays, and so does another file put in its place (the tool writes
    // into the file that stands there, and never makes a new one).
    if (now.regular && outputBefore.present && now.device == outputBefore.device &&
        now.inode == outputBefore.inode && !(now == outputBefore))
        wxRemoveFile(outputFile);
    heldNames.Forget(outputFile);
}

bool frmDVD::DiskFull() const
{
    // What the tool said, in its words or in those of this locale.
    const wxString said = dvdConverter->ToolText();
    if (said.Contains("No space left on device") || said.Contains(wxSysErrorMsgStr(ENOSPC)))
        return true;
    // mencoder says nothing when its writes fail for want of room: the
    // room left where it wrote tells.
    return WrittenWhole::NoRoomLeft(outputFile);
}

void frmDVD::OnBitmapbuttonClick(wxCommandEvent& event)
{
    stopRequested = true;
    dvdConverter->Cancel();
}

void frmDVD::OnSliderUpdated(wxCommandEvent& event)
{
    const int v = sliderVolume->GetValue();
    labelVolume->SetLabel(wxString::Format("%+ddb", (v == 1 || v == -1) ? 0 : v));
    event.Skip();
}

void frmDVD::OnComboboxFormatSelected(wxCommandEvent& event)
{
    event.Skip();
    comboboxVideoBitrate->SetValue(_("default value"));
    comboboxAudioBitrate->SetValue(_("default value"));
}
