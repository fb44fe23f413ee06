// Load and save of the small settings records.
#include "AspectFixResizeParam.h"
#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "Utils.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

// Reads a string value; a missing value gives an empty text.
wxString ReadText(wxConfigBase* store, const wxString& key)
{
    wxString text;
    // Leaves text empty when the key is missing; every loader below takes an empty text as missing
    // and picks its default.
    store->Read(key, &text);
    return text;
}

wxString Flag(bool value)
{
    // Written as "1" or "0"; the loaders count only "1" as true, the digest setters anything but
    // "0".
    return value ? "1" : "0";
}

wxString Number(long value)
{
    return wxString::Format("%ld", value);
}

}  // namespace

// ---- FFmpegZrParam ----------------------------------------------------------

void FFmpegZrParam::LoadFFmpegZrSetting(wxConfigBase* store)
{
    // Keys are relative to the store's current path, so the caller chooses where the group sits.
    const wxString group = "FFmpegZrParam/";
    const wxString m = ReadText(store, group + "Mirror");
    const wxString r = ReadText(store, group + "Rotate");
    const wxString s = ReadText(store, group + "Sharp");
    const wxString c = ReadText(store, group + "Contrast");
    const wxString g = ReadText(store, group + "Gamma");
    mirror = m == "1";
    // Only the exact texts 1, 2 and 3 survive; "4", "-1" or a missing value give 0, no turn.
    rotate = r == "1" ? 1 : r == "2" ? 2 : r == "3" ? 3 : 0;
    // Only a missing or empty value takes the default; a stored "0" stays 0, and the builder then
    // leaves -sharp out.
    sharp = s.empty() ? 30 : ParseInt(s);
    // 128 is the value for which the builder leaves -contrast and -gamma out, so these defaults
    // add nothing to the command.
    contrast = c.empty() ? 128 : ParseInt(c);
    gamma = g.empty() ? 128 : ParseInt(g);
}

void FFmpegZrParam::SaveFFmpegZrSetting(wxConfigBase* store)
{
    const wxString group = "FFmpegZrParam/";
    // Every value goes out as text, so the loaders read back the same digits; rotate 3, for
    // example, is stored as "3".
    store->Write(group + "Mirror", Flag(mirror));
    store->Write(group + "Rotate", Number(rotate));
    store->Write(group + "Sharp", Number(sharp));
    store->Write(group + "Contrast", Number(contrast));
    store->Write(group + "Gamma", Number(gamma));
}

// ---- AspectFixResizeParam ---------------------------------------------------

void AspectFixResizeParam::LoadAspectFixResizeSetting(wxConfigBase* store)
{
    const wxString group = "AspectFixResizeParam/";
    // Only the exact text 1 sets the fix; a missing value leaves it off.
    fixAspect = ReadText(store, group + "FixAspect") == "1";
    // Only an exact "0" gives 0, the builder's pad margin; anything else, a missing value
    // included, gives 1, the cut margin.
    fixAspectMethod = ReadText(store, group + "FixAspectMethod") == "0" ? 0 : 1;
}

void AspectFixResizeParam::SaveAspectFixResizeSetting(wxConfigBase* store)
{
    const wxString group = "AspectFixResizeParam/";
    store->Write(group + "FixAspect", Flag(fixAspect));
    store->Write(group + "FixAspectMethod", Number(fixAspectMethod));
}

bool AspectFixResizeParam::SizeString2Ints(wxString size, unsigned long* width, unsigned long* height)
{
    // Splits at the first lower-case x: "640x360" gives 640 and 360; a text without x is all
    // width, with an empty height text.
    const int x = size.Find('x');
    const wxString w = x == wxNOT_FOUND ? size : size.Left(x);
    const wxString h = x == wxNOT_FOUND ? wxString() : size.Mid(x + 1);
    *width = ParseULong(w);
    *height = ParseULong(h);
    // Both numbers are written even when this returns false; true needs each to be nonzero.
    return *width != 0 && *height != 0;
}

// ---- FileNameParam ----------------------------------------------------------

const wxString FileNameParam::DefaultTemplate = "<%IN_FILENAME%>_<%PROFILE_NAME%>";

void FileNameParam::LoadFileName(wxConfigBase* store)
{
    const wxString group = "OutputFileNameSetting/";
    const wxString rule = ReadText(store, group + "FileNameSettingRule");
    // A missing rule gives 0, the input's own name.
    fileNameSettingRule = rule.empty() ? 0 : ParseInt(rule);
    wxString text;
    // Read's result tells a missing key from a stored empty text: only a missing key brings back
    // the default template, and a stored empty template stays empty.
    fileNameString = store->Read(group + "FileNameString", &text) ? text : DefaultTemplate;
    const wxString overlap = ReadText(store, group + "FileNameOverlapRule");
    // A missing overlap rule gives 2, which overwrites a taken name.
    overlapRule = overlap.empty() ? 2 : ParseInt(overlap);
}

void FileNameParam::SaveFileName(wxConfigBase* store)
{
    const wxString group = "OutputFileNameSetting/";
    store->Write(group + "FileNameSettingRule", Number(fileNameSettingRule));
    store->Write(group + "FileNameString", fileNameString);
    store->Write(group + "FileNameOverlapRule", Number(overlapRule));
}

// ---- DigestPhotoParam -------------------------------------------------------

namespace {

long NumberOr(const wxString& text, long fallback)
{
    // An empty text takes the fallback, so a blank field or a missing key gives the default; any
    // other text is parsed.
    return text.empty() ? fallback : ParseLong(text);
}

}  // namespace

// Each getter gives decimal text, the form in which the setters and the store take it back.
wxString DigestPhotoParam::GetThumbWidth() const { return Number(thumbWidth); }
wxString DigestPhotoParam::GetThumbHeight() const { return Number(thumbHeight); }
wxString DigestPhotoParam::GetDigestRows() const { return Number(digestRows); }
wxString DigestPhotoParam::GetDigestCols() const { return Number(digestCols); }
wxString DigestPhotoParam::GetDigestFormat() const { return Number(digestFormat); }
wxString DigestPhotoParam::GetInfo() const { return Flag(info); }
wxString DigestPhotoParam::GetThumbTime() const { return Flag(thumbTime); }

// Defaults: 160 by 120 thumbnails, 5 rows, 5 columns, format 0.
void DigestPhotoParam::SetThumbWidth(wxString value) { thumbWidth = NumberOr(value, 160); }
void DigestPhotoParam::SetThumbHeight(wxString value) { thumbHeight = NumberOr(value, 120); }
void DigestPhotoParam::SetDigestRows(wxString value) { digestRows = NumberOr(value, 5); }
void DigestPhotoParam::SetDigestCols(wxString value) { digestCols = NumberOr(value, 5); }
void DigestPhotoParam::SetDigestFormat(wxString value) { digestFormat = NumberOr(value, 0); }
// Anything but an exact "0" counts as on, so a missing value, read as empty, turns info and times
// on.
void DigestPhotoParam::SetInfo(wxString value) { info = value != "0"; }
void DigestPhotoParam::SetThumbTime(wxString value) { thumbTime = value != "0"; }

// Goes through the setters, so stored values get the same defaults as text set from elsewhere.
void DigestPhotoParam::LoadDigestPhotoSetting(wxConfigBase* store)
{
    const wxString group = "DigestPhotoParam/";
    SetThumbWidth(ReadText(store, group + "DigestThumbWidth"));
    SetThumbHeight(ReadText(store, group + "DigestThumbHeight"));
    SetDigestRows(ReadText(store, group + "DigestThumbRows"));
    SetDigestCols(ReadText(store, group + "DigestThumbCols"));
    SetDigestFormat(ReadText(store, group + "DigestThumbFormat"));
    SetInfo(ReadText(store, group + "DigestThumbInfo"));
    SetThumbTime(ReadText(store, group + "DigestTimes"));
    SetPostfix(ReadText(store, group + "DigestPostfix"));
}

void DigestPhotoParam::SaveDigestPhotoSetting(wxConfigBase* store)
{
    const wxString group = "DigestPhotoParam/";
    store->Write(group + "DigestThumbWidth", GetThumbWidth());
    store->Write(group + "DigestThumbHeight", GetThumbHeight());
    store->Write(group + "DigestThumbRows", GetDigestRows());
    store->Write(group + "DigestThumbCols", GetDigestCols());
    store->Write(group + "DigestThumbFormat", GetDigestFormat());
    store->Write(group + "DigestThumbInfo", GetInfo());
    store->Write(group + "DigestTimes", GetThumbTime());
    store->Write(group + "DigestPostfix", GetPostfix());
}

// ---- ExtSettingParam --------------------------------------------------------

const wxString ExtSettingParam::DefaultPlayerPath2 = "cores/smplayer/smplayer";
const wxString ExtSettingParam::DefaultTargetExt2 =
    "flv,mpg,mpeg,mp2,mpv2,mp2v,m2v,m2t,ts,mp4,m4v,mov,qt,ogm,mkv,vob,vro,3gp,3gpp,3g2,3gpp2,ogg,mp3,m4a,wav,wma";
const wxString ExtSettingParam::DefaultInputExtFilter =
    "flv,avi,mpg,mpeg,wmv,asf,mpe,m1v,mp2,mpv2,mp2v,m2v,m2t,ts,mp4,m4v,m2ts,mts,mov,qt,ogm,mkv,vob,vro,3gp,3gpp,3g2,"
    "3gpp2,ogg,mp3,m4a,wav,wma";

namespace {

// Walks a comma list: entries trimmed at both ends, an empty entry between
// commas kept, a trailing comma adding none.
template <typename Visit>
void ForEachEntry(wxString rest, Visit visit)
{
    // For " mp4, ,avi," the entries are "mp4", "" and "avi"; a visit that returns true ends the
    // walk early.
    while (!rest.empty()) {
        const int comma = rest.Find(',');
        wxString entry = comma == wxNOT_FOUND ? rest : rest.Left(comma);
        rest = comma == wxNOT_FOUND ? wxString() : rest.Mid(comma + 1);
        entry.Trim(true).Trim(false);
        if (visit(entry))
            return;
    }
}

}  // namespace

bool ExtSettingParam::SearchExtInFilterString(wxString list, wxString fileName) const
{
    wxString ext;
    // The extension comes without its dot, so "clip.MP4" gives "MP4" and wanted becomes ".mp4".
    wxFileName::SplitPath(fileName, nullptr, nullptr, &ext);
    const wxString wanted = "." + ext.Lower();
    bool found = false;
    ForEachEntry(list.Lower(), [&](const wxString& entry) {
        // An entry may carry its dot or not: "mp4" and ".mp4" both match. A name without an
        // extension gives ".", which an empty entry matches.
        found = entry == wanted || "." + entry == wanted;
        return found;
    });
    return found;
}

bool ExtSettingParam::IsRegisteredExt(wxString fileName) const
{
    // With thruExtFilter set every name is accepted and the list is not consulted.
    return thruExtFilter || SearchExtInFilterString(inputExtFilter, fileName);
}

// The player lists do not honour thruExtFilter; each file is checked against its own list.
bool ExtSettingParam::IsRegisteredExtPlayer2(wxString fileName) const { return SearchExtInFilterString(targetExt2, fileName); }
bool ExtSettingParam::IsRegisteredExtPlayer3(wxString fileName) const { return SearchExtInFilterString(targetExt3, fileName); }
bool ExtSettingParam::IsRegisteredExtPlayer4(wxString fileName) const { return SearchExtInFilterString(targetExt4, fileName); }

wxString ExtSettingParam::GetFileDialogWildCardString() const
{
    if (thruExtFilter)
        return _("All Files|*.*");
    // Built from the input filter: "MP4, .avi" gives "Media Files|*.mp4;*.avi;" with a trailing
    // semicolon, and empty entries add nothing.
    wxString pattern = _("Media Files|");
    ForEachEntry(inputExtFilter, [&](const wxString& entry) {
        if (!entry.empty())
            pattern += "*." + (entry[0] == '.' ? entry.Mid(1) : entry).Lower() + ";";
        return false;
    });
    return pattern;
}

void ExtSettingParam::LoadExtSetting(wxConfigBase* store)
{
    const wxString group = "ExtSetting/";
    const auto read = [&](const char* key, const wxString& fallback) {
        wxString text;
        // Read's result tells a missing key, which takes the fallback, from a stored empty text,
        // which stays empty.
        return store->Read(group + key, &text) ? text : fallback;
    };
    playerPath1 = read("PlayerPath1", wxString());
    playerPath4 = read("PlayerPath4", wxString());
    targetExt1 = read("TargetExt1", wxString());
    // The second player's path, its extension list and the input filter are the only values with
    // built-in defaults.
    playerPath2 = read("PlayerPath2", DefaultPlayerPath2);
    targetExt2 = read("TargetExt2", DefaultTargetExt2);
    playerPath3 = read("PlayerPath3", wxString());
    targetExt3 = read("TargetExt3", wxString());
    targetExt4 = read("TargetExt4", wxString());
    inputExtFilter = read("InputExtFilter", DefaultInputExtFilter);
    thruExtFilter = store->ReadBool(group + "thruExtFilter", false);
}

void ExtSettingParam::SaveExtSetting(wxConfigBase* store)
{
    const wxString group = "ExtSetting/";
    store->Write(group + "PlayerPath1", playerPath1);
    store->Write(group + "PlayerPath2", playerPath2);
    store->Write(group + "PlayerPath3", playerPath3);
    store->Write(group + "PlayerPath4", playerPath4);
    store->Write(group + "TargetExt1", targetExt1);
    store->Write(group + "TargetExt2", targetExt2);
    store->Write(group + "TargetExt3", targetExt3);
    store->Write(group + "TargetExt4", targetExt4);
    store->Write(group + "InputExtFilter", inputExtFilter);
    store->Write(group + "ThruExtFilter", thruExtFilter);
}
