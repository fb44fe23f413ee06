// Main window: planning and running a batch.
#include "frmmain.h"
#include "ffmpegwt.h"

#include "frmConfigParam.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "DigestPhotoParam.h"
#include "FFmpegConverter.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "FileNames.h"
#include "PathCtrl.h"
#include "PrivateFiles.h"
#include "ProcLauncherBase.h"
#include "ProfileItem.h"
#include "Prompts.h"
#include "QualityParam.h"
#include "TempFiles.h"
#include "Utils.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

wxString ffmpegwt_preset_path(const wxString& workingFolder)
{
    return AddSep(workingFolder) + "cores/libx264-ipod.ffpreset";
}

wxString ffmpegwt_cmd(wxString command)
{
    command = CommandLine::ReplaceOutsideQuotes(command, {{"ffmpegzr ", "ffmpegwt "}});
    command = CommandLine::ReplaceOutsideQuotes(command, {{"libfaac ", "aac "}});
    return CommandLine::ReplaceOutsideQuotes(
        command, {{"libx264 ", "libx264 -vpre " + CommandLine::Quote(ffmpegwt_preset_path(wxGetCwd())) + " "}});
}

namespace {

const int kColumnStatus = 0;
const int kColumnFileName = 1;
const int kColumnFolder = 5;
const int kColumnVideo = 7;

const char kInfoFileName[] = "_info.Quillfern.utf8.txt";
const char kHistoryFileName[] = "CommandHistory.txt";
const char kFirstPass[] = "ffmpeg(pass 1 of 2)";
const char kSecondPass[] = "ffmpeg(pass 2 of 2)";

bool IsJoinStep(const wxString& name)
{
    return name == "mencoder" || name == "mp4box";
}

bool IsPassStep(const wxString& name)
{
    return name == kFirstPass || name == kSecondPass;
}

// The log that the two passes of a row share. It lies in the temporary
// folder (the working folder may be read-only, and nothing of a batch
// belongs there) and is named for this process, so two running copies
// never share one. The tool makes its own names from it ("<log>-0.log",
// "<log>-0.log.mbtree" ...).
wxString PassLogName()
{
    return wxString::Format("2pass.%lu.log", wxGetProcessId());
}

wxString PassLogBase()
{
    TempFiles::NoteOwnNames(PassLogName());
    return TempDir() + PassLogName();
}

// Removes every file that the tool made from this process's pass log name.
void RemovePassLogs()
{
    const wxString folder = TempDir();
    for (const wxString& name : ListFolder(folder, PassLogName() + "*", wxDIR_FILES | wxDIR_HIDDEN)) {
        wxLogNull quiet;
        wxRemoveFile(folder + name);
    }
}

// The path as the file system resolves it: the file itself when it exists,
// else its folder resolved and the name appended. Links and "." or ".."
// parts thus give one text per file.
wxString ResolvedPath(const wxString& path)
{
    wxFileName fn(path);
    fn.MakeAbsolute();
    const wxString full = fn.GetFullPath();
    if (char* real = realpath(full.fn_str(), nullptr)) {
        const wxString out = wxString(real, *wxConvFileName);
        free(real);
        return out;
    }
    if (char* real = realpath(fn.GetPath().fn_str(), nullptr)) {
        wxString out = wxString(real, *wxConvFileName);
        free(real);
        return AddSep(out) + fn.GetFullName();
    }
    return full;
}

// Whether two paths name one file: the same device and inode when both
// exist (a link or a second name of the file), else the same resolved path.
bool SameFile(const wxString& a, const wxString& b)
{
    struct stat sa, sb;
    const bool ea = stat(a.fn_str(), &sa) == 0;
    const bool eb = stat(b.fn_str(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb)
        return false;
    return ResolvedPath(a) == ResolvedPath(b);
}

bool SameAsAny(const wxString& path, const wxArrayString& paths)
{
    for (const wxString& p : paths) {
        if (!p.empty() && SameFile(path, p))
            return true;
    }
    return false;
}

bool FileExistsOnDisk(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0;
}

// Whether a name is taken, by a file, a folder or a link (also one that
// points nowhere).
bool NameTaken(const wxString& path)
{
    return FileStamp::Of(path).present;
}

// The name of the PSP thumbnail beside a row's output.
wxString ThumbnailPath(const wxString& stem)
{
    return stem + ".jpg";
}

// A regular file with at least one byte in it.
bool HasContent(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Writes the lines, each followed by CR LF, as UTF-8 without a byte-order
// mark, replacing the file.
void WriteLines(const wxString& path, const wxArrayString& lines)
{
    wxString text;
    for (const wxString& line : lines)
        text << line << "\r\n";
    PrivateFiles::WriteText(path, text);
}

void SetStatusCell(frmMain& w, int row, const wxString& text)
{
    if (row >= 0 && row < w.inputFileGrid->GetNumberRows())
        w.inputFileGrid->SetCellValue(row, kColumnStatus, text);
}

wxString GridText(frmMain& w, int row, int column)
{
    if (row >= 0 && row < w.inputFileGrid->GetNumberRows())
        return w.inputFileGrid->GetCellValue(row, column);
    return wxString();
}

// The row of the step, or -1 for the joining step.
int RowOfStep(const frmMain& w, int step)
{
    if (step >= 0 && static_cast<size_t>(step) < w.stepRows.size())
        return w.stepRows[step];
    return -1;
}

void ShowStatus(frmMain& w, const wxString& text)
{
    // While a close waits, the status bar keeps saying so.
    if (w.IsClosePending())
        return;
    w.statusBar->SetStatusText(text, 0);
}

// A notice in the status bar: three times empty and the text, 300 ms each,
// then half a second more. The window handles nothing meanwhile.
void FlashStatus(frmMain& w, const wxString& text)
{
    for (int k = 0; k < 3; ++k) {
        ShowStatus(w, wxString());
        w.statusBar->Update();
        wxMilliSleep(300);
        ShowStatus(w, text);
        w.statusBar->Update();
        wxMilliSleep(300);
    }
    wxMilliSleep(500);
}

bool AlterMethod(const frmMain& w)
{
    return w.alterMethodCheck->GetValue() || w.alterMethodIpodCheck->GetValue();
}

// The name of a file in a path: the text after its last separator.
wxString NameOfPath(const wxString& path)
{
    return path.AfterLast(wxFileName::GetPathSeparator());
}

// The base name a row's output gets under the naming rule.
wxString BaseName(const frmMain& w, const wxString& fileName)
{
    const FileNameParam* names = w.configParam->fileNameParam;
    const wxString stem = fileName.Find('.', true) == wxNOT_FOUND ? fileName : fileName.BeforeLast('.');
    if (names->GetFileNameSettingRule() == 0)
        return stem;
    const wxDateTime now = wxDateTime::Now();
    const wxString dateTime = now.Format("%Y%m%d") + "_" + now.Format("%H%M%S");
    // A profile title may hold a slash ("iPod / iPhone"); in a file name it
    // would point into a folder that does not exist.
    wxString profileName = w.profileChoice->GetStringSelection();
    profileName.Replace("/", "_");
    // One pass: a file name holding a macro text stays as it is.
    return CommandLine::ReplaceOnce(names->GetFileNameString(), {{"<%IN_FILENAME%>", stem},
                                                                 {"<%PROFILE_NAME%>", profileName},
                                                                 {"<%DATE_TIME%>", dateTime}});
}

enum class Naming { NAMED, SKIPPED };

// Chooses the output stem of row r (see the overlap rules of FileNameParam).
// allInputs holds every input of the batch, so that no output ever
// replaces one of them. A name is taken by whatever stands there: a file,
// a folder or a link, also one that points nowhere. With a thumbnail the
// row writes a second file beside its output, whose name must be free as
// well.
Naming NameOutput(frmMain& w, int row, const wxString& inputPath, const wxString& outputFolder,
                  const wxString& rowFolder, const wxString& extension, const wxArrayString& allInputs,
                  bool thumbnail, wxString* stem)
{
    const wxString fileName = NameOfPath(inputPath);
    int overlapRule = w.configParam->fileNameParam->GetOverlapRule();
    wxString suffix;
    int counter = 0;
    while (true) {
        const wxString base = BaseName(w, fileName);
        if (w.outputBaseNames.size() <= static_cast<size_t>(row))
            w.outputBaseNames.Add(base);
        else
            w.outputBaseNames[row] = base;
        const wxString folder = w.saveThisDirectoryRadio->GetValue() ? outputFolder : rowFolder;
        *stem = folder + base + suffix;
        const wxString output = *stem + extension;

        const wxString thumb = thumbnail ? ThumbnailPath(*stem) : wxString();
        const bool onDisk = NameTaken(output) || (thumbnail && NameTaken(thumb));
        const bool planned = SameAsAny(output, w.outputFiles);
        if (!onDisk && !planned)
            return Naming::NAMED;
        if (overlapRule == 0) {
            FlashStatus(w, wxString::Format(_("%s is Already Converted."), FileNames::Readable(fileName)));
            return Naming::SKIPPED;
        }
        if (overlapRule != 1) {
            if (SameFile(output, inputPath)) {
                FlashStatus(w,
                            wxString::Format(_("%s is identical to input fila path."), FileNames::Readable(fileName)));
                return Naming::SKIPPED;
            }
            // Overwriting is for files from before this batch: an output
            // planned in this click, or another input of the batch, is never
            // overwritten; such a clash counts up as under rule 1.
            if (!planned && !SameAsAny(output, allInputs) && !(thumbnail && SameAsAny(thumb, allInputs)))
                return Naming::NAMED;
            overlapRule = 1;
        }
        if (counter == INT_MAX)
            return Naming::SKIPPED;
        suffix = wxString::Format("[%d]", counter);
        ++counter;
    }
}

// The first free name of NAME.ext, NAME[0].ext, NAME[1].ext ...
wxString FreeName(const wxString& path)
{
    if (!NameTaken(path))
        return path;
    const wxFileName fn(path);
    const wxString ext = fn.HasExt() ? "." + fn.GetExt() : wxString();
    const wxString stem = AddSep(fn.GetPath()) + fn.GetName();
    for (int n = 0; n < INT_MAX; ++n) {
        const wxString candidate = stem + wxString::Format("[%d]", n) + ext;
        if (!NameTaken(candidate))
            return candidate;
    }
    return path;
}

// The sheet a "Glim" step is about to write: the tool names it after the
// row's converted file ("<name>_digest.jpg" beside it) and takes the first
// name that no file has.
wxString DigestSheetPath(const frmMain& w, int step)
{
    const int row = RowOfStep(w, step);
    wxString converted;
    for (int k = step - 1; k >= 0 && row >= 0 && converted.empty(); --k) {
        if (RowOfStep(w, k) == row)
            converted = w.outputFiles[k];
    }
    if (converted.empty())
        return wxString();
    const wxFileName fn(converted);
    const wxString format = w.configParam->digestPhotoParam->GetDigestFormat() == "0" ? "jpg" : "bmp";
    return FreeName(AddSep(fn.GetPath()) + fn.GetName() + "_digest." + format);
}

// replacesLink: the overlap rule lets the step replace a link at the
// product's name.
void AddStep(frmMain& w, const wxString& name, const wxString& command, const wxString& output,
             const wxString& product, int row, bool replacesLink)
{
    w.stepNames.Add(name);
    w.commandLines.Add(command);
    w.outputFiles.Add(output);
    w.stepProducts.Add(product);
    w.productIsNew.Add(0);
    w.stepReplacesLink.Add(replacesLink ? 1 : 0);
    if (row >= 0)
        w.stepRows.Add(row);
}

wxString DigestPhotoCommand(const DigestPhotoParam* digest)
{
    wxString cmd = "Glim.exe ";
    if (digest->GetInfo() == "1")
        cmd << "-i ";
    if (digest->GetThumbTime() == "1")
        cmd << "-t ";
    cmd << wxString::Format("-app=\"%s\" -vid=\"%s\" -post=\"%s\" -f=%s -w=%s -h=%s -r=%s -c=%s -o=\"%s\" \"%s\"",
                            "Quillfern.app", "Quillfern", "PostfixDummy",
                            digest->GetDigestFormat() == "0" ? "jpg" : "bmp", digest->GetThumbWidth(),
                            digest->GetThumbHeight(), digest->GetDigestRows(), digest->GetDigestCols(),
                            "imgfileDummy", "flvfileDummy");
    return cmd;
}

// Whether each row of the profile gets a small thumbnail beside its output.
bool PspThumbnail(const ProfileItem* profile)
{
    return profile->psp && profile->f == "psp";
}

wxString PspThumbnailCommand(const wxString& outputFile, const wxString& stem)
{
    wxFileName full(outputFile);
    full.MakeAbsolute();
    return FFMpegZr() + " -y -ss 4 -i " + CommandLine::Quote(full.GetFullPath()) +
           " -s 160x120 -f image2 -vframes 1 " + CommandLine::Quote(ThumbnailPath(stem));
}

// The missing-parameter list of the joining step's prompt.
wxString MissingParameters(const ProfileItem* profile)
{
    wxString missing;
    const auto add = [&missing](const wxString& label) { missing << " " << label << "\n"; };
    if (profile->s.empty())
        add(_("size"));
    if (profile->b.empty())
        add(_("b"));
    if (profile->ab.empty())
        add(_("ab"));
    if (profile->ar.empty())
        add(_("ar"));
    if (profile->ac.empty() || profile->ac == "0")
        add(_("ac"));
    if (profile->r.empty())
        add(_("rate (in detail)"));
    return missing;
}

// Plans the joining step; false when no name was given.
bool PlanJoinStep(frmMain& w, const wxString& outputFolder, const wxString& extension,
                  const wxArrayString& allInputs)
{
    const wxString name = w.GetCombinedFileName(MissingParameters(w.workingProfile));
    if (name.empty())
        return false;

    wxString folder = outputFolder;
    if (!w.saveThisDirectoryRadio->GetValue()) {
        const int last = w.inputFileGrid->GetNumberRows() - 1;
        folder = PathCtrl::AddPathSeparator(GridText(w, last, kColumnFolder));
    }

    // Each converted file once, in plan order (both pass steps of a row
    // name the same file).
    wxArrayString parts;
    for (const wxString& file : w.outputFiles) {
        if (!file.empty() && !SameAsAny(file, parts))
            parts.Add(file);
    }

    // The joined file is never one of its own parts nor an input of the
    // batch: such a name counts up as under overlap rule 1. Under that rule
    // it never replaces any file, as the rows' outputs do not.
    const bool counting = w.configParam->fileNameParam->GetOverlapRule() == 1;
    const auto taken = [&](const wxString& path) {
        return SameAsAny(path, parts) || SameAsAny(path, allInputs) || (counting && NameTaken(path));
    };
    wxString joined = folder + name + extension;
    for (int n = 0; taken(joined) && n < INT_MAX; ++n)
        joined = folder + name + wxString::Format("[%d]", n) + extension;

    const bool mencoder = w.selectedProfile->vtag.Lower() == "divx";
    wxString cmd;
    if (mencoder) {
        cmd = MEncoder();
        for (const wxString& file : parts)
            cmd << " " << CommandLine::Quote(file);
        cmd << " -oac copy -ovc copy -o " << CommandLine::Quote(joined);
    } else {
        cmd = MP4Box() + " -tmp " + CommandLine::Quote(wxGetHomeDir());
        for (size_t k = 0; k < parts.size(); ++k)
            cmd << (k == 0 ? " -add " : " -cat ") << CommandLine::Quote(parts[k]);
        cmd << " -new " << CommandLine::Quote(joined);
    }
    // Only the counter rule keeps clear of a taken name; under the others a
    // link standing there is replaced.
    AddStep(w, mencoder ? "mencoder" : "mp4box", cmd, joined, joined, -1, !counting);
    return true;
}

// What the link at the name points to, as bytes (no link holds more than
// PATH_MAX - 1 of them).
bool ReadLink(const wxString& path, std::string* target)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.fn_str(), buffer, sizeof buffer);
    if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
        return false;
    target->assign(buffer, static_cast<size_t>(n));
    return true;
}

// Takes away the link at the name, so that the step's tool makes its file
// anew there; what the link points at stays as it is. The link is kept in
// mind, to be put back should the step not succeed. False when the link
// cannot be taken away.
bool TakeAwayLink(frmMain& w, const wxString& path)
{
    std::string target;
    if (!ReadLink(path, &target) || unlink(path.fn_str()) != 0)
        return false;
    w.replacedLinks.emplace_back(path, target);
    return true;
}

// Puts back the link that a step of this batch replaced at the name, once
// nothing stands there any more.
void PutBackLink(frmMain& w, const wxString& path)
{
    for (auto it = w.replacedLinks.begin(); it != w.replacedLinks.end(); ++it) {
        if (it->first != path)
            continue;
        if (!NameTaken(path) && symlink(it->second.c_str(), path.fn_str()) == 0)
            w.replacedLinks.erase(it);
        return;
    }
}

// Takes note of what the step at currentStep is about to write, and
// whether that is the batch's own: no file had the name before the batch
// began writing it (for a second pass, its first pass made it). Only such
// a file is ever removed again; a file from before is never touched.
// A link at the name is replaced where the overlap rule says so; false
// when one stands there that the step must not write through.
bool BeginStep(frmMain& w)
{
    const int step = w.currentStep;
    w.stepProducts.SetCount(w.stepNames.size());
    w.productIsNew.SetCount(w.stepNames.size(), 0);
    w.stepReplacesLink.SetCount(w.stepNames.size(), 0);
    if (w.stepNames[step] == "Glim")
        w.stepProducts[step] = DigestSheetPath(w, step);
    const wxString product = w.stepProducts[step];
    const bool mayRun = !FileStamp::Of(product).link || (w.stepReplacesLink[step] && TakeAwayLink(w, product));
    const int row = RowOfStep(w, step);
    bool own = mayRun && !product.empty() && !NameTaken(product);
    for (int k = step - 1; k >= 0 && !own && row >= 0 && !product.empty(); --k) {
        if (RowOfStep(w, k) == row && w.stepProducts[k] == product && w.productIsNew[k])
            own = true;
    }
    w.productIsNew[step] = own;
    // A file from before: what the tool does to it is seen against this.
    w.productBefore = own ? FileStamp() : FileStamp::Of(product);
    return mayRun;
}

// Whether the step's product is a file from before that the step has
// changed or replaced (so what stands there now is the tool's).
bool ChangedFileFromBefore(const frmMain& w, int step)
{
    if (step != w.currentStep || !w.productBefore.present || static_cast<size_t>(step) >= w.stepProducts.size())
        return false;
    const FileStamp now = FileStamp::Of(w.stepProducts[step]);
    return now.present && !(now == w.productBefore);
}

// Whether the step's product is a file from before that the step left as
// it was.
bool UnchangedFileFromBefore(const frmMain& w, int step)
{
    if (step != w.currentStep || !w.productBefore.present || static_cast<size_t>(step) >= w.stepProducts.size())
        return false;
    return FileStamp::Of(w.stepProducts[step]) == w.productBefore;
}

// Removes what a failed or stopped step wrote: its file, when that is the
// batch's own or a file from before that the tool changed, and never an
// input; and the pass logs of a pass step. A link that the batch replaced
// by the file comes back.
void DiscardStepOutput(frmMain& w, int step)
{
    if (step < 0 || static_cast<size_t>(step) >= w.stepNames.size())
        return;
    w.stepProducts.SetCount(w.stepNames.size());
    w.productIsNew.SetCount(w.stepNames.size(), 0);
    const wxString product = w.stepProducts[step];
    const bool tools = w.productIsNew[step] || ChangedFileFromBefore(w, step);
    if (!product.empty() && tools && NameTaken(product) && !SameAsAny(product, w.inputFiles)) {
        wxLogNull quiet;
        wxRemoveFile(product);
    }
    if (!product.empty())
        PutBackLink(w, product);
    if (IsPassStep(w.stepNames[step]))
        RemovePassLogs();
}

// The bytes the name of the file in a path takes beyond what its folder
// can hold in one name; 0 when it fits.
size_t NameExcess(const wxString& path, long* limit)
{
    const wxFileName fn(path);
    const wxString folder = fn.GetPath().empty() ? wxString(".") : fn.GetPath();
    *limit = pathconf(FileNames::ToBytes(folder).c_str(), _PC_NAME_MAX);
    if (*limit <= 0)
        *limit = NAME_MAX;
    const size_t bytes = FileNames::ToBytes(fn.GetFullName()).size();
    return bytes > static_cast<size_t>(*limit) ? bytes - static_cast<size_t>(*limit) : 0;
}

// The frame rate that a media probe's video description gives ("25 fps",
// else "25 tbr"); 0 when it gives none.
double FrameRateOf(const wxString& description)
{
    double tbr = 0;
    for (wxString token : wxSplit(description, ',', '\0')) {
        token.Trim(true).Trim(false);
        const double value = ParseDoubleC(token.BeforeLast(' '));
        if (token.EndsWith(" fps") && value > 0)
            return value;
        if (token.EndsWith(" tbr") && value > 0)
            tbr = value;
    }
    return tbr;
}

// mencoder unites the parts by copying their streams into one AVI file,
// which holds one frame rate for its picture: parts at other rates lose
// frames (damaging the copied picture) or drift from their sound. Why the
// join step cannot be made, from a probe of each part; empty when the
// parts share one rate (or a rate cannot be read).
wxString MixedFrameRates(frmMain& w)
{
    wxString firstPart;
    double firstRate = 0;
    wxArrayString seen;
    for (int k = 0; k < w.currentStep; ++k) {
        const wxString part = w.outputFiles[k];
        if (part.empty() || !HasContent(part) || SameAsAny(part, seen))
            continue;
        seen.Add(part);
        wxString duration, video, audio;
        w.GetFFMpegInfo(part, &duration, &video, &audio);
        const double rate = FrameRateOf(video);
        if (rate <= 0)
            continue;
        if (firstRate <= 0) {
            firstPart = part;
            firstRate = rate;
        } else if (std::fabs(rate - firstRate) > 0.001 * firstRate) {
            return wxString::Format(_("%s runs at %s fps and %s at %s fps, and an AVI file holds one frame rate: "
                                      "they cannot be joined without converting them again"),
                                    FileNames::Readable(NameOfPath(firstPart)), FormatDoubleC(firstRate),
                                    FileNames::Readable(NameOfPath(part)), FormatDoubleC(rate));
        }
    }
    return wxString();
}

// Why the step at currentStep cannot be made right, found before its tool
// runs; empty when nothing stands in its way.
wxString StepRefusal(frmMain& w)
{
    const int step = w.currentStep;
    const wxString name = w.stepNames[step];
    wxString product = static_cast<size_t>(step) < w.stepProducts.size() ? w.stepProducts[step] : wxString();
    if (name == "Glim")
        product = DigestSheetPath(w, step);
    long limit = 0;
    const size_t excess = product.empty() ? 0 : NameExcess(product, &limit);
    if (excess > 0) {
        return wxString::Format(_("the name of the file it writes is %lu bytes long, %lu more than the %ld its "
                                  "folder can take"),
                                static_cast<unsigned long>(limit + excess), static_cast<unsigned long>(excess), limit);
    }
    if (name == "mencoder")
        return MixedFrameRates(w);
    return wxString();
}

// Starts the step at currentStep with the command as it is handed to the
// converter. A step that must not run ends as one whose tool could not be
// started, with the same events.
void StartStep(frmMain& w, const wxString& command)
{
    w.stepKilled = false;
    w.stepRefusal = StepRefusal(w);
    // Stop (or a close) may come while the parts of a join are looked at:
    // the step is then over before it began.
    const bool stopped = w.stopRequested || w.IsClosePending();
    if (!stopped && w.stepRefusal.empty() && !BeginStep(w)) {
        w.stepRefusal = wxString::Format(_("a link stands at %s, and the step does not write through it"),
                                         FileNames::Readable(NameOfPath(w.stepProducts[w.currentStep])));
    }
    if (stopped || !w.stepRefusal.empty()) {
        const wxString tool = FFmpegConverter::GetCommandNameFromPath(command);
        w.converter->postEvent(ID_FFMPEG_CONVERT_START, tool, ProcLauncherBase::MESSAGE_DEFAULT);
        w.converter->postEvent(ID_FFMPEG_CONVERT_COMPLETE, "Not Used", w.currentStep, EXIT_STATUS_LAUNCH_FAILED);
        w.converter->postEvent(ID_FFMPEG_CONVERT_EXIT, ProcLauncherBase::MESSAGE_DEFAULT, EXIT_STATUS_LAUNCH_FAILED);
        return;
    }
    ConvertParam param;
    param.command = command;
    param.index = w.currentStep;
    w.converter->Execute(&param);
}

// Starts the step at currentStep with its planned command.
void ExecuteStep(frmMain& w, wxString command)
{
    if (AlterMethod(w))
        command = ffmpegwt_cmd(command);
    StartStep(w, command);
}

// Why the step at currentStep failed, for the status bar: why it was not
// started, or what its tool said, or what it left.
wxString FailureReason(const frmMain& w, long exitStatus, bool emptyOutput)
{
    if (!w.stepRefusal.empty())
        return w.stepRefusal;
    if (exitStatus != 0) {
        const wxString said = w.converter->GetEndReason();
        if (!said.empty())
            return said;
    }
    const int step = w.currentStep;
    const wxString product = static_cast<size_t>(step) < w.stepProducts.size() ? w.stepProducts[step] : wxString();
    if (UnchangedFileFromBefore(w, step))
        return _("the tool left the file from before as it was");
    if (emptyOutput)
        return _("the tool wrote an empty file");
    if (!product.empty() && !HasContent(product))
        return _("the tool wrote no file");
    return wxString::Format(_("the tool ended with exit code %ld"), exitStatus);
}

// The batch is over; the exit event that follows names its failures.
void EndBatch(frmMain& w)
{
    w.batchRunning = false;
    if (!w.failedSteps.empty()) {
        wxString list;
        for (const wxString& step : w.failedSteps)
            list << (list.empty() ? "" : "; ") << step;
        w.stepEndText = wxString::Format(_("Failed: %s"), list);
    }
}

}  // namespace

wxString frmMain::GetSizeString(wxString description)
{
    wxString rest = description;
    while (!rest.empty()) {
        wxString token = rest.BeforeFirst(',');
        token.Trim(true);
        unsigned long width = 0, height = 0;
        if (AspectFixResizeParam::SizeString2Ints(token, &width, &height))
            return token;
        rest = rest.Find(',') == wxNOT_FOUND ? wxString() : rest.AfterFirst(',');
        rest.Trim(true);
    }
    return wxString();
}

wxString frmMain::GetCombinedFileName(wxString missing)
{
    wxString prompt;
    if (!missing.empty())
        prompt << _("[ CAUTION ]") << "\n\n" << missing << "\n";
    prompt << _("Please Enter FileName");

    wxString name;
    if (!Prompts::EnterText(this, prompt, _("Please Enter FileName"), _("Default Value"), &name,
                            wxOK | wxCANCEL))
        return wxString();
    name.Trim(true);

    // Names are checked against the Windows set, so that a joined file can
    // be carried to any system.
    const wxString forbidden = wxFileName::GetForbiddenChars(wxPATH_DOS);
    for (wxUniChar c : forbidden) {
        if (name.Find(c) != wxNOT_FOUND) {
            Prompts::Message(wxString::Format(_("Cannot use %s in file name."), forbidden), _("Error"),
                             wxOK | wxICON_ERROR);
            return wxString();
        }
    }
    return name;
}

bool frmMain::WriteInfoFile()
{
    const int row = RowOfStep(*this, currentStep);
    if (row < 0)
        return false;
    wxArrayString lines;
    lines.Add(static_cast<size_t>(row) < outputBaseNames.size() ? outputBaseNames[row] : wxString());
    lines.Add(get_time_string());
    lines.Add(static_cast<size_t>(row) < inputFiles.size() ? inputFiles[row] : wxString());
    lines.Add(PathCtrl::AddPathSeparator(outputDirectoryText->GetValue()));
    lines.Add(TempDir());
    lines.Add(configParam->digestPhotoParam->GetPostfix());
    for (const wxString& line : lines) {
        if (line.find_first_of("\r\n") != wxString::npos)
            return false;
    }
    WriteLines(TempDir() + kInfoFileName, lines);
    return true;
}

void frmMain::ConvertStart(bool)
{
}

void frmMain::OnButtonConvertClick(wxCommandEvent&)
{
    // A batch (or a stopped step that is still ending) owns the converter:
    // its events must never drive a new plan.
    if (batchRunning || converter->IsRunning())
        return;

    // Every output of "Save this Directory" goes into that folder: without
    // it nothing can be written, so say so before anything runs.
    if (saveThisDirectoryRadio->GetValue() && inputFileGrid->GetNumberRows() > 0) {
        const wxString folder = outputDirectoryText->GetValue();
        if (folder.Strip(wxString::both).empty()) {
            Prompts::Message(_("No output folder is given. Choose the folder for the converted files."), _("Error"),
                             wxOK | wxICON_ERROR);
            return;
        }
        if (!wxDirExists(folder)) {
            Prompts::Message(wxString::Format(_("The output folder \"%s\" does not exist. Choose an existing "
                                                "folder for the converted files."),
                                              FileNames::Readable(folder)),
                             _("Error"), wxOK | wxICON_ERROR);
            return;
        }
    }

    // The tools write into the temporary folder (the pass logs, the
    // information file the sheet tool reads).
    if (inputFileGrid->GetNumberRows() > 0 && !PrivateFiles::CheckToolFolder(RemoveSep(TempDir()), this))
        return;

    RefreshGUI();

    stepNames.Clear();
    commandLines.Clear();
    outputFiles.Clear();
    stepProducts.Clear();
    productIsNew.Clear();
    stepReplacesLink.Clear();
    replacedLinks.clear();
    stepRows.Clear();
    inputFiles.Clear();
    outputBaseNames.Clear();
    failedSteps.Clear();
    stepEndText.clear();
    currentStep = 0;

    const wxString outputFolder = PathCtrl::AddPathSeparator(outputDirectoryText->GetValue());
    const wxString extension = "." + workingProfile->ext;

    const int rows = inputFileGrid->GetNumberRows();
    wxArrayString allInputs;
    for (int r = 0; r < rows; ++r)
        allInputs.Add(PathCtrl::AddPathSeparator(GridText(*this, r, kColumnFolder)) + GridText(*this, r, kColumnFileName));

    for (int r = 0; r < inputFileGrid->GetNumberRows(); ++r) {
        SetStatusCell(*this, r, wxString());
        const wxString rowFolder = PathCtrl::AddPathSeparator(GridText(*this, r, kColumnFolder));
        const wxString inputPath = rowFolder + GridText(*this, r, kColumnFileName);
        inputFiles.Add(inputPath);

        const bool thumbnail = PspThumbnail(workingProfile);
        wxString stem;
        if (NameOutput(*this, r, inputPath, outputFolder, rowFolder, extension, allInputs, thumbnail, &stem) ==
            Naming::SKIPPED)
            continue;

        workingProfile->SetAspectFixResizeParam(configParam->aspectFixResizeParam,
                                                GetSizeString(GridText(*this, r, kColumnVideo)));
        workingProfile->SetQualityParam(qualityParam);
        workingProfile->SetFFmpegZrParam(configParam->ffmpegZrParam);
        const wxString built = workingProfile->GetTranscodeCommand(false, sharpImageCheck->GetValue(), AlterMethod(*this));
        if (built.empty()) {
            Prompts::Message(_("Profile Error!"), _("ERROR"), wxOK | wxICON_ERROR);
            return;
        }
        // One pass, each value quoted for where it lands: a path holding a
        // placeholder text or quotes stays one unchanged argument.
        const wxString command =
            CommandLine::Fill(built, {{"$ARG[1]", inputPath}, {"$ARG[2]", "0"}, {"$ARG[3]", stem}});
        const wxString outputFile = stem + extension;

        // Only the overwrite rule names a row's output where a link stands;
        // its steps then replace the link.
        const int overlapRule = configParam->fileNameParam->GetOverlapRule();
        const bool replaces = overlapRule != 0 && overlapRule != 1;
        if (!workingProfile->pass2) {
            AddStep(*this, "ffmpeg", command, outputFile, outputFile, r, replaces);
        } else {
            const wxString log = CommandLine::Quote(PassLogBase());
            AddStep(*this, kFirstPass, command + " -pass 1 -passlogfile " + log + " ", outputFile, outputFile, r,
                    replaces);
            AddStep(*this, kSecondPass, command + " -pass 2 -passlogfile " + log + " ", outputFile, outputFile, r,
                    replaces);
        }
        // The sheet tool never takes a name that something stands at.
        if (digestPhotoCheck->GetValue())
            AddStep(*this, "Glim", DigestPhotoCommand(configParam->digestPhotoParam), wxString(), wxString(), r,
                    false);
        if (thumbnail)
            AddStep(*this, "psp", PspThumbnailCommand(outputFile, stem), wxString(), ThumbnailPath(stem), r,
                    replaces);
    }

    if (combinedVideoCheck->GetValue() && !PlanJoinStep(*this, outputFolder, extension, allInputs))
        return;

    stopRequested = false;
    if (commandLines.empty())
        return;

    wxString command = commandLines[0];
    const int row = RowOfStep(*this, 0);
    if (row >= 0) {
        SetStatusCell(*this, row, _("convert"));
        WriteInfoFile();
    }
    if (AlterMethod(*this))
        command = ffmpegwt_cmd(command);
    wxArrayString history;
    history.Add(command);
    WriteLines(TempDir() + kHistoryFileName, history);

    batchRunning = true;
    StartStep(*this, command);
}

void frmMain::EndInterruptedStep()
{
    if (!batchRunning || !converter || !converter->IsRunning())
        return;
    // The tool is ended first, so that nothing writes the file once it is
    // gone.
    stopRequested = true;
    converter->Cancel();
    DiscardStepOutput(*this, currentStep);
    batchRunning = false;
}

void frmMain::OnButtonStopClick(wxCommandEvent&)
{
    stopRequested = true;
    // Only a tool that is still running leaves a partial output; a step
    // that has already ended keeps what it made.
    stepKilled = converter->IsRunning();
    converter->Cancel();
    // The stopped step is over with its exit event, which makes the
    // controls idle; until then no new batch can be asked for.
    if (!stepKilled)
        EnableGUI(true);
}

void frmMain::OnFFMpegConvertStart(wxCommandEvent&)
{
    EnableGUI(false);
    wxString name;
    if (currentStep >= 0 && static_cast<size_t>(currentStep) < stepNames.size())
        name = stepNames[currentStep];
    ShowStatus(*this, wxString::Format(_("%s process stared."), name == "ffmpeg" ? wxString() : name));
    stepSeconds = 0;
}

void frmMain::OnFFmpegConvertTimer(wxTimerEvent&)
{
    double percent = -1;
    int seconds = -1;
    const wxString progress = converter->GetConvertProgress(&percent, &seconds);
    if (!batchRunning || currentStep < 0 || static_cast<size_t>(currentStep) >= stepNames.size())
        return;
    const wxString name = stepNames[currentStep];
    const int row = RowOfStep(*this, currentStep);

    wxString status;
    if (name == "ffmpeg" || name == "psp") {
        const wxString fileName = FileNames::Readable(GridText(*this, row, kColumnFileName));
        if (percent >= 0)
            SetTitle(wxString::Format(_("%s %2.1f%%"), fileName, percent));
        else if (seconds >= 0)
            SetTitle(wxString::Format("%s %ds", fileName, seconds));
        status = progress;
    } else {
        if (stepSeconds > 86400)
            stepSeconds = 0;
        status = wxString::Format(_("Running %s %d seconds passed ..."), name, stepSeconds);
    }
    ShowStatus(*this, status);
    ++stepSeconds;
    if (!IsJoinStep(name)) {
        const int frame = stepSeconds % 8;
        SetStatusCell(*this, row, frame == 0 ? wxString() : wxString('-', frame) + ">");
    }
}

void frmMain::OnFFMpegConvertComplete(wxCommandEvent& event)
{
    // Only the events of the running step count.
    if (!batchRunning || event.GetInt() != currentStep || currentStep < 0 ||
        static_cast<size_t>(currentStep) >= stepNames.size())
        return;
    const long exitStatus = event.GetExtraLong();
    const wxString name = stepNames[currentStep];
    const wxString output = outputFiles[currentStep];
    stepProducts.SetCount(stepNames.size());
    const wxString product = stepProducts[currentStep];
    const int row = RowOfStep(*this, currentStep);
    const bool killed = stopRequested && stepKilled;
    stepKilled = false;

    SetTitle(_("frmMain"));

    // Every step must leave its file behind, with something in it; an empty
    // file is no output.
    const bool emptyOutput = !product.empty() && FileExistsOnDisk(product) && !HasContent(product);
    // A file from before that the tool left as it was is no output of
    // this step, whatever the tool says.
    const bool failed = exitStatus != 0 || (!product.empty() && !HasContent(product)) ||
                        UnchangedFileFromBefore(*this, currentStep);
    // Said before the step's leftovers are taken back.
    const wxString reason = failed ? FailureReason(*this, exitStatus, emptyOutput) : wxString();
    if (row >= 0)
        SetStatusCell(*this, row, failed ? _("Failed") : _("Complete"));
    // A step that failed or was cut short leaves nothing half made; what
    // earlier steps made stays. The passes' log goes when the row's passes
    // are over.
    if (failed || killed)
        DiscardStepOutput(*this, currentStep);
    else if (name == kSecondPass || (IsPassStep(name) && stopRequested))
        RemovePassLogs();
    // A file from before that a step has rewritten is the batch's own from
    // now on: a later pass over it that fails takes it back.
    if (!failed && !killed && ChangedFileFromBefore(*this, currentStep)) {
        productIsNew.SetCount(stepNames.size(), 0);
        productIsNew[currentStep] = 1;
    }
    productBefore = FileStamp();
    if (name == "ffmpeg" && emptyOutput && commandLines[currentStep].Contains("ffmpegzr "))
        Prompts::Message(_("Try alter mode"), _("Message"), wxOK | wxICON_EXCLAMATION);

    if (stopRequested) {
        if (killed && !IsJoinStep(name))
            SetStatusCell(*this, row, wxString());
        EndBatch(*this);
        return;
    }

    size_t next = currentStep + 1;
    if (failed) {
        const wxString what =
            FileNames::Readable(row >= 0 ? GridText(*this, row, kColumnFileName) : NameOfPath(output));
        // A join that was not started has not said so yet.
        if (IsJoinStep(name) && !stepRefusal.empty()) {
            Prompts::Message(_("The uniting file making error occurred.") + "\n" + reason, _("Error"),
                             wxOK | wxICON_EXCLAMATION);
        }
        const wxString text = wxString::Format(_("%s failed: %s"), name, what) + ": " + reason;
        failedSteps.Add(wxString::Format("%s (%s): %s", name, what, reason));
        stepEndText = text;
        ShowStatus(*this, text);
        // The row's later steps build on this one: go on with the next row.
        while (row >= 0 && next < stepRows.size() && stepRows[next] == row)
            ++next;
    }

    // The sheet tool reads the row's names from the information file, one
    // to a line: a name holding a line break cannot reach it, and the
    // row's sheet is not made.
    for (;;) {
        currentStep = static_cast<int>(next);
        if (next >= commandLines.size()) {
            EndBatch(*this);
            return;
        }
        if (stepNames[next] != "Glim" || WriteInfoFile())
            break;
        const int sheetRow = RowOfStep(*this, currentStep);
        SetStatusCell(*this, sheetRow, _("Failed"));
        const wxString text =
            wxString::Format(_("%s (%s: a line break in a name cannot be passed to the sheet tool)"),
                             stepNames[next], FileNames::Readable(GridText(*this, sheetRow, kColumnFileName)));
        failedSteps.Add(text);
        stepEndText = text;
        ShowStatus(*this, text);
        ++next;
        while (next < stepRows.size() && stepRows[next] == sheetRow)
            ++next;
    }

    const wxString command = commandLines[currentStep];
    const wxString nextName = stepNames[currentStep];
    if (nextName == "ffmpeg") {
        WriteInfoFile();
        SetStatusCell(*this, RowOfStep(*this, currentStep), _("convert"));
        bool closing = false;
        {
            // Events are handled here: the window must outlive them.
            const SynchronousWait pause;
            wxYieldIfNeeded();
            closing = closePending;
        }
        wxMilliSleep(1000);
        // Stop (or a close) may have come while the window was handling
        // events: nothing more starts.
        if (stopRequested || closing) {
            SetStatusCell(*this, RowOfStep(*this, currentStep), wxString());
            EndBatch(*this);
            return;
        }
    } else if (nextName == "psp") {
        WriteInfoFile();
    }
    ExecuteStep(*this, command);
}

void frmMain::OnFFMpegConvertError(wxCommandEvent&)
{
}

void frmMain::OnFFMpegConvertMessage(wxCommandEvent&)
{
}

void frmMain::OnFFMpegConvertExit(wxCommandEvent&)
{
    ShowStatus(*this, stepEndText.empty() ? _("ffmpeg process tarminated.") : stepEndText);
    stepEndText.clear();
    EnableGUI(true);
}
