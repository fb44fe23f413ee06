// Main window: planning and running a batch.
#include "frmmain.h"
#include "ffmpegwt.h"
#include "framepreview.h"

#include "frmConfigParam.h"

#include "AspectFixResizeParam.h"
#include "CommandLine.h"
#include "DigestPhotoParam.h"
#include "FFmpegConverter.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "FileNames.h"
#include "HeldNames.h"
#include "Leftovers.h"
#include "PathCtrl.h"
#include "PrivateFiles.h"
#include "ProcLauncherBase.h"
#include "ProfileItem.h"
#include "Prompts.h"
#include "QualityParam.h"
#include "TempFiles.h"
#include "Utils.h"
#include "WrittenWhole.h"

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

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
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
const int kColumnLength = 6;
const int kColumnVideo = 7;
const int kColumnAudio = 8;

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

// The log that the two passes of a row share. It lies in this copy's own
// place in the temporary folder (the working folder may be read-only, and
// nothing of a batch belongs there), so that what a copy killed in the
// middle of a pass left of it goes with its place when the next copy
// starts. It is named for this process too: a copy that has no place of
// its own keeps it in the temporary folder itself, where two running
// copies never share one. The tool makes its own names from it
// ("<log>-0.log", "<log>-0.log.mbtree" ...).
wxString PassLogName()
{
    return wxString::Format("2pass.%lu.log", wxGetProcessId());
}

wxString PassLogBase()
{
    TempFiles::NoteOwnNames(PassLogName());
    return OwnTempDir() + PassLogName();
}

// Removes every file that the tool made from this process's pass log name.
void RemovePassLogs()
{
    const wxString folder = OwnTempDir();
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

const char kThumbnailExtension[] = ".jpg";

// The name of the PSP thumbnail beside a row's output.
wxString ThumbnailPath(const wxString& stem)
{
    return stem + kThumbnailExtension;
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

wxString GridText(const frmMain& w, int row, int column)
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

// The names that an output stem gives: the stem with the extension, and
// the PSP thumbnail beside it when there is one.
wxArrayString NamesOfStem(const wxString& stem, const wxString& extension, bool thumbnail)
{
    wxArrayString names;
    names.Add(stem + extension);
    if (thumbnail)
        names.Add(ThumbnailPath(stem));
    return names;
}

// Holds every one of the names, or none: false (and nothing held) when one
// of them has been taken since it was looked at. A name whose file cannot
// be made (a folder that cannot be written) is left to the step: its tool
// fails there and says why.
bool HoldAll(HeldNames& held, const wxArrayString& names)
{
    for (size_t k = 0; k < names.size(); ++k) {
        if (held.Take(names[k]) == HeldNames::Hold::TAKEN) {
            for (size_t j = 0; j < k; ++j)
                held.Release(names[j]);
            return false;
        }
    }
    return true;
}

// Whether the batch has the name for something else: a step of it writes
// there (an output, a thumbnail, the joined file), or it is one of the
// batch's inputs. Such a name is never given to a second file, whatever
// the overlap rule.
bool PlannedOrInput(const frmMain& w, const wxString& name, const wxArrayString& inputs)
{
    return SameAsAny(name, w.outputFiles) || SameAsAny(name, w.stepProducts) || SameAsAny(name, inputs);
}

// Whether the name is taken (whatever stands there: a file, a folder or a
// link, also one that points nowhere) or the batch has it for something
// else.
bool NameInUse(const frmMain& w, const wxString& name, const wxArrayString& inputs)
{
    return NameTaken(name) || PlannedOrInput(w, name, inputs);
}

// Counts an output stem up: base, then base + "[0]", base + "[1]" ...
// (countFirst: from base + "[0]" on). The first stem of whose names
// (NamesOfStem) clashes() finds none is chosen; with a holder its names
// are held at once, and one that was taken meanwhile is a clash like any
// other. Returns the chosen stem; empty when none is free.
wxString CountUp(const wxString& base, const wxString& extension, bool thumbnail, bool countFirst,
                 const std::function<bool(const wxString&)>& clashes, HeldNames* holder)
{
    for (int n = countFirst ? 0 : -1; n < INT_MAX; ++n) {
        const wxString stem = n < 0 ? base : base + wxString::Format("[%d]", n);
        const wxArrayString names = NamesOfStem(stem, extension, thumbnail);
        bool clash = false;
        for (const wxString& name : names)
            clash = clash || clashes(name);
        if (!clash && (!holder || HoldAll(*holder, names)))
            return stem;
    }
    return wxString();
}

// Counts an output stem up (see CountUp) past every name that is taken or
// that the batch has for something else, and holds the names of the stem
// chosen.
wxString CountUpAndHold(frmMain& w, const wxString& base, const wxString& extension, bool thumbnail, bool countFirst,
                        const wxArrayString& inputs)
{
    return CountUp(base, extension, thumbnail, countFirst,
                   [&](const wxString& name) { return NameInUse(w, name, inputs); }, &w.heldNames);
}

enum class Naming { NAMED, SKIPPED };

// Chooses the output stem of row r (see the overlap rules of FileNameParam).
// allInputs holds every input of the batch, so that no output ever
// replaces one of them. With a thumbnail the row writes a second file
// beside its output, whose name must be free as well.
Naming NameOutput(frmMain& w, int row, const wxString& inputPath, const wxString& outputFolder,
                  const wxString& rowFolder, const wxString& extension, const wxArrayString& allInputs,
                  bool thumbnail, wxString* stem)
{
    const wxString fileName = NameOfPath(inputPath);
    const int overlapRule = w.configParam->fileNameParam->GetOverlapRule();
    const wxString base = BaseName(w, fileName);
    if (w.outputBaseNames.size() <= static_cast<size_t>(row))
        w.outputBaseNames.Add(base);
    else
        w.outputBaseNames[row] = base;
    const wxString plain = (w.saveThisDirectoryRadio->GetValue() ? outputFolder : rowFolder) + base;
    const wxArrayString names = NamesOfStem(plain, extension, thumbnail);

    // The chosen name is held at once; one that was taken meanwhile is a
    // clash like any other.
    if (std::none_of(names.begin(), names.end(), [&](const wxString& name) { return NameInUse(w, name, allInputs); }) &&
        HoldAll(w.heldNames, names)) {
        *stem = plain;
        return Naming::NAMED;
    }
    if (overlapRule == 0) {
        FlashStatus(w, wxString::Format(_("%s is Already Converted."), FileNames::Readable(fileName)));
        // The file there is the row's converted file from before, which a
        // joined file takes as the row's part: a plain file (no link) with
        // something in it, and none of the batch's inputs.
        const FileStamp found = FileStamp::Of(names[0]);
        if (found.regular && found.size > 0 && !SameAsAny(names[0], allInputs)) {
            w.convertedBefore.SetCount(row + 1);
            w.convertedBefore[row] = names[0];
        }
        return Naming::SKIPPED;
    }
    if (overlapRule != 1) {
        if (SameFile(names[0], inputPath)) {
            FlashStatus(w, wxString::Format(_("%s is identical to input fila path."), FileNames::Readable(fileName)));
            return Naming::SKIPPED;
        }
        // Overwriting is for files from before this batch: a name planned
        // in this click, or an input of the batch, is never overwritten;
        // such a clash counts up as under rule 1.
        if (std::none_of(names.begin(), names.end(),
                         [&](const wxString& name) { return PlannedOrInput(w, name, allInputs); })) {
            // What is free of the names is held all the same.
            for (const wxString& name : names)
                w.heldNames.Take(name);
            *stem = plain;
            return Naming::NAMED;
        }
    }
    *stem = CountUpAndHold(w, plain, extension, thumbnail, true, allInputs);
    return stem->empty() ? Naming::SKIPPED : Naming::NAMED;
}

// The first name of NAME.ext, NAME[0].ext, NAME[1].ext ... that nothing
// stands at.
wxString FreeName(const wxString& path)
{
    const wxFileName fn(path);
    const wxString ext = fn.HasExt() ? "." + fn.GetExt() : wxString();
    const wxString stem = CountUp(AddSep(fn.GetPath()) + fn.GetName(), ext, false, false, NameTaken, nullptr);
    return stem.empty() ? path : stem + ext;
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
    // The tool reads this copy's information file, and makes its frames,
    // in this copy's own folder.
    cmd << CommandLine::Quote("-tmp=" + RemoveSep(OwnTempDir())) << " ";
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

// seek: the moment of the converted file the thumbnail shows, in seconds.
wxString PspThumbnailCommand(const wxString& outputFile, const wxString& thumbnail, const wxString& seek = "4")
{
    wxFileName full(outputFile);
    full.MakeAbsolute();
    return FFMpegZr() + " -y -ss " + seek + " -i " + CommandLine::QuotePath(full.GetFullPath()) +
           " -s 160x120 -f image2 -vframes 1 " + CommandLine::QuotePath(thumbnail);
}

// The command of a row's conversion step (named as in stepNames) from the
// profile's command with its placeholders.
wxString ConversionCommand(const wxString& built, const wxString& inputPath, const wxString& stem,
                           const wxString& stepName)
{
    // One pass, each value quoted for where it lands: a path holding a
    // placeholder text or quotes stays one unchanged argument.
    const wxString command = CommandLine::Fill(built, {{"$ARG[1]", CommandLine::PathArgument(inputPath)},
                                                       {"$ARG[2]", "0"},
                                                       {"$ARG[3]", CommandLine::PathArgument(stem)}});
    if (IsPassStep(stepName)) {
        const wxString pass = stepName == kFirstPass ? "1" : "2";
        return command + " -pass " + pass + " -passlogfile " + CommandLine::QuotePath(PassLogBase()) + " ";
    }
    return command;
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

// The files the joining step unites, in the order of the rows: each row's
// converted file once (both pass steps of a row name the same file), or
// the file that the skip rule found converted before; made: only those
// that are there, with something in them. A row whose conversion failed
// has none.
wxArrayString JoinParts(const frmMain& w, bool made = true)
{
    wxArrayString parts;
    const auto add = [&](const wxString& file) {
        if (!file.empty() && (!made || HasContent(file)) && !SameAsAny(file, parts))
            parts.Add(file);
    };
    size_t before = 0;  // the next row whose file from before comes in
    for (size_t k = 0; k < w.outputFiles.size() && k < w.stepRows.size(); ++k) {
        for (; before < w.convertedBefore.size() && static_cast<int>(before) < w.stepRows[k]; ++before)
            add(w.convertedBefore[before]);
        add(w.outputFiles[k]);
    }
    for (; before < w.convertedBefore.size(); ++before)
        add(w.convertedBefore[before]);
    return parts;
}

// made: the parts that are there (as the step starts), else the parts
// planned.
wxString JoinCommand(const frmMain& w, const wxString& joined, bool made)
{
    const wxArrayString parts = JoinParts(w, made);
    wxString cmd;
    if (w.joinWithMencoder) {
        cmd = MEncoder();
        for (const wxString& file : parts)
            cmd << " " << CommandLine::QuotePath(file);
        cmd << " -oac copy -ovc copy -o " << CommandLine::QuotePath(joined);
    } else {
        cmd = MP4Box() + " -tmp " + CommandLine::QuotePath(RemoveSep(OwnTempDir()));
        for (size_t k = 0; k < parts.size(); ++k)
            cmd << (k == 0 ? " -add " : " -cat ") << CommandLine::QuotePath(parts[k]);
        cmd << " -new " << CommandLine::QuotePath(joined);
    }
    return cmd;
}

// The first name of the joined file, NAME.ext, NAME[0].ext, NAME[1].ext
// ..., that the batch does not have for something else (one of its parts,
// say) and, where the overwrite rule does not hold, that nothing stands
// at; held at once then. Empty when there is none.
wxString FreeJoinedName(frmMain& w, const wxString& extension, bool overwrite)
{
    const wxString stem =
        overwrite ? CountUp(w.joinNameBase, extension, false, false,
                            [&](const wxString& name) { return PlannedOrInput(w, name, w.inputFiles); }, nullptr)
                  : CountUpAndHold(w, w.joinNameBase, extension, false, false, w.inputFiles);
    return stem.empty() ? wxString() : stem + extension;
}

// Says that the file is not made because its name is taken: now (as a
// notice, as for a skipped row, while planning), and again when the batch
// is over.
void SayNameTaken(frmMain& w, const wxString& text, bool flash)
{
    w.batchNotices.Add(text);
    if (flash)
        FlashStatus(w, text);
    else
        ShowStatus(w, text);
}

wxString NotMadeText(const wxString& path)
{
    return wxString::Format(_("%s is not made: the name is taken."), FileNames::Readable(NameOfPath(path)));
}

// Plans the joining step; false when no name was given. The joined file
// follows the overlap rule as the rows' outputs do, and it is never one of
// its own parts nor an input of the batch.
bool PlanJoinStep(frmMain& w, const wxString& outputFolder, const wxString& extension)
{
    // No row is converted, and none was before: no name is asked for a
    // file that would be made of nothing.
    if (JoinParts(w, false).empty()) {
        Prompts::Message(_("There is nothing to join: no file of the list is converted, and none was converted "
                           "before."),
                         _("Message"), wxOK | wxICON_EXCLAMATION);
        return true;
    }
    const wxString name = w.GetCombinedFileName(MissingParameters(w.workingProfile));
    if (name.empty())
        return false;

    wxString folder = outputFolder;
    if (!w.saveThisDirectoryRadio->GetValue()) {
        const int last = w.inputFileGrid->GetNumberRows() - 1;
        folder = PathCtrl::AddPathSeparator(GridText(w, last, kColumnFolder));
    }
    w.joinNameBase = folder + name;
    w.joinWithMencoder = w.selectedProfile->vtag.Lower() == "divx";

    const int rule = w.configParam->fileNameParam->GetOverlapRule();
    wxString joined = w.joinNameBase + extension;
    if (rule == 0) {
        // Skip: a taken name leaves the join out; the parts are made.
        if (NameInUse(w, joined, w.inputFiles) || w.heldNames.Take(joined) == HeldNames::Hold::TAKEN)
            joined.clear();
    } else {
        // Overwrite: a file from before gives way (what is free is held);
        // a part or an input counts up as under the counter rule.
        joined = FreeJoinedName(w, extension, rule != 1);
        if (rule != 1 && !joined.empty())
            w.heldNames.Take(joined);
    }
    if (joined.empty()) {
        SayNameTaken(w, NotMadeText(w.joinNameBase + extension), true);
        return true;
    }
    // Only the overwrite rule replaces a link standing at the name.
    AddStep(w, w.joinWithMencoder ? "mencoder" : "mp4box", JoinCommand(w, joined, false), joined, joined, -1,
            rule != 0 && rule != 1);
    return true;
}

bool IsConversionStep(const wxString& name)
{
    return name == "ffmpeg" || IsPassStep(name);
}

// The converted file of the row of the step, as the row's last conversion
// step before it names it.
wxString ConvertedFileBefore(const frmMain& w, int step)
{
    const int row = RowOfStep(w, step);
    for (int k = step - 1; k >= 0 && row >= 0; --k) {
        if (RowOfStep(w, k) == row && IsConversionStep(w.stepNames[k]))
            return w.outputFiles[k];
    }
    return wxString();
}

// The picture format of the sheets, as their extension.
wxString SheetFormat(const frmMain& w)
{
    return w.configParam->digestPhotoParam->GetDigestFormat() == "0" ? "jpg" : "bmp";
}

// The name a "Glim" step's sheet will most likely have: the tool names it
// after the row's converted file ("<name>_digest.jpg" beside it) and takes
// the first name that nothing stands at. Which name it took in the end,
// only the tool can say (another program may take a name meanwhile).
wxString DigestSheetPath(const frmMain& w, int step)
{
    const wxString converted = ConvertedFileBefore(w, step);
    if (converted.empty())
        return wxString();
    const wxFileName fn(converted);
    return FreeName(AddSep(fn.GetPath()) + fn.GetName() + "_digest." + SheetFormat(w));
}

// Whether the name is stem itself or stem with a counter ("stem[7]").
bool CountedName(const wxString& name, const wxString& stem)
{
    if (name == stem)
        return true;
    wxString rest;
    if (!name.StartsWith(stem + "[", &rest) || !rest.EndsWith("]", &rest) || rest.empty())
        return false;
    for (wxUniChar c : rest) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

wxString FolderOf(const wxFileName& fn)
{
    return fn.GetPath().empty() ? wxString(".") : fn.GetPath();
}

// The last line of a tool's standard output that names a plain file that
// is, by its name, one that the tool may make (named): empty when there is
// none.
wxString LastFileNamed(const std::string& said, const std::function<bool(const wxFileName&)>& named)
{
    size_t end = said.size();
    while (end > 0) {
        const size_t start = said.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        std::string line = said.substr(from, end - from);
        end = start == std::string::npos ? 0 : start;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const wxString path = FileNames::FromBytes(line);
        if (named(wxFileName(path)) && FileStamp::Of(path).regular)
            return path;
    }
    return wxString();
}

// The sheet that the tool of the "Glim" step says it made, in what it
// wrote to its standard output: the last line that names a file a sheet of
// the row may be (a plain file beside the row's converted file, named
// after it, "<name>_digest.<format>" or with a counter
// "<name>_digest[n].<format>"). Empty when it names none: no other file is
// ever taken for the step's.
wxString ReportedSheet(const frmMain& w, int step, const std::string& said)
{
    const wxString converted = ConvertedFileBefore(w, step);
    if (converted.empty())
        return wxString();
    const wxFileName video(converted);
    return LastFileNamed(said, [&](const wxFileName& sheet) {
        return sheet.GetExt() == SheetFormat(w) && CountedName(sheet.GetName(), video.GetName() + "_digest") &&
               SameFile(FolderOf(sheet), FolderOf(video));
    });
}

// A "Glim" step has ended: the sheet its tool says it made, when it ran,
// is its product, and the batch's own (the tool makes its sheet anew,
// under a name that nothing stood at).
void NoteSheet(frmMain& w, int step, bool ran)
{
    const wxString sheet = ran ? ReportedSheet(w, step, w.converter->GetEndOutput()) : wxString();
    w.stepProducts[step] = sheet;
    w.productIsNew[step] = !sheet.empty();
    w.productOwn = FileStamp::Of(sheet);
}

// The file that the MP4 joiner of the step says it writes the joined file
// into, beside the joined file, before it renames it over that: the last
// line of its standard output that names a plain file in the joined file's
// folder under the joiner's private name for it,
// ".mp4box-<process>-<six characters><the joined file's extension>". Empty
// when it names none.
wxString JoinersFile(const frmMain& w, int step, const std::string& said)
{
    const wxFileName joined(w.stepProducts[step]);
    const wxString extension = joined.HasExt() ? "." + joined.GetExt() : wxString();
    return LastFileNamed(said, [&](const wxFileName& file) {
        wxString rest;
        if (!file.GetFullName().StartsWith(".mp4box-", &rest) || !rest.EndsWith(extension, &rest))
            return false;
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == wxString::npos || rest.length() != dash + 7)
            return false;
        for (size_t k = 0; k < dash; ++k) {
            if (rest[k] < '0' || rest[k] > '9')
                return false;
        }
        return SameFile(FolderOf(file), FolderOf(joined));
    });
}

// What the tool of the step at currentStep has said on its standard output
// so far: the file it says it has made under a name it chose itself (the
// sheet tool's sheet, the MP4 joiner's file before it is joined) is
// unfinished from then on, and named so in the copy's record: a copy that
// ends abruptly leaves nothing of it that looks finished, and the next
// start removes it. A sheet is the step's product from then on.
void NoteToolsFile(frmMain& w, const std::string& said)
{
    const int step = w.currentStep;
    const wxString name = w.stepNames[step];
    const wxString file = name == "Glim" ? ReportedSheet(w, step, said) : JoinersFile(w, step, said);
    if (file.empty())
        return;
    for (const auto& [noted, stamp] : w.toolsFiles) {
        if (noted == file)
            return;
    }
    // What stands at the name now is what the tool made: it made it
    // exclusively, and has just said so.
    const FileStamp made = FileStamp::Of(file);
    if (!made.regular)
        return;
    Leftovers::Unfinished(FileNames::ToBytes(file), made.device, made.inode);
    w.toolsFiles.emplace_back(file, made);
    if (name == "Glim") {
        w.stepProducts[step] = file;
        w.productIsNew[step] = 1;
        w.productOwn = made;
    }
}

// The step whose tool made the files of toolsFiles is over (finished: its
// file is whole, as the sheet of a "Glim" step that succeeded is): each is
// let go that is finished or gone (the joiner renamed its file over the
// joined one, or the file of a step that failed was removed). One that
// still stands after a step that failed, or was cut short, stays named as
// unfinished: should the copy end before it is gone, the next start
// removes it.
void LetGoOfToolsFiles(frmMain& w, bool finished)
{
    for (const auto& [file, stamp] : w.toolsFiles) {
        const FileStamp now = FileStamp::Of(file);
        const bool there = now.present && now.device == stamp.device && now.inode == stamp.inode;
        if (finished || !there)
            Leftovers::Finished(FileNames::ToBytes(file));
    }
    w.toolsFiles.clear();
}

// Whether the step must leave a file with something in it: its product,
// or for a "Glim" step the sheet its tool made.
bool LeavesFile(const frmMain& w, int step)
{
    return !w.stepProducts[step].empty() || w.stepNames[step] == "Glim";
}

// Under the counter rule, for a row whose output name was taken before
// its step started: the next free output stem of the row (its output and
// thumbnail names held at once), for which the row's steps from this one
// on are planned anew. False when no name is free.
bool RenameRow(frmMain& w, int step)
{
    const int row = RowOfStep(w, step);
    if (row < 0 || static_cast<size_t>(row) >= w.rowNameBases.size() || w.rowNameBases[row].empty())
        return false;
    int psp = -1;
    for (size_t k = step; k < w.stepRows.size(); ++k) {
        if (w.stepRows[k] == row && w.stepNames[k] == "psp")
            psp = static_cast<int>(k);
    }
    const wxString stem = CountUpAndHold(w, w.rowNameBases[row], w.outputExtension, psp >= 0, true, w.inputFiles);
    if (stem.empty())
        return false;
    const wxString output = stem + w.outputExtension;
    const wxString thumb = psp >= 0 ? ThumbnailPath(stem) : wxString();
    if (psp >= 0)
        w.heldNames.Release(w.stepProducts[psp]);
    for (size_t k = 0; k < w.stepRows.size(); ++k) {
        if (w.stepRows[k] != row)
            continue;
        const wxString& name = w.stepNames[k];
        if (IsConversionStep(name)) {
            w.outputFiles[k] = output;
            if (k >= static_cast<size_t>(step)) {
                w.stepProducts[k] = output;
                w.commandLines[k] = ConversionCommand(w.rowCommands[row], w.inputFiles[row], stem, name);
            }
        } else if (static_cast<int>(k) == psp) {
            w.stepProducts[k] = thumb;
            w.commandLines[k] = PspThumbnailCommand(output, thumb);
        }
    }
    return true;
}

// Under the counter rule, for a PSP thumbnail whose name was taken before
// its step started: the next free name beside it, held at once.
bool RenameThumbnail(frmMain& w, int step)
{
    const wxFileName old(w.stepProducts[step]);
    const wxString stem =
        CountUpAndHold(w, AddSep(old.GetPath()) + old.GetName(), kThumbnailExtension, false, true, w.inputFiles);
    if (stem.empty())
        return false;
    const wxString thumb = ThumbnailPath(stem);
    w.stepProducts[step] = thumb;
    w.commandLines[step] = PspThumbnailCommand(ConvertedFileBefore(w, step), thumb);
    return true;
}

// Under the counter rule, for the joined file whose name was taken before
// its step started.
bool RenameJoined(frmMain& w, int step)
{
    const wxString joined = FreeJoinedName(w, w.outputExtension, false);
    if (joined.empty())
        return false;
    w.outputFiles[step] = joined;
    w.stepProducts[step] = joined;
    return true;
}

// A file that the skip rule found at a row's output name is the row's
// converted file when the media probe finds a picture or sound in it: a
// file of another kind, which another program put there, is no part of the
// joined file. (A probe that cannot be started judges nothing.)
void KeepFoundMedia(frmMain& w)
{
    for (size_t row = 0; row < w.convertedBefore.size(); ++row) {
        const wxString found = w.convertedBefore[row];
        if (found.empty() || !HasContent(found))
            continue;
        wxString duration, video, audio, cannotStart;
        w.GetFFMpegInfo(found, &duration, &video, &audio, &cannotStart);
        if (cannotStart.empty() && video == frmMain::kProbeNone && audio == frmMain::kProbeNone)
            w.convertedBefore[row].clear();
    }
}

enum class StepStart { RUN, CANNOT_RUN, SKIP };

// A name that this batch holds and that another program has taken since
// (it replaced the held file, wrote into it or put a link there) is dealt
// with by the overlap rule when its step starts: under the skip rule the
// step does not run, under the counter rule it takes the next free name,
// and under the overwrite rule it writes over what stands there. A held
// file that was only taken away is held again.
StepStart ClaimHeldName(frmMain& w)
{
    const int step = w.currentStep;
    const wxString product = w.stepProducts[step];
    if (!w.heldNames.Holds(product) || w.heldNames.StillOurs(product))
        return StepStart::RUN;
    w.heldNames.Forget(product);
    if (!NameTaken(product) && w.heldNames.Take(product) != HeldNames::Hold::TAKEN)
        return StepStart::RUN;
    const int rule = w.configParam->fileNameParam->GetOverlapRule();
    if (rule == 0)
        return StepStart::SKIP;
    if (rule == 1) {
        const wxString& name = w.stepNames[step];
        const bool renamed = IsJoinStep(name) ? RenameJoined(w, step)
                             : name == "psp"  ? RenameThumbnail(w, step)
                                              : RenameRow(w, step);
        return renamed ? StepStart::RUN : StepStart::SKIP;
    }
    return StepStart::RUN;
}

// Takes note of what the step at currentStep is about to write, and
// whether that is the batch's own: the batch holds the name and nothing
// else has been put there, or no file had the name before the batch began
// writing it (for a second pass, its first pass made it). Only such a file
// is ever removed again, and only while it is still the file that stood
// there when the step began (the tools write into it); a file from before
// is removed only once the step's tool has written into it (it is the
// batch's then, see HoldWrittenFileFromBefore). A link at the name, or a
// file from before that has other names too, gives the name up where the
// overlap rule says so; CANNOT_RUN when one stands there that the step
// must not write through.
StepStart BeginStep(frmMain& w)
{
    const int step = w.currentStep;
    w.stepProducts.SetCount(w.stepNames.size());
    w.productIsNew.SetCount(w.stepNames.size(), 0);
    w.stepReplacesLink.SetCount(w.stepNames.size(), 0);
    if (ClaimHeldName(w) == StepStart::SKIP)
        return StepStart::SKIP;
    // The parts as they are now (a row may have taken another name).
    if (IsJoinStep(w.stepNames[step])) {
        KeepFoundMedia(w);
        w.commandLines[step] = JoinCommand(w, w.stepProducts[step], true);
    }
    const wxString product = w.stepProducts[step];
    // A file from before that has other names too is never written into
    // (ffmpeg's -y writes into the file that stands there): its name is
    // taken away from it, as from a link, and held anew.
    const bool ours = w.heldNames.StillOurs(product);
    const bool mayRun = (ours || !TakenNames::NeverWrittenInto(product)) ||
                        (w.stepReplacesLink[step] && w.replacedNames.TakeAway(product));
    const int row = RowOfStep(w, step);
    bool own = mayRun && !product.empty() && ours;
    // A free name is held from now on, so that the file the step writes
    // there is known by the file it is.
    if (mayRun && !product.empty() && !own && !NameTaken(product))
        own = w.heldNames.Take(product) != HeldNames::Hold::TAKEN;
    for (int k = step - 1; k >= 0 && !own && row >= 0 && !product.empty(); --k) {
        if (RowOfStep(w, k) == row && w.stepProducts[k] == product && w.productIsNew[k])
            own = true;
    }
    w.productIsNew[step] = own;
    w.productOwn = own ? FileStamp::Of(product) : FileStamp();
    // A file from before: what the tool does to it is seen against this.
    w.productBefore = own ? FileStamp() : FileStamp::Of(product);
    return mayRun ? StepStart::RUN : StepStart::CANNOT_RUN;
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

// Once the step's tool has begun to write its product, a file from before
// (the overwrite rule lets it write into a file of one name), that file is
// the batch's own: its name is held, and the file unfinished, until the
// step is over (see HeldNames::Adopt), so that a copy killed meanwhile
// leaves a file that the next start removes. An input never is.
void HoldWrittenFileFromBefore(frmMain& w)
{
    const int step = w.currentStep;
    if (step < 0 || !w.productBefore.present || static_cast<size_t>(step) >= w.stepProducts.size())
        return;
    const wxString product = w.stepProducts[step];
    if (!product.empty() && !SameAsAny(product, w.inputFiles))
        w.heldNames.Adopt(product, w.productBefore);
}

// Whether the step's product is a file from before that the step left as
// it was.
bool UnchangedFileFromBefore(const frmMain& w, int step)
{
    if (step != w.currentStep || !w.productBefore.present || static_cast<size_t>(step) >= w.stepProducts.size())
        return false;
    return FileStamp::Of(w.stepProducts[step]) == w.productBefore;
}

// Whether what stands at the step's product is still the batch's own file
// that stood there when the step began (the same file, whatever the tool
// wrote into it): another program may have put its own file there
// meanwhile.
bool StillOwnFile(const frmMain& w, int step)
{
    if (step != w.currentStep || !w.productIsNew[step] || !w.productOwn.present)
        return false;
    const FileStamp now = FileStamp::Of(w.stepProducts[step]);
    return now.present && now.device == w.productOwn.device && now.inode == w.productOwn.inode;
}

// Removes what a failed or stopped step wrote: its file, when that is
// still the batch's own or a file from before that the tool changed, and
// never an input; and the pass logs of a pass step. A link (or a file with
// other names) whose name the batch took for the file gets it back.
void DiscardStepOutput(frmMain& w, int step)
{
    if (step < 0 || static_cast<size_t>(step) >= w.stepNames.size())
        return;
    w.stepProducts.SetCount(w.stepNames.size());
    w.productIsNew.SetCount(w.stepNames.size(), 0);
    const wxString product = w.stepProducts[step];
    const bool tools = StillOwnFile(w, step) || ChangedFileFromBefore(w, step);
    if (!product.empty() && tools && NameTaken(product) && !SameAsAny(product, w.inputFiles)) {
        wxLogNull quiet;
        wxRemoveFile(product);
    }
    if (!product.empty())
        w.replacedNames.GiveBack(product);
    w.heldNames.Forget(product);
    if (IsPassStep(w.stepNames[step]))
        RemovePassLogs();
}

// The bytes the name of the file in a path takes beyond what its folder
// can hold in one name; 0 when it fits.
size_t NameExcess(const wxString& path, long* limit)
{
    const wxFileName fn(path);
    *limit = pathconf(FileNames::ToBytes(FolderOf(fn)).c_str(), _PC_NAME_MAX);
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
// parts share one rate. A part whose rate cannot be read is not joined on
// trust either.
wxString MixedFrameRates(frmMain& w)
{
    wxString firstPart;
    double firstRate = 0;
    wxString refusal;
    for (const wxString& part : JoinParts(w)) {
        if (!HasContent(part))
            continue;
        wxString duration, video, audio, probeCannotStart;
        w.GetFFMpegInfo(part, &duration, &video, &audio, &probeCannotStart);
        const double rate = FrameRateOf(video);
        if (rate <= 0) {
            wxString why = probeCannotStart;
            if (why.empty())
                why = video.empty() || video == frmMain::kProbeNone ? _("the media probe finds no picture in it")
                                    : _("the media probe finds no frame rate for its picture");
            refusal = wxString::Format(_("the frame rate of %s cannot be read (%s), and an AVI file holds one frame "
                                         "rate: the parts are not joined without knowing that they share one"),
                                       FileNames::Readable(NameOfPath(part)), why);
            break;
        }
        if (firstRate <= 0) {
            firstPart = part;
            firstRate = rate;
        } else if (std::fabs(rate - firstRate) > 0.001 * firstRate) {
            refusal = wxString::Format(_("%s runs at %s fps and %s at %s fps, and an AVI file holds one frame rate: "
                                         "they cannot be joined without converting them again"),
                                       FileNames::Readable(NameOfPath(firstPart)), FormatDoubleC(firstRate),
                                       FileNames::Readable(NameOfPath(part)), FormatDoubleC(rate));
            break;
        }
    }
    return refusal;
}

// The seconds of a length as the media probe gives it ("00:01:02.50");
// -1 when it gives none.
double ProbeSeconds(const wxString& duration)
{
    const wxArrayString parts = wxSplit(wxString(duration).Trim().Trim(false), ':', '\0');
    if (parts.size() != 3 || !parts[0].IsNumber() || !parts[1].IsNumber())
        return -1;
    const double seconds = ParseDoubleC(parts[2]);
    return seconds >= 0 ? ParseLong(parts[0]) * 3600.0 + ParseLong(parts[1]) * 60.0 + seconds : -1;
}

// Whether the file has a picture from the moment on (seconds, as a
// command takes them): the tool of the media probe seeks there and decodes
// the first picture it finds, which its last progress record counts
// ("frame=    1"). False also when the tool cannot tell.
bool PictureFrom(const wxString& file, const wxString& seconds)
{
    wxString out, err;
    const wxString command = ffmpegwt_cmd(FFMpegZr() + " -nostdin -ss " + seconds + " -i " +
                                          CommandLine::QuotePath(file) + " -map 0:V:0 -vframes 1 -f null -");
    if (SyncExecute(command, &out, &err, true) != 0)
        return false;
    const size_t record = err.rfind("frame=");
    if (record == wxString::npos)
        return false;
    const wxString count = err.Mid(record + 6).Trim(false).BeforeFirst(' ');
    return !count.empty() && count.IsNumber() && ParseLong(count) > 0;
}

// The PSP thumbnail of the step at currentStep shows the converted file 4 s
// in; a file that is not longer than that shows its middle instead. The
// probe's length counts the sound, which may go on a little past the last
// picture: a file whose 4 s lie in its last half second counts as too
// short. Where the sound goes on longer than that, the length is the
// picture's, up to its last picture (the moment the preview finds for its
// reason too): the thumbnail's moment then lies within the picture. A file
// whose length cannot be read keeps the 4 s.
//
// The search for the last picture reads the whole video stream, which for
// a large file takes long. It is made only where its answer can move the
// moment: in a file shorter than 4.5 s, and in one that has no picture from
// 4.5 s on. A file whose picture goes on past that keeps the 4 s whatever
// its last picture.
void FitThumbnailToTheClip(frmMain& w)
{
    const int step = w.currentStep;
    const wxString converted = ConvertedFileBefore(w, step);
    wxString duration, video, audio, cannotStart;
    w.GetFFMpegInfo(converted, &duration, &video, &audio, &cannotStart);
    const double length = ProbeSeconds(duration);
    double fitted = length;
    if (length > 0 && (length < 4.5 || !PictureFrom(converted, "4.5"))) {
        const int64_t lastPicture = framePreview::LastPictureOf(converted);
        if (lastPicture >= 0 && lastPicture / 1000.0 < length - 0.5)
            fitted = lastPicture / 1000.0;
    }
    if (length > 0 && fitted < 4.5)
        w.commandLines[step] = PspThumbnailCommand(converted, w.stepProducts[step], FormatDoubleC(fitted / 2, 2));
}

// Why a conversion that makes a file of sound alone failed when its clip
// has no sound, as the row's media probe found it; empty for another
// profile, or when the probe found sound or could not read the clip.
wxString NoSoundReason(const frmMain& w)
{
    const int step = w.currentStep;
    const int row = RowOfStep(w, step);
    if (!w.workingProfile->vn || !IsConversionStep(w.stepNames[step]) || row < 0)
        return wxString();
    const bool read = GridText(w, row, kColumnLength) != frmMain::kProbeNone ||
                      GridText(w, row, kColumnVideo) != frmMain::kProbeNone;
    if (!read || GridText(w, row, kColumnAudio) != frmMain::kProbeNone)
        return wxString();
    return _("the clip has no sound, and the profile makes a file of its sound alone");
}

// Why the step at currentStep cannot be made right, found before its tool
// runs; empty when nothing stands in its way.
wxString StepRefusal(frmMain& w)
{
    const int step = w.currentStep;
    const wxString name = w.stepNames[step];
    const wxString product = name == "Glim" ? DigestSheetPath(w, step) : w.stepProducts[step];
    long limit = 0;
    const size_t excess = product.empty() ? 0 : NameExcess(product, &limit);
    if (excess > 0) {
        return wxString::Format(_("the name of the file it writes is %lu bytes long, %lu more than the %ld its "
                                  "folder can take"),
                                static_cast<unsigned long>(limit + excess), static_cast<unsigned long>(excess), limit);
    }
    // The rows whose conversion failed have no part, nor does a file that
    // is gone.
    if (IsJoinStep(name) && JoinParts(w).empty())
        return _("there is nothing to join: none of the files to join was made");
    if (name == "mencoder")
        return MixedFrameRates(w);
    // The MP4 joiner hands the parts to ffmpeg in a list, one to a line: a
    // name holding a line break cannot reach it.
    if (name == "mp4box") {
        for (const wxString& part : JoinParts(w)) {
            if (part.find_first_of("\r\n") != wxString::npos)
                return wxString::Format(_("a line break in the name %s cannot be passed to the joiner"),
                                        FileNames::Readable(part));
        }
    }
    return wxString();
}

// Starts the step at currentStep with its planned command, in the form
// handed to the converter; writeHistory: that command goes into the
// history file. A step that must not run (see stepRefusal) ends as one
// whose tool could not be started, with the same events; a step whose name
// was taken under the skip rule ends without starting, and its completion
// says so.
void StartStep(frmMain& w, bool writeHistory = false)
{
    w.stepKilled = false;
    w.stepSkipped = false;
    const StepStart start = BeginStep(w);
    w.stepRefusal.clear();
    if (start == StepStart::CANNOT_RUN) {
        const wxString product = w.stepProducts[w.currentStep];
        w.stepRefusal =
            FileStamp::Of(product).link
                ? wxString::Format(_("a link stands at %s, and the step does not write through it"),
                                   FileNames::Readable(NameOfPath(product)))
                : wxString::Format(_("the file at %s has other names too, and the step does not write into it"),
                                   FileNames::Readable(NameOfPath(product)));
    } else if (start == StepStart::RUN) {
        w.stepRefusal = StepRefusal(w);
        if (w.stepNames[w.currentStep] == "psp")
            FitThumbnailToTheClip(w);
    }
    wxString command = w.commandLines[w.currentStep];
    if (AlterMethod(w))
        command = ffmpegwt_cmd(command);
    if (writeHistory) {
        wxArrayString history;
        history.Add(command);
        WriteLines(TempDir() + kHistoryFileName, history);
    }
    if (start == StepStart::SKIP) {
        w.stepSkipped = true;
        w.converter->postEvent(ID_FFMPEG_CONVERT_COMPLETE, "Not Used", w.currentStep, 0);
        w.converter->postEvent(ID_FFMPEG_CONVERT_EXIT, ProcLauncherBase::MESSAGE_DEFAULT, 0L);
        return;
    }
    // Stop (or a close) may come while the parts of a join are looked at:
    // the step is then over before it began.
    if (!w.stepRefusal.empty() || w.stopRequested || w.IsClosePending()) {
        const wxString tool = FFmpegConverter::GetCommandNameFromPath(command);
        w.converter->postEvent(ID_FFMPEG_CONVERT_START, tool, ProcLauncherBase::MESSAGE_DEFAULT);
        w.converter->postEvent(ID_FFMPEG_CONVERT_COMPLETE, "Not Used", w.currentStep, EXIT_STATUS_LAUNCH_FAILED);
        w.converter->postEvent(ID_FFMPEG_CONVERT_EXIT, ProcLauncherBase::MESSAGE_DEFAULT, EXIT_STATUS_LAUNCH_FAILED);
        return;
    }
    ConvertParam param;
    param.command = command;
    param.index = w.currentStep;
    // These tools say which file they make, as they make it; mencoder's
    // join says how far it has come as it writes into a file from before.
    const wxString& name = w.stepNames[w.currentStep];
    param.watchOutput = name == "Glim" || name == "mp4box" || (name == "mencoder" && w.productBefore.present);
    w.converter->Execute(&param);
}

// The step at currentStep did not run, its name taken under the skip rule:
// it is said, and the rest of its row (a row's output skips the row; a
// thumbnail or the joined file only itself) does not run either. Returns
// the step to go on with.
size_t SkipTakenStep(frmMain& w)
{
    const size_t step = w.currentStep;
    const wxString name = w.stepNames[step];
    const int row = RowOfStep(w, static_cast<int>(step));
    const wxString product = w.stepProducts[step];
    size_t next = step + 1;
    if (IsConversionStep(name)) {
        while (row >= 0 && next < w.stepRows.size() && w.stepRows[next] == row)
            ++next;
        // Nothing of the row is made: the joined file leaves it out.
        for (size_t k = 0; k < next; ++k) {
            if (RowOfStep(w, static_cast<int>(k)) != row)
                continue;
            if (k > step)
                w.heldNames.Release(w.stepProducts[k]);
            if (IsConversionStep(w.stepNames[k]))
                w.outputFiles[k] = wxString();
        }
        if (IsPassStep(name))
            RemovePassLogs();
        SetStatusCell(w, row, wxString());
        SayNameTaken(w,
                     wxString::Format(_("%s is Already Converted."),
                                      FileNames::Readable(GridText(w, row, kColumnFileName))),
                     false);
    } else {
        SayNameTaken(w, NotMadeText(product), false);
    }
    w.stepProducts[step] = wxString();
    return next;
}

// Why the step at currentStep, whose tool ended well, did not write its
// file whole: ffmpeg says so in a line and still ends with 0, and mencoder
// (the joiner of DivX files) says nothing and leaves its file cut short.
// Empty when it did, or when that cannot be told.
wxString UnwrittenReason(const frmMain& w)
{
    const int step = w.currentStep;
    const wxString name = w.stepNames[step];
    const wxString product = w.stepProducts[step];
    const wxString said = w.converter->GetEndText();
    wxString failure;
    if (name == "mencoder") {
        if (WrittenWhole::MencoderCutShort(w.commandLines[step], product, said))
            failure = _("the joiner could not write the joined file whole");
    } else if (IsConversionStep(name) || name == "psp") {
        failure = WrittenWhole::FfmpegWriteFailure(said);
    }
    if (failure.empty())
        return failure;
    return WrittenWhole::NoRoomLeft(product) ? _("the disk is full") : failure;
}

// Whether the step at currentStep, which has ended with the exit status,
// failed, and why, for the status bar: why it was not started, what its
// tool said, or what it left; empty when it succeeded. Every step must
// leave its file behind, with something in it (emptyOutput: its file is
// there, empty); a file from before that the tool left as it was is no
// output of this step, whatever the tool says.
wxString FailureReason(const frmMain& w, long exitStatus, bool emptyOutput)
{
    if (exitStatus != 0) {
        if (!w.stepRefusal.empty())
            return w.stepRefusal;
        // Of a clip without sound the tool can only say that its file
        // would hold nothing: the row's probe says why.
        const wxString noSound = exitStatus != EXIT_STATUS_LAUNCH_FAILED ? NoSoundReason(w) : wxString();
        if (!noSound.empty())
            return noSound;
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
    // A thumbnail's tool that ends well without its picture found none from
    // its moment on: the clip's picture ends before it (its sound may go on
    // longer, and so the length it was fitted to).
    if (LeavesFile(w, step) && !HasContent(product))
        return exitStatus == 0 && w.stepNames[step] == "psp" ? _("the clip's picture is too short for its thumbnail")
                                                              : _("the tool wrote no file");
    if (exitStatus == 0 && !product.empty()) {
        const wxString unwritten = UnwrittenReason(w);
        if (!unwritten.empty())
            return unwritten;
    }
    if (exitStatus != 0)
        return wxString::Format(_("the tool ended with exit code %ld"), exitStatus);
    return wxString();
}

// The batch is over; the exit event that follows names its failures and
// what it did not make because a name was taken. The names of the steps
// that did not run are free again.
void EndBatch(frmMain& w)
{
    w.batchRunning = false;
    w.heldNames.ReleaseAll();
    if (!w.failedSteps.empty()) {
        wxString list;
        for (const wxString& step : w.failedSteps)
            list << (list.empty() ? "" : "; ") << step;
        w.stepEndText = wxString::Format(_("Failed: %s"), list);
    }
    for (const wxString& notice : w.batchNotices)
        w.stepEndText << (w.stepEndText.empty() ? "" : " ") << notice;
}

// A step has written its file: a later step that writes it again (a
// second pass) still holds the name, as the file is now, and a link or a
// file with other names that the name was taken away from can still get it
// back should that step fail; otherwise (and when the batch was stopped:
// what the step made stays, as ever) the name is held no longer, the file
// is the step's output, and what the name was taken away from is forgotten.
void KeepHeldName(frmMain& w, int step)
{
    const wxString product = w.stepProducts[step];
    for (size_t k = step + 1; k < w.stepProducts.size() && !w.stopRequested; ++k) {
        if (w.stepProducts[k] == product) {
            w.heldNames.Update(product);
            return;
        }
    }
    w.heldNames.Forget(product);
    w.replacedNames.Forget(product);
}

// The names of the steps from..to (not included) are taken away again:
// those steps do not run.
void ReleaseNames(frmMain& w, size_t from, size_t to)
{
    for (size_t k = from; k < to && k < w.stepProducts.size(); ++k)
        w.heldNames.Release(w.stepProducts[k]);
}

// Goes on with the batch at the step next: prepares it and starts it, or
// ends the batch after its last step. The steps passed over do not run.
void StartFrom(frmMain& w, size_t next)
{
    ReleaseNames(w, w.currentStep + 1, next);
    // The sheet tool reads the row's names from the information file, one
    // to a line: a name holding a line break cannot reach it, and the
    // row's sheet is not made.
    for (;;) {
        w.currentStep = static_cast<int>(next);
        if (next >= w.commandLines.size()) {
            EndBatch(w);
            return;
        }
        if (w.stepNames[next] != "Glim" || w.WriteInfoFile())
            break;
        const int sheetRow = RowOfStep(w, w.currentStep);
        SetStatusCell(w, sheetRow, _("Failed"));
        const wxString text =
            wxString::Format(_("%s (%s: a line break in a name cannot be passed to the sheet tool)"),
                             w.stepNames[next], FileNames::Readable(GridText(w, sheetRow, kColumnFileName)));
        w.failedSteps.Add(text);
        w.stepEndText = text;
        ShowStatus(w, text);
        const size_t sheet = next;
        ++next;
        while (next < w.stepRows.size() && w.stepRows[next] == sheetRow)
            ++next;
        ReleaseNames(w, sheet, next);
    }

    const wxString nextName = w.stepNames[w.currentStep];
    if (nextName == "ffmpeg") {
        w.WriteInfoFile();
        SetStatusCell(w, RowOfStep(w, w.currentStep), _("convert"));
        bool closing = false;
        {
            // Events are handled here: the window must outlive them.
            const SynchronousWait pause;
            wxYieldIfNeeded();
            closing = w.IsClosePending();
        }
        wxMilliSleep(1000);
        // Stop (or a close) may have come while the window was handling
        // events: nothing more starts.
        if (w.stopRequested || closing) {
            SetStatusCell(w, RowOfStep(w, w.currentStep), wxString());
            EndBatch(w);
            return;
        }
    } else if (nextName == "psp") {
        w.WriteInfoFile();
    }
    StartStep(w);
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

void frmMain::RemoveLeftovers()
{
    const int removed = Leftovers::RemoveLeftByEndedCopies();
    if (removed == 0)
        return;
    const wxString text =
        wxString::Format(_("Removed the unfinished files that a run which ended abruptly had left behind: %d."), removed);
    ShowStatus(*this, text);
    // Said again when the batch being planned is over (the next plan
    // begins with no notices).
    batchNotices.Add(text);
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
    WriteLines(OwnTempDir() + kInfoFileName, lines);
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
    replacedNames.Clear();
    stepRows.Clear();
    inputFiles.Clear();
    outputBaseNames.Clear();
    failedSteps.Clear();
    stepEndText.clear();
    heldNames.ReleaseAll();
    rowCommands.Clear();
    rowNameBases.Clear();
    convertedBefore.Clear();
    batchNotices.Clear();
    stepSkipped = false;
    currentStep = 0;
    // An empty file that held a name for a copy that ended abruptly, or
    // the partial file its tool was writing, is no converted file: it goes
    // before any name is chosen.
    RemoveLeftovers();

    const wxString outputFolder = PathCtrl::AddPathSeparator(outputDirectoryText->GetValue());
    const wxString extension = "." + workingProfile->ext;
    outputExtension = extension;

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
        // The tool always writes over what stands at its output: the batch
        // has held the name, or the overwrite rule lets it replace a file.
        // (It could not ask: nobody answers it.)
        const bool overwrites = workingProfile->y;
        workingProfile->y = true;
        const wxString built = workingProfile->GetTranscodeCommand(false, sharpImageCheck->GetValue(), AlterMethod(*this));
        workingProfile->y = overwrites;
        if (built.empty()) {
            heldNames.ReleaseAll();
            Prompts::Message(_("Profile Error!"), _("ERROR"), wxOK | wxICON_ERROR);
            return;
        }
        rowCommands.SetCount(r + 1);
        rowNameBases.SetCount(r + 1);
        rowCommands[r] = built;
        rowNameBases[r] = (saveThisDirectoryRadio->GetValue() ? outputFolder : rowFolder) + outputBaseNames[r];
        const wxString outputFile = stem + extension;

        // Only the overwrite rule names a row's output where a link stands;
        // its steps then replace the link.
        const int overlapRule = configParam->fileNameParam->GetOverlapRule();
        const bool replaces = overlapRule != 0 && overlapRule != 1;
        for (const wxString& step : workingProfile->pass2 ? std::vector<wxString>{kFirstPass, kSecondPass}
                                                         : std::vector<wxString>{"ffmpeg"})
            AddStep(*this, step, ConversionCommand(built, inputPath, stem, step), outputFile, outputFile, r, replaces);
        // The sheet tool never takes a name that something stands at.
        if (digestPhotoCheck->GetValue())
            AddStep(*this, "Glim", DigestPhotoCommand(configParam->digestPhotoParam), wxString(), wxString(), r,
                    false);
        if (thumbnail)
            AddStep(*this, "psp", PspThumbnailCommand(outputFile, ThumbnailPath(stem)), wxString(),
                    ThumbnailPath(stem), r, replaces);
    }

    if (combinedVideoCheck->GetValue() && !PlanJoinStep(*this, outputFolder, extension)) {
        heldNames.ReleaseAll();
        return;
    }

    stopRequested = false;
    if (commandLines.empty())
        return;

    const int row = RowOfStep(*this, 0);
    if (row >= 0) {
        SetStatusCell(*this, row, _("convert"));
        WriteInfoFile();
    }
    batchRunning = true;
    StartStep(*this, true);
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
    LetGoOfToolsFiles(*this, false);
    heldNames.ReleaseAll();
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
    HoldWrittenFileFromBefore(*this);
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
    // A step whose name was taken under the skip rule did not run.
    if (stepSkipped) {
        stepSkipped = false;
        const size_t next = SkipTakenStep(*this);
        if (stopRequested)
            EndBatch(*this);
        else
            StartFrom(*this, next);
        return;
    }
    const long exitStatus = event.GetExtraLong();
    const wxString name = stepNames[currentStep];
    const wxString output = outputFiles[currentStep];
    stepProducts.SetCount(stepNames.size());
    productIsNew.SetCount(stepNames.size(), 0);
    if (name == "Glim")
        NoteSheet(*this, currentStep, exitStatus != EXIT_STATUS_LAUNCH_FAILED);
    const wxString product = stepProducts[currentStep];
    const int row = RowOfStep(*this, currentStep);
    const bool killed = stopRequested && stepKilled;
    stepKilled = false;

    SetTitle(_("frmMain"));

    // What the tool wrote over a file from before since the last tick is
    // the batch's own, and unfinished, until the step's end is judged.
    HoldWrittenFileFromBefore(*this);
    // An empty file is no output. (The empty file that held the name, left
    // as it was, is none.)
    const bool emptyOutput = !product.empty() && FileExistsOnDisk(product) && !HasContent(product) &&
                             !heldNames.StillOurs(product);
    // Judged before the step's leftovers are taken back.
    const wxString reason = FailureReason(*this, exitStatus, emptyOutput);
    const bool failed = !reason.empty();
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
    if (!failed && !killed)
        KeepHeldName(*this, currentStep);
    LetGoOfToolsFiles(*this, name == "Glim" && !failed && !killed);
    productBefore = FileStamp();
    productOwn = FileStamp();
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
        // A row whose conversion failed has no part in the joined file.
        for (size_t k = 0; IsConversionStep(name) && row >= 0 && k < stepRows.size(); ++k) {
            if (stepRows[k] == row && IsConversionStep(stepNames[k]))
                outputFiles[k] = wxString();
        }
        const wxString text = wxString::Format(_("%s failed: %s"), name, what) + ": " + reason;
        failedSteps.Add(wxString::Format("%s (%s): %s", name, what, reason));
        stepEndText = text;
        ShowStatus(*this, text);
        // The row's later steps build on this one: go on with the next row.
        while (row >= 0 && next < stepRows.size() && stepRows[next] == row)
            ++next;
    }

    StartFrom(*this, next);
}

void frmMain::OnFFMpegConvertError(wxCommandEvent&)
{
}

void frmMain::OnFFMpegConvertMessage(wxCommandEvent& event)
{
    // What the running step's tool writes as it runs; an earlier run's
    // says nothing any more.
    if (!batchRunning || event.GetInt() != currentStep || currentStep < 0 ||
        static_cast<size_t>(currentStep) >= stepNames.size())
        return;
    stepProducts.SetCount(stepNames.size());
    productIsNew.SetCount(stepNames.size(), 0);
    if (stepNames[currentStep] == "mencoder") {
        // The join runs without ticks: its progress tells when it has begun
        // to write the file from before. Once that is held, what it says is
        // not read again, and no further message comes.
        HoldWrittenFileFromBefore(*this);
        if (!heldNames.Holds(stepProducts[currentStep]))
            converter->GetRunOutput();
        return;
    }
    NoteToolsFile(*this, converter->GetRunOutput());
}

void frmMain::OnFFMpegConvertExit(wxCommandEvent&)
{
    ShowStatus(*this, stepEndText.empty() ? _("ffmpeg process tarminated.") : stepEndText);
    stepEndText.clear();
    EnableGUI(true);
}
