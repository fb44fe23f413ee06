// Main window: the input-file list and the media probe.
#include "frmmain.h"

#include "ffmpegwt.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "ExecProcBase.h"
#include "ExtSettingParam.h"
#include "FileNames.h"
#include "PathCtrl.h"
#include "Prompts.h"
#include "Utils.h"
#include "frmConfigParam.h"

#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mediactrl.h>
#include <wx/regex.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

const int kColumnFileName = 1;
const int kColumnType = 2;
const int kColumnFileSize = 3;
const int kColumnDate = 4;
const int kColumnFolder = 5;
const int kColumnLength = 6;
const int kColumnVideo = 7;
const int kColumnAudio = 8;

// The folder with every link resolved; the path itself when that fails.
wxString RealFolder(const wxString& folder)
{
    char* resolved = realpath(folder.fn_str(), nullptr);
    if (!resolved)
        return folder;
    const wxString real(resolved, wxConvFile);
    std::free(resolved);
    return real;
}

// The text after the n-th ':' of the line (empty when there are fewer).
wxString AfterColons(const wxString& line, int n)
{
    wxString rest = line;
    for (int k = 0; k < n; ++k) {
        const int colon = rest.Find(':');
        if (colon == wxNOT_FOUND)
            return wxString();
        rest = rest.Mid(colon + 1);
    }
    return rest;
}

// Whether a turn of the picture by the degrees of a display matrix (as the
// probe prints it: "displaymatrix: rotation of -90.00 degrees") is a
// quarter turn, which the tool carries out as it decodes, so that the
// picture is shown with its width and height exchanged. The tool reads the
// angle as whole degrees and turns by exactly 90 or 270 of them only; any
// other angle keeps the picture's size.
bool QuarterTurn(const wxString& sideDataLine)
{
    const wxString degrees = sideDataLine.AfterFirst(':').Trim(false).AfterFirst(' ').AfterFirst(' ');
    const double angle = ParseDoubleC(degrees.BeforeFirst(' '));
    if (!std::isfinite(angle) || std::fabs(angle) > 1e9)
        return false;
    const long turn = std::lround(angle);
    return (turn % 180 + 180) % 180 == 90;
}

// Reads the length, the video and the audio description from the probe's
// console text. The length comes from the line that begins with
// "Duration:", the descriptions from the stream lines ("Stream #0.1: Video:
// ..."), the last of each kind winning. Everything else is passed over: a
// picture attached to the file (cover art, "(attached pic)") is no video
// stream, a metadata line ("title : Audio: commentary") describes no
// stream, and a line that quotes the input's own name (the "Input #0 ...
// from '...'" line, or an error that begins with it) is about the file, so
// a name that happens to hold "Video:" or "Duration:" never fills a column.
// turned: the described video stream's picture is stored turned by a
// quarter (its side data, printed under its stream line, say so).
void ParseProbeOutput(const wxString& text, const wxString& path, wxString* duration, wxString* video,
                      wxString* audio, bool* turned)
{
    *duration = frmMain::kProbeNone;
    *video = frmMain::kProbeNone;
    *audio = frmMain::kProbeNone;
    *turned = false;
    bool inVideo = false;  // the lines under the described video stream's line
    // The tool prints the name's bytes, which read as the rest of its
    // output does; it may name the input with a "file:" prefix (our
    // translator adds one to names that could pass for a protocol).
    const std::string bytes = FileNames::ToBytes(path);
    const wxString printed = DecodeToolOutput(bytes.data(), bytes.size());
    const wxString names[] = {printed, "file:" + printed};
    auto aboutInput = [&](const wxString& line) {
        if (path.empty())
            return false;
        for (const wxString& name : names) {
            if (line.Contains("'" + name + "'") || line.StartsWith(name + ":"))
                return true;
        }
        return false;
    };
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        if (aboutInput(line))
            continue;
        const wxString text = wxString(line).Trim(false);
        if (text.StartsWith("Duration:")) {
            *duration = line.AfterFirst(':').BeforeFirst(',');
            continue;
        }
        if (text.StartsWith("displaymatrix:")) {
            if (inVideo)
                *turned = QuarterTurn(text);
            continue;
        }
        if (!text.StartsWith("Stream #"))
            continue;
        inVideo = false;
        if (line.Contains("(attached pic)"))
            continue;
        if (line.Contains("Video:")) {
            *video = AfterColons(line, 2);
            *turned = false;
            inVideo = true;
        } else if (line.Contains("Audio:")) {
            *audio = AfterColons(line, 2);
        }
    }
}

// The video description with its picture size as the picture is shown
// after a quarter turn: the size part (sizePart, as frmMain::GetSizeString
// finds it) with width and height exchanged, and so the sample and display
// aspect ratios that follow it ("[SAR 1:1 DAR 16:9]").
wxString TurnedDescription(const wxString& description, const wxString& sizePart)
{
    static const wxRegEx size("^([[:space:]]*)([0-9]+)x([0-9]+)(.*)$", wxRE_ADVANCED);
    static const wxRegEx ratio("(SAR|DAR) ([0-9]+):([0-9]+)", wxRE_ADVANCED);
    if (sizePart.empty() || !size.Matches(sizePart))
        return description;
    wxString rest = size.GetMatch(sizePart, 4);
    ratio.Replace(&rest, "\\1 \\3:\\2");
    const wxString turnedPart =
        size.GetMatch(sizePart, 1) + size.GetMatch(sizePart, 3) + "x" + size.GetMatch(sizePart, 2) + rest;
    // The part begins the description or follows a comma.
    for (size_t at = description.find(sizePart); at != wxString::npos; at = description.find(sizePart, at + 1)) {
        if (at == 0 || description[at - 1] == ',')
            return description.Left(at) + turnedPart + description.Mid(at + sizePart.length());
    }
    return description;
}

// Why the probe command cannot be started: which tool, where it was looked
// for and what is wrong there (startError: the system's error number when it
// refused to start the tool, else 0).
wxString ProbeToolFailure(const wxString& command, int startError)
{
    const wxArrayString args = CommandLine::PrepareArgs(command);
    const wxString tool = args.empty() ? wxString() : args[0];
    return wxString::Format(_("The media probe \"%s\" cannot be started: the added files are listed "
                              "without their length, video and audio (\"(none)\")."),
                            FileNames::Readable(tool)) +
           "\n" + ExecProcBase::WhyCannotStart(command, startError) + ".";
}

// The row whose row attribute is marker, -1 when that row is gone.
int FindMarkedRow(wxGrid* grid, wxGridCellAttr* marker)
{
    wxGridCellAttrProvider* provider = grid->GetTable() ? grid->GetTable()->GetAttrProvider() : nullptr;
    if (!provider)
        return -1;
    for (int row = grid->GetNumberRows() - 1; row >= 0; --row) {
        wxGridCellAttr* attr = provider->GetAttr(row, 0, wxGridCellAttr::Row);
        const bool found = attr == marker;
        if (attr)
            attr->DecRef();
        if (found)
            return row;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// List operations and closing

frmMain::ListOperation::ListOperation(frmMain* frame) : frame(frame)
{
    ++frame->listBusy;
}

frmMain::ListOperation::~ListOperation()
{
    --frame->listBusy;
    if (frame->listBusy == 0)
        frame->ReportProbeFailure();
    frame->CloseIfPending();
}

// ---------------------------------------------------------------------------
// Adding files

void frmMain::AddFileEntry(wxString path)
{
    ListOperation operation(this);

    if (wxDirExists(path))
        return;
    if (!configParam->extSettingParam->IsRegisteredExt(path))
        return;
    // An empty file has nothing to convert; a file whose size cannot be read
    // at all (it vanished, or is a dangling link) has nothing either.
    const wxULongLong size = wxFileName::GetSize(path);
    if (size == 0 || size == wxInvalidSize)
        return;

    const wxFileName name(path);
    const int row = inputFileGrid->GetNumberRows();
    // The columns grow to the texts of the rows; the widths of the empty
    // list come back when it is emptied.
    if (row == 0) {
        emptyListWidths.clear();
        for (int col = 0; col < inputFileGrid->GetNumberCols(); ++col)
            emptyListWidths.push_back(inputFileGrid->GetColSize(col));
    }
    inputFileGrid->InsertRows(row, 1);
    inputFileGrid->SetCellValue(row, kColumnFileName, name.GetFullName());
    inputFileGrid->SetCellValue(row, kColumnType, name.GetExt().Lower());
    inputFileGrid->SetCellValue(row, kColumnFileSize, size.ToString());
    wxDateTime accessed, modified, created;
    wxString date;
    {
        wxLogNull quiet;
        if (name.GetTimes(&accessed, &modified, &created) && created.IsValid())
            date = created.Format("%x", wxDateTime::Local);
    }
    inputFileGrid->SetCellValue(row, kColumnDate, date);
    inputFileGrid->SetCellValue(row, kColumnFolder, name.GetPath(wxPATH_GET_VOLUME));

    // The probe keeps the event loop going, so rows may be deleted or added
    // before it returns. The row is marked with an attribute of its own,
    // which the grid moves along with the row and drops with it; the results
    // go to the row that carries the mark, or nowhere when it is gone.
    wxGridCellAttr* marker = new wxGridCellAttr;
    marker->IncRef();  // one reference for the grid, one kept here
    inputFileGrid->SetRowAttr(row, marker);

    wxString duration, video, audio;
    GetFFMpegInfo(path, &duration, &video, &audio);

    const int now = FindMarkedRow(inputFileGrid, marker);
    if (now >= 0) {
        inputFileGrid->SetRowAttr(now, nullptr);
        inputFileGrid->SetCellValue(now, kColumnLength, duration);
        inputFileGrid->SetCellValue(now, kColumnVideo, video);
        inputFileGrid->SetCellValue(now, kColumnAudio, audio);
    }
    marker->DecRef();
}

void frmMain::GetFFMpegInfo(wxString path, wxString* duration, wxString* video, wxString* audio,
                            wxString* whyCannotStart)
{
    // The probe always runs the alternative build.
    const wxString command = ffmpegwt_cmd(FFMpegZr() + " -i " + CommandLine::QuotePath(path));
    wxString out, err;
    int startError = 0;
    const long code = SyncExecute(command, &out, &err, true, nullptr, &startError);
    // A tool that cannot be started leaves every probe empty: the first
    // such probe of an add notes why (a probe ended because the program
    // closes is no failure, nor is one that ran and was ended by a signal).
    const bool cannotStart = !SyncToolRan(code, startError) && !SynchronousWait::Ending();
    if (whyCannotStart)
        *whyCannotStart = cannotStart ? ExecProcBase::WhyCannotStart(command, startError) : wxString();
    else if (cannotStart && probeFailure.empty())
        probeFailure = ProbeToolFailure(command, startError);
    bool turned = false;
    ParseProbeOutput(err, path, duration, video, audio, &turned);
    // Every size worked out from the probe is the picture's as it is shown.
    if (turned)
        *video = TurnedDescription(*video, GetSizeString(*video));
}

void frmMain::ReportProbeFailure()
{
    const wxString message = probeFailure;
    probeFailure.clear();
    // Nobody is told while the window closes.
    if (message.empty() || closePending || SynchronousWait::Ending())
        return;
    Prompts::Message(message, _("ERROR"), wxOK | wxICON_ERROR);
}

void frmMain::AddDirEntry(wxString folder)
{
    ListOperation operation(this);
    const AddRun run(this);
    wxSortedArrayString visited;
    ScanFolder(folder, &visited, run);
}

void frmMain::ScanFolder(const wxString& folder, wxSortedArrayString* visited, const AddRun& run)
{
    // A folder reached a second time (through a link to a folder above it,
    // or to one scanned already) is not scanned again.
    const wxString real = RealFolder(folder);
    if (visited->Index(real) != wxNOT_FOUND)
        return;
    visited->Add(real);

    for (const wxString& entry : ListFolder(folder)) {
        if (run.Stopped())
            return;
        const wxString full = PathCtrl::PathCombine(folder, entry);
        if (wxDirExists(full) && subTreeCheck->GetValue())
            ScanFolder(full, visited, run);
        if (run.Stopped())
            return;
        AddFileEntry(full);
    }
}

wxString frmMain::CaseInsensitiveWildcard(const wxString& wildcard)
{
    // "description|patterns|description|patterns...": only the patterns
    // change; an ASCII letter becomes a class of its two cases (other
    // characters, and classes already written, stay as they are).
    wxArrayString parts = wxSplit(wildcard, '|', '\0');
    for (size_t k = 1; k < parts.size(); k += 2) {
        wxString pattern;
        bool inClass = false;
        for (const wxUniChar c : parts[k]) {
            if (inClass) {
                pattern += c;
                if (c == ']')
                    inClass = false;
                continue;
            }
            if (c == '[') {
                inClass = true;
                pattern += c;
                continue;
            }
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const wxUniChar lower = letter ? wxUniChar(wxTolower(c)) : c;
            const wxUniChar upper = letter ? wxUniChar(wxToupper(c)) : c;
            if (letter) {
                pattern += '[';
                pattern += lower;
                pattern += upper;
                pattern += ']';
            } else {
                pattern += c;
            }
        }
        parts[k] = pattern;
    }
    return wxJoin(parts, '|', '\0');
}

void frmMain::OnButtonAddFileClick(wxCommandEvent& event)
{
    ListOperation operation(this);
    ExtSettingParam* ext = configParam->extSettingParam;
    const wxArrayString paths =
        Prompts::ChooseFiles(this, _("Choose a Media file"), wxEmptyString, wxEmptyString,
                             CaseInsensitiveWildcard(ext->GetFileDialogWildCardString()), wxFD_OPEN | wxFD_MULTIPLE);
    if (paths.empty())
        return;
    const AddRun run(this);
    for (const wxString& path : paths) {
        if (run.Stopped())
            break;
        if (ext->IsRegisteredExt(path))
            AddFileEntry(path);
    }
    SetInputFilePath();
    RefreshGUI();
}

void frmMain::OnButtonAddDirectoryClick(wxCommandEvent& event)
{
    ListOperation operation(this);
    const wxString folder = Prompts::ChooseFolder(this, _("input folder for convert."), inputDirectory, 0);
    if (!folder.empty()) {
        inputDirectory = folder;
        AddDirEntry(inputDirectory);
        SetInputFilePath();
    }
    RefreshGUI();
}

// ---------------------------------------------------------------------------
// Deleting and the current input

void frmMain::OnButtonDeleteFileClick(wxCommandEvent& event)
{
    for (int row = inputFileGrid->GetNumberRows() - 1; row >= 0; --row) {
        if (inputFileGrid->IsInSelection(row, 0))
            inputFileGrid->DeleteRows(row, 1);
    }
    if (inputFileGrid->GetNumberRows() == 0)
        BackToStart();
    SetInputFilePath();
    RefreshGUI();
}

void frmMain::OnButtonDeleteAllClick(wxCommandEvent& event)
{
    // An add under way (its probe keeps the event loop going) adds nothing
    // after the file it is probing, so the list stays empty.
    StopAdding();
    for (int row = inputFileGrid->GetNumberRows() - 1; row >= 0; --row)
        inputFileGrid->DeleteRows(row, 1);
    BackToStart();
    SetInputFilePath();
    mediaCtrl->Stop();
    RefreshGUI();
}

void frmMain::BackToStart()
{
    for (size_t col = 0; col < emptyListWidths.size() && static_cast<int>(col) < inputFileGrid->GetNumberCols(); ++col)
        inputFileGrid->SetColSize(static_cast<int>(col), emptyListWidths[col]);
    inputFileGrid->Scroll(0, 0);
}

void frmMain::SetInputFilePath()
{
    const int rows = inputFileGrid->GetNumberRows();
    if (rows == 0) {
        inputFilePath.clear();
        inputDuration.clear();
        inputVideo.clear();
        inputVideoSize.clear();
        return;
    }
    int current = 0;
    for (int row = rows - 1; row >= 0; --row) {
        if (inputFileGrid->IsInSelection(row, 0)) {
            current = row;
            break;
        }
    }
    inputFilePath = PathCtrl::PathCombine(inputFileGrid->GetCellValue(current, kColumnFolder),
                                          inputFileGrid->GetCellValue(current, kColumnFileName));
    inputDuration = inputFileGrid->GetCellValue(current, kColumnLength);
    inputVideo = inputFileGrid->GetCellValue(current, kColumnVideo);
    inputVideoSize = GetSizeString(inputVideo);
}

void frmMain::OnRangeSelect(wxGridRangeSelectEvent& event)
{
    SetInputFilePath();
}

// ---------------------------------------------------------------------------
// Small operations of the list module

bool frmMain::ExistInArrayString(wxArrayString array, wxString text)
{
    for (const wxString& element : array) {
        if (element == text)
            return true;
    }
    return false;
}

bool frmMain::SizeString2Ints(wxString size, unsigned long* width, unsigned long* height)
{
    return AspectFixResizeParam::SizeString2Ints(size, width, height);
}

void frmMain::SaveInputFilesData(wxGrid* grid, wxString path)
{
    wxTextFile file;
    {
        wxLogNull quiet;
        if (!file.Create(path) && !file.Open(path))
            return;
    }
    file.Clear();
    for (int row = grid->GetNumberRows() - 1; row >= 0; --row)
        file.AddLine(grid->GetCellValue(row, 0) + "," + grid->GetCellValue(row, 1));
    file.Write(wxTextFileType_Dos, wxConvUTF8);
    file.Close();
}

void frmMain::LoadInputFilesData(wxGrid* grid, wxString path)
{
    wxTextFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path))
            return;
    }
    for (size_t k = 0; k < file.GetLineCount(); ++k) {
        const wxString line = file.GetLine(k);
        grid->InsertRows(0, 1);
        const int comma = line.Find(',');
        grid->SetCellValue(0, 0, comma == wxNOT_FOUND ? line : line.Left(comma));
        grid->SetCellValue(0, 1, comma == wxNOT_FOUND ? wxString() : line.Mid(comma + 1));
    }
    file.Close();
}
