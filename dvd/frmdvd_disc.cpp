// The DVD window's disc side: drive and folder, tray, identification with
// the player tool, the title and chapter grids, snapshots and the range.
#include "frmdvd.h"

#include "CommandLine.h"
#include "DVDUtils.h"
#include "FileNames.h"
#include "OpticalDrive.h"
#include "OsServices.h"
#include "PrivateFiles.h"
#include "Prompts.h"
#include "ProcLauncherBase.h"
#include "TempFiles.h"
#include "Utils.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/regex.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace {

const char kPlayer[] = "cores/mplayer";
const char kSnapshotFile[] = "00000001.jpg";

// A DVD has at most 99 titles; more rows than that come only from broken
// tool output.
const int kMaxTitles = 99;

}  // namespace

// ---------------------------------------------------------------------------
// Folder field and device

wxString frmDVD::AutoDvdFolder()
{
    driveMask = 0;
    autoDvdFolder.clear();
    const std::vector<OpticalDrive::Drive> drives = OpticalDrive::Get().Drives();
    for (size_t i = 0; i < drives.size() && i < 32; ++i)
        driveMask |= 1u << i;
    if (!drives.empty()) {
        const OpticalDrive::Drive& first = drives.front();
        // The player reads an unmounted disc from the device as well.
        autoDvdFolder = first.mountPoint.empty()
                            ? first.device
                            : (first.mountPoint.EndsWith("/") ? first.mountPoint : first.mountPoint + "/") + "VIDEO_TS";
    }
    return autoDvdFolder;
}

wxString frmDVD::GetDVDFolder()
{
    const wxString text = textDvdFolder->GetValue();
    if (text == _("default value"))
        return AutoDvdFolder();
    if (!text.empty())
        return text;
    textDvdFolder->SetValue(_("default value"));
    return AutoDvdFolder();
}

void frmDVD::OpenDisc(bool asDrive)
{
    openedAsDrive = asDrive;
    doorOpen = false;
    dvdDevice = GetDVDFolder();
    const wxString drive = OpticalDrive::Get().DriveOf(dvdDevice);
    if (asDrive) {
        if (!drive.empty())
            dvdDevice = drive;
        volumeLabel = OpticalDrive::Get().VolumeLabel(dvdDevice);
    } else {
        volumeLabel = OpticalDrive::Get().VolumeLabel(drive.empty() ? dvdDevice : drive);
    }
    ForgetDiscChoices();
    GetDVD(dvdDevice, 1, true);
    const bool playerStarted = SyncToolRan(lastToolStatus, lastToolStartError);
    // A snapshot asked for meanwhile was one of the last disc; the new
    // disc's own picture follows its title selection. So was a row chosen
    // meanwhile.
    previewPending = false;
    rowChoicePending = nullptr;
    sizerTop->Show(sizerTitleGroup, true);
    sizerTop->Show(sizerEncodeGroup, true);
    sizerTop->Show(sizerStatusRow, true);
    if (gridTitle->GetNumberRows() > 0 && !AnyTitleLength())
        ShowProblem(TitlesUnreadableText());
    else if (gridTitle->GetNumberRows() > 0)
        ClearProblem();
    else if (!playerStarted)
        ShowProblem(PlayerMissingText());
    else if (dvdDevice.empty())
        ShowProblem(_("No DVD drive found."));
    else
        ShowProblem(_("No DVD found."));
    FitToContents();
}

void frmDVD::ForgetDiscChoices()
{
    selectedChapter = -1;
    textRangeBegin->SetValue(wxEmptyString);
    textRangeEnd->SetValue(wxEmptyString);
    sliderPosition->SetValue(0);
    labelPosition->SetLabel(wxEmptyString);
    previewPosition = 0;
    sliderMoved = false;
    bitmapPreview->SetBitmap(wxNullBitmap);
}

void frmDVD::OnButtonClick(wxCommandEvent& event)
{
    if (syncRunning)
        return;
    OpenDisc(true);
}

void frmDVD::OnButton2Click(wxCommandEvent& event)
{
    if (syncRunning)
        return;
    OpenDisc(false);
}

void frmDVD::OnButtonFolderDialogClick(wxCommandEvent& event)
{
    const wxString start = GetDVDFolder();
    const wxString chosen = Prompts::ChooseFolder(this, _("choose a folder"), start, wxDD_DEFAULT_STYLE);
    if (!chosen.empty())
        SetDVDFolder(chosen);
}

void frmDVD::OnBitmapbuttonEjectClick(wxCommandEvent& event)
{
    if (syncRunning)
        return;
    dvdDevice = GetDVDFolder();
    const wxString drive = OpticalDrive::Get().DriveOf(dvdDevice);
    if (drive.empty()) {
        ShowProblem(_("No DVD drive found."));
        return;
    }
    // The window's idea of the tray changes only when the drive did what
    // was asked; a mounted disc is unmounted first.
    const bool open = !doorOpen;
    bool moved;
    {
        // Unmounting through the desktop waits for its tool with the event
        // loop running: nothing else that waits starts meanwhile, and the
        // windows stay until the wait is over.
        const SynchronousWait hold;
        syncRunning = true;
        wxBusyCursor wait;
        moved = OpticalDrive::Get().SetTray(drive, open);
        EndSyncWait();
    }
    if (!moved) {
        ShowProblem(open ? _("The tray could not be opened.") : _("The tray could not be closed."));
        return;
    }
    doorOpen = open;
    ClearProblem();
}

void frmDVD::OnMenuitemDvdManualClick(wxCommandEvent& event)
{
    // Not waited for: the opener may run the viewer itself and end only
    // when the viewer is closed. When it fails, the user is told.
    OpenManual(this);
}

// ---------------------------------------------------------------------------
// Synchronous tool runs

bool frmDVD::RunSyncTool(const wxString& command, int limitMs)
{
    if (syncRunning)
        return false;
    syncRunning = true;
    SetCursor(wxCursor(wxCURSOR_WAIT));
    const bool capture = IsShownOnScreen() && !HasCapture();
    if (capture)
        CaptureMouse();
    wxString out, err;
    // The limit's timer fires from the event loop that runs during the
    // wait, and ends the tool through the wait's watch of it.
    SynchronousWait watch;
    wxTimer limit;
    lastToolTimedOut = false;
    limit.Bind(wxEVT_TIMER, [this, &watch](wxTimerEvent&) {
        lastToolTimedOut = true;
        watch.EndWatched();
    });
    if (limitMs > 0)
        limit.StartOnce(limitMs);
    lastToolStatus = SyncExecute(command, &out, &err, true, &watch, &lastToolStartError);
    limit.Stop();
    lastToolOutput = out;
    lastToolError = err;
    if (capture && HasCapture())
        ReleaseMouse();
    SetCursor(wxNullCursor);
    EndSyncWait();
    return true;
}

void frmDVD::EndSyncWait()
{
    syncRunning = false;
    if (rowChoicePending)
        CallAfter(&frmDVD::TakePendingRowChoice);
    if (previewPending)
        CallAfter(&frmDVD::TakePendingPreview);
    if (completionPending) {
        completionPending = false;
        const long status = pendingStatus;
        CallAfter([this, status]() { FinishConversion(status); });
    }
}

// ---------------------------------------------------------------------------
// Identification

wxString frmDVD::DeviceArgument(const wxString& device)
{
    if (device.empty())
        return wxString();
    return "-dvd-device " + CommandLine::Quote(device);
}

wxString frmDVD::PlayerMissingText()
{
    return wxString::Format(_("The player tool %s cannot be started."), kPlayer);
}

wxString frmDVD::TitlesUnreadableText()
{
    return _("The disc's titles cannot be read: their information is damaged or missing.");
}

const int frmDVD::kSnapshotLimitMs = 10000;
int frmDVD::snapshotLimitMs = frmDVD::kSnapshotLimitMs;

wxString frmDVD::SnapshotTimedOutText()
{
    return wxString::Format(_("The player wrote no picture within %d seconds and was ended."),
                            (snapshotLimitMs + 999) / 1000);
}

wxString frmDVD::TitleUnreadableText()
{
    return _("This title cannot be read: its information is damaged or missing.");
}

wxString frmDVD::TitlePictureText(const wxString& device, int title)
{
    const TitlePicture picture = FindTitlePicture(device, title);
    if (picture.state == TitlePicture::MISSING)
        return wxString::Format(_("This title cannot be read: its picture file %s is missing."), picture.name);
    if (picture.state == TitlePicture::EMPTY)
        return wxString::Format(_("This title cannot be read: its picture file %s is empty."), picture.name);
    return wxString();
}

bool frmDVD::AnyTitleLength() const
{
    return std::any_of(titleLengthsMs.begin(), titleLengthsMs.end(), [](long long ms) { return ms > 0; });
}

bool frmDVD::TitleLengthKnown() const
{
    // A title shorter than a second has a length all the same; one of 0
    // (or none) is what a disc gives for a title it cannot read.
    return titleLengthMs > 0;
}

void frmDVD::ShowTitleState()
{
    if (!TitleLengthKnown())
        ShowProblem(AnyTitleLength() ? TitleUnreadableText() : TitlesUnreadableText());
    else if (!titlePictureProblem.empty())
        ShowProblem(titlePictureProblem);
    else
        ClearProblem();
}

void frmDVD::SetTitleLength(long long milliseconds)
{
    titleLengthMs = milliseconds;
    titleLength = milliseconds < 0 ? -1 : static_cast<int>(milliseconds / 1000);
}

wxString frmDVD::TitleEndText() const
{
    return titleLengthMs < 0 ? SecToTime(titleLength) : MsToTime(titleLengthMs);
}

wxString frmDVD::IdentifyCommand(const wxString& device, int title)
{
    return wxString::Format("%s -frames 0 dvd://%d %s -identify -vo null -ao null", kPlayer, title,
                            DeviceArgument(device));
}

void frmDVD::GetDVD(wxString device, int title, bool firstScan)
{
    if (syncRunning)
        return;

    if (firstScan && gridTitle->GetNumberRows() > 0)
        gridTitle->DeleteRows(0, gridTitle->GetNumberRows());
    if (firstScan)
        titleLengthsMs.clear();
    if (gridChapter->GetNumberRows() > 0)
        gridChapter->DeleteRows(0, gridChapter->GetNumberRows());
    listAudio->Clear();
    listSubtitle->Clear();
    titleAspect.clear();
    // The player reads a title whose picture file is missing or empty as one
    // without a picture: the folder itself says what is wrong.
    titlePictureProblem = TitlePictureText(device, title);

    const wxString command = IdentifyCommand(device, title);
    WriteHistory(command);
    RunSyncTool(command);

    wxArrayString lines;
    wxStringTokenizer split(lastToolOutput, "\n");
    while (split.HasMoreTokens()) {
        wxString line = split.GetNextToken();
        line.Trim(true).Trim(false);
        if (!line.empty())
            lines.Add(line);
    }

    int longestTitle = 1;
    if (firstScan) {
        wxRegEx titlesRe("ID_DVD_TITLES=(.*)", wxRE_EXTENDED);
        for (const wxString& line : lines) {
            if (!titlesRe.Matches(line))
                continue;
            const long count = ParseLong(titlesRe.GetMatch(line, 1));
            const long room = kMaxTitles - gridTitle->GetNumberRows();
            if (count > 0 && room > 0)
                gridTitle->AppendRows(static_cast<int>(std::min(count, room)));
        }
        titleLengthsMs.assign(gridTitle->GetNumberRows(), 0);
        wxRegEx chaptersRe("ID_DVD_TITLE_(.*)_CHAPTERS=(.*)", wxRE_EXTENDED);
        for (const wxString& line : lines) {
            if (!chaptersRe.Matches(line))
                continue;
            const long t = ParseLong(chaptersRe.GetMatch(line, 1));
            if (t < 1 || t > gridTitle->GetNumberRows())
                continue;
            gridTitle->SetCellValue(static_cast<int>(t - 1), 0, chaptersRe.GetMatch(line, 1));
            gridTitle->SetCellValue(static_cast<int>(t - 1), 1, chaptersRe.GetMatch(line, 2));
        }
        wxRegEx lengthRe("ID_DVD_TITLE_(.*)_LENGTH=(.*)", wxRE_EXTENDED);
        long best = -1;
        for (const wxString& line : lines) {
            if (!lengthRe.Matches(line))
                continue;
            const long t = ParseLong(lengthRe.GetMatch(line, 1));
            // The length is kept to the millisecond; the grid shows its
            // whole seconds, by which the longest title is chosen.
            const long long ms = LengthMs(lengthRe.GetMatch(line, 2));
            const long seconds = static_cast<long>(ms / 1000);
            if (t < 1 || t > gridTitle->GetNumberRows())
                continue;
            titleLengthsMs[t - 1] = ms;
            gridTitle->SetCellValue(static_cast<int>(t - 1), 2, SecToTime(static_cast<int>(seconds)));
            if (seconds > best) {
                best = seconds;
                longestTitle = static_cast<int>(t);
            }
        }
    }

    SetTitleLength(title >= 1 && static_cast<size_t>(title) <= titleLengthsMs.size() ? titleLengthsMs[title - 1] : 0);

    wxRegEx chapterListRe("CHAPTERS:(.*)", wxRE_EXTENDED);
    for (const wxString& line : lines) {
        if (!chapterListRe.Matches(line))
            continue;
        wxArrayString starts = wxStringTokenize(chapterListRe.GetMatch(line, 1), ",", wxTOKEN_RET_EMPTY);
        for (wxString& start : starts)
            start.Trim(true).Trim(false);
        const int first = gridChapter->GetNumberRows();
        gridChapter->AppendRows(static_cast<int>(starts.size()));
        for (size_t j = 0; j < starts.size(); ++j) {
            const int row = first + static_cast<int>(j);
            const int begin = TimeToSec(starts[j]);
            const int length = j + 1 < starts.size() ? TimeToSec(starts[j + 1]) - begin : titleLength - begin;
            gridChapter->SetCellValue(row, 0, wxString::Format("%d", static_cast<int>(j) + 1));
            gridChapter->SetCellValue(row, 1, starts[j]);
            gridChapter->SetCellValue(row, 2, SecToTime(length));
        }
    }

    wxRegEx audioRe("audio stream: (.*) format: (.*) language: (.*) aid: (.*).", wxRE_EXTENDED);
    for (const wxString& line : lines) {
        if (audioRe.Matches(line))
            listAudio->Append(wxString::Format("%s<%s>", dvdLang->FindName(audioRe.GetMatch(line, 3)),
                                               audioRe.GetMatch(line, 4)));
    }
    if (listAudio->GetCount() > 0)
        listAudio->SetSelection(0);

    listSubtitle->Append(_("no subtitle"));
    wxRegEx subtitleRe("subtitle .*: (.*) language: (.*)", wxRE_EXTENDED);
    for (const wxString& line : lines) {
        if (subtitleRe.Matches(line))
            listSubtitle->Append(wxString::Format("%s<%s>", dvdLang->FindName(subtitleRe.GetMatch(line, 2)),
                                                  subtitleRe.GetMatch(line, 1)));
    }
    listSubtitle->SetSelection(0);

    titleAspect = DisplayAspect(lines);

    FitDiscTexts();

    if (firstScan) {
        wxCommandEvent select(wxEVT_MENU, ID_DVD_TITLE_SELECT);
        select.SetInt(longestTitle);
        wxQueueEvent(GetEventHandler(), select.Clone());
    }
}

wxString frmDVD::DisplayAspect(const wxArrayString& lines)
{
    // Once it has decoded a picture the player gives the shape itself;
    // before that (an identification decodes none) only the MPEG aspect
    // code of the title's video line says it.
    wxRegEx givenRe("^ID_VIDEO_ASPECT=([0-9.]+)$", wxRE_EXTENDED);
    wxRegEx codeRe("^VIDEO: .*\\(aspect ([0-9]+)\\)", wxRE_EXTENDED);
    wxString byCode;
    for (const wxString& line : lines) {
        if (givenRe.Matches(line)) {
            const double given = ParseDoubleC(givenRe.GetMatch(line, 1));
            if (given > 0)
                return wxString::FromCDouble(given, 4);
        } else if (byCode.empty() && codeRe.Matches(line)) {
            // 1 is square pixels: the stored proportion is the shape.
            const long code = ParseLong(codeRe.GetMatch(line, 1));
            byCode = code == 2 ? "4:3" : code == 3 ? "16:9" : code == 4 ? "2.21" : "";
        }
    }
    return byCode;
}

void frmDVD::OnDVDTitleSelect(wxCommandEvent& event)
{
    selectedTitle = event.GetInt() - 1;
    // No such title row (nothing was found): nothing to select or identify.
    if (selectedTitle < 0 || selectedTitle >= gridTitle->GetNumberRows())
        return;
    gridTitle->SelectRow(selectedTitle, false);
    {
        // The cursor stands on the title chosen, so that the keys go on
        // from there; putting it there chooses nothing more.
        const wxEventBlocker quiet(gridTitle, wxEVT_GRID_SELECT_CELL);
        gridTitle->SetGridCursor(selectedTitle, 0);
    }
    if (selectedTitle != 0)
        GetDVD(dvdDevice, selectedTitle + 1, false);
    ShowTitleState();
    // The disc just opened: the shown range is its whole title, and the
    // picture its start (no message when there is none: nothing was asked).
    if (checkboxChapter->GetValue()) {
        textRangeBegin->SetValue("00:00:00");
        textRangeEnd->SetValue(TitleEndText());
    }
    // A tool that had to be ended is said, though: the window waited for it.
    wxString why;
    if (!syncRunning && !TakeSnapshot(dvdDevice, selectedTitle + 1, "00:00:00", &why) && !why.empty())
        ShowProblem(why);
}

void frmDVD::OnCellLeftClick(wxGridEvent& event)
{
    event.Skip();
    if (syncRunning)
        return;
    if (event.GetId() == ID_GRID_TITLE)
        ChooseTitle(event.GetRow());
    else if (event.GetId() == ID_GRID_CHAPTER)
        ChooseChapter(event.GetRow());
}

void frmDVD::ChooseTitle(int row)
{
    if (row < 0 || row >= gridTitle->GetNumberRows())
        return;
    selectedTitle = row;
    selectedChapter = -1;
    sliderPosition->SetValue(0);
    labelPosition->SetLabel(wxEmptyString);
    GetDVD(dvdDevice, selectedTitle + 1, false);
    textRangeBegin->SetValue("00:00:00");
    textRangeEnd->SetValue(TitleEndText());
    ShowTitleState();
    Refresh();
}

void frmDVD::ChooseChapter(int row)
{
    if (row < 0 || row >= gridChapter->GetNumberRows())
        return;
    selectedChapter = row;
    GetDVDCapture(dvdDevice, selectedTitle < 0 ? 1 : selectedTitle + 1, ChapterStart(row));
    Refresh();
}

void frmDVD::ChooseRowByKey(wxGrid* grid, int row)
{
    // While the player runs, the choice waits: the row under the cursor
    // when the run is over is chosen then.
    if (syncRunning) {
        rowChoicePending = grid;
        return;
    }
    // The row shows as chosen, as after a click.
    grid->SelectRow(row);
    if (grid == gridTitle)
        ChooseTitle(row);
    else
        ChooseChapter(row);
}

void frmDVD::TakePendingRowChoice()
{
    if (!rowChoicePending || syncRunning)
        return;
    wxGrid* grid = rowChoicePending;
    rowChoicePending = nullptr;
    const int row = grid->GetGridCursorRow();
    if (row < 0 || row >= grid->GetNumberRows())
        return;
    // Back on the row chosen before: it shows as chosen again.
    if (row == (grid == gridTitle ? selectedTitle : selectedChapter))
        grid->SelectRow(row);
    else
        ChooseRowByKey(grid, row);
}

// ---------------------------------------------------------------------------
// Snapshots

wxString frmDVD::SnapshotCommand(const wxString& device, int title, const wxString& time)
{
    wxString folder = OwnTempDir();
    if (folder.Find('/', true) != wxNOT_FOUND)
        folder = folder.BeforeLast('/');
    // The folder is a value of a sub-option of an entry of the player's
    // list of video outputs. The player splits the list at its commas
    // first, except at a comma with a backslash before it (the backslash
    // goes, any other stays); then the entry's sub-options at their colons,
    // except within a value in double quotes or one given with its length in
    // bytes. So the folder goes in quoted, or with its length when it holds
    // a double quote itself, and each of its commas after a backslash.
    wxString outdir;
    if (folder.Find('"') == wxNOT_FOUND)
        outdir = "\"" + folder + "\"";
    else
        outdir = wxString::Format("%%%zu%%", FileNames::ToBytes(folder).size()) + folder;
    outdir.Replace(",", "\\,");
    wxString command = wxString::Format("%s dvd://%d %s -vo ", kPlayer, title, DeviceArgument(device));
    command += CommandLine::Quote("jpeg:quality=80:outdir=" + outdir);
    command += " -ss " + CommandLine::Quote(time);
    command += " -vf framestep=I,pp=md -frames 1 -ao null";
    return command;
}

void frmDVD::MakeSnapshot(wxString device, int title, wxString time)
{
    if (syncRunning)
        return;
    // The player writes its picture into the temporary folder.
    if (!PrivateFiles::CheckToolFolder(RemoveSep(TempDir()), this))
        return;
    wxString why;
    if (TakeSnapshot(device, title, time, &why))
        return;
    // A snapshot tool ended because the program closes is no failure.
    if (SynchronousWait::Ending())
        return;
    wxString message = openedAsDrive ? _("can not make snapshot. Try to open dvd folder.")
                                     : _("can not make snapshot. Try to open dvd drive.");
    if (!why.empty())
        message += "\n" + why;
    Prompts::Message(message, _("Message"), wxOK | wxICON_EXCLAMATION, this);
}

bool frmDVD::TakeSnapshot(const wxString& device, int title, const wxString& time, wxString* why)
{
    if (syncRunning || PrivateFiles::IsUnsafeFolder(RemoveSep(TempDir())))
        return false;
    const wxString frame = OwnTempDir() + kSnapshotFile;
    if (wxFileExists(frame))
        wxRemoveFile(frame);
    // A title whose picture files are not all there (as the folder stands
    // now) gives no picture: the player would look for it in a part that
    // is missing for as long as it is let, and Convert refuses the title.
    const wxString unreadable = TitlePictureText(device, title);
    if (!unreadable.empty()) {
        if (why)
            *why = unreadable;
        return false;
    }

    const wxString command = SnapshotCommand(device, title, time);
    WriteHistory(command);
    RunSyncTool(command, snapshotLimitMs);
    // The picture is this copy's (another running copy shares the folder).
    TempFiles::NoteWritten(frame);
    if (why && lastToolTimedOut && !SynchronousWait::Ending())
        *why = SnapshotTimedOutText();

    wxImage image;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (wxFileExists(frame)) {
        wxLogNull quiet;  // a frame that cannot be read is no frame
        image.LoadFile(frame, wxBITMAP_TYPE_ANY);
    }
    if (!image.IsOk())
        return false;
    const wxSize size = bitmapPreview->GetSize();
    if (size.x > 0 && size.y > 0)
        image.Rescale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
    bitmapPreview->SetBitmap(wxBitmap(image));
    return true;
}

void frmDVD::ShowPreview()
{
    MakeSnapshot(dvdDevice, selectedTitle < 0 ? 1 : selectedTitle + 1, SecToTime(previewPosition));
}

void frmDVD::GetDVDCapture(wxString device, int title, wxString time)
{
    MakeSnapshot(device, title, time);
    if (textRangeBegin->GetValue().empty() && textRangeEnd->GetValue().empty() && selectedChapter >= 0 &&
        selectedChapter < gridChapter->GetNumberRows()) {
        textRangeBegin->SetValue(ChapterStart(selectedChapter));
        textRangeEnd->SetValue(NextChapterStart());
    }
    sliderPosition->SetValue(0);
    labelPosition->SetLabel(wxEmptyString);
}

// ---------------------------------------------------------------------------
// Position slider

void frmDVD::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    PreviewAfterRelease();
}

void frmDVD::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    keyPressedOnSlider = true;
}

void frmDVD::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    // Only a key that was also pressed on the slider moved it: the Return
    // that closes a message box over the window takes no snapshot.
    if (!keyPressedOnSlider)
        return;
    keyPressedOnSlider = false;
    PreviewAfterRelease();
}

void frmDVD::PreviewAfterRelease()
{
    // Only a release that ends a move of the slider: the focus coming back
    // to it brings the release of the Tab that moved it there.
    if (titleLength < 1 || !sliderMoved)
        return;
    sliderMoved = false;
    // While another run waits the request is kept, not dropped: the
    // picture must end at the position the label shows.
    if (syncRunning) {
        previewPending = true;
        return;
    }
    ShowPreview();
    wxMilliSleep(500);
}

void frmDVD::TakePendingPreview()
{
    // Still waiting for a run: asked again when that one is over.
    if (!previewPending || syncRunning)
        return;
    previewPending = false;
    if (titleLength >= 1)
        ShowPreview();
}

void frmDVD::OnSlider1Scroll(wxScrollEvent& event)
{
    if (titleLength <= 0)
        return;
    const wxString begin = textRangeBegin->GetValue();
    const wxString end = textRangeEnd->GetValue();
    // The slider moves through the range as far as it lies in the title.
    const int offset = begin.empty() ? 0 : TimeToSec(begin);
    const int last = end.empty() || begin.empty() ? titleLength : std::min(TimeToSec(end), titleLength);
    const int span = last - offset;
    // A range whose end is not after its begin, or that begins at or after
    // the end of the title, has nothing to move through.
    if (span < 1)
        return;
    rangeLength = span;
    sliderPosition->SetRange(0, rangeLength);
    sliderPosition->SetPageSize(rangeLength / 20);
    const int value = sliderPosition->GetValue();
    const int maximum = sliderPosition->GetMax();
    previewPosition = offset + static_cast<int>(static_cast<long long>(value) * rangeLength / maximum);
    labelPosition->SetLabel(SecToTime(previewPosition));
    sliderMoved = true;
}

// ---------------------------------------------------------------------------
// Range

wxString frmDVD::ChapterStart(int row) const
{
    if (row < 0 || row >= gridChapter->GetNumberRows())
        return wxString();
    return gridChapter->GetCellValue(row, 1);
}

wxString frmDVD::NextChapterStart() const
{
    if (selectedChapter + 1 < gridChapter->GetNumberRows())
        return ChapterStart(selectedChapter + 1);
    return TitleEndText();
}

void frmDVD::OnButtonRangeBeginClick(wxCommandEvent& event)
{
    if (selectedChapter < 0 || selectedChapter >= gridChapter->GetNumberRows())
        return;
    textRangeBegin->SetValue(ChapterStart(selectedChapter));
    sliderPosition->SetValue(0);
    labelPosition->SetLabel(wxEmptyString);
}

void frmDVD::OnButtonRangeEndClick(wxCommandEvent& event)
{
    if (selectedChapter < 0 || selectedChapter >= gridChapter->GetNumberRows())
        return;
    textRangeEnd->SetValue(NextChapterStart());
    sliderPosition->SetValue(0);
    labelPosition->SetLabel(wxEmptyString);
}

void frmDVD::OnButton1Click(wxCommandEvent& event)
{
    textRangeBegin->SetValue("00:00:00");
    textRangeEnd->SetValue(TitleEndText());
    sliderPosition->SetValue(0);
    labelPosition->SetLabel(wxEmptyString);
}

void frmDVD::OnCheckboxChapterClick(wxCommandEvent& event)
{
    event.Skip();
    if (checkboxChapter->GetValue()) {
        sizerTop->Show(sizerChapterGroup, true);
        textRangeBegin->SetValue("00:00:00");
        textRangeEnd->SetValue(TitleEndText());
    } else {
        textRangeBegin->SetValue(wxEmptyString);
        textRangeEnd->SetValue(wxEmptyString);
        sliderPosition->SetValue(0);
        labelPosition->SetLabel(wxEmptyString);
        sizerTop->Show(sizerChapterGroup, false);
    }
    FitToContents();
}
