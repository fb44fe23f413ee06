// The record pages of the settings window: each record to its controls and
// back, the pages' reset buttons and their small handlers.
#include "frmconfig.h"

#include "AspectFixResizeParam.h"
#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "Prompts.h"
#include "Utils.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString Number(int value)
{
    return wxString::Format("%d", value);
}

// Selects the entry at the index, or none when the list has no such entry.
void SelectOrNone(wxChoice* choice, long index)
{
    if (index >= 0 && index < static_cast<long>(choice->GetCount()))
        choice->SetSelection(static_cast<int>(index));
    else
        choice->SetSelection(wxNOT_FOUND);
}

// The text of the selected entry; empty when none is selected.
wxString SelectedText(const wxChoice* choice)
{
    const int selection = choice->GetSelection();
    return selection == wxNOT_FOUND ? wxString() : choice->GetString(selection);
}

const int RESIZE_PAD_MARGIN = 0;
const int RESIZE_CUT_MARGIN = 1;

// The pattern's macros; they stand in angle brackets, which names may not
// otherwise hold.
const char* const FILE_NAME_MACROS[] = {"<%IN_FILENAME%>", "<%PROFILE_NAME%>", "<%DATE_TIME%>"};

}  // namespace

// ---- Pages 2 and 3: FFmpegZrParam ----

void frmConfig::InitFFmpegZrSetting(FFmpegZrParam* param)
{
    mirrorCheck->SetValue(param->GetMirror());
    switch (param->GetRotate()) {
    case 2: rotate180Radio->SetValue(true); break;
    case 3: rotate270Radio->SetValue(true); break;
    case 1: rotate90Radio->SetValue(true); break;
    default: rotate0Radio->SetValue(true); break;
    }
    sharpSlider->SetValue(param->GetSharp());
    contrastSlider->SetValue(param->GetContrast());
    gammaSlider->SetValue(param->GetGamma());
    // The labels tell the record's own numbers, even where a slider cannot.
    sharpValueLabel->SetLabel(Number(param->GetSharp()));
    contrastValueLabel->SetLabel(Number(param->GetContrast()));
    gammaValueLabel->SetLabel(Number(param->GetGamma()));
}

void frmConfig::UpdateFFmpegZrSetting(FFmpegZrParam* param)
{
    param->SetMirror(mirrorCheck->GetValue());
    if (rotate90Radio->GetValue())
        param->SetRotate(1);
    else if (rotate180Radio->GetValue())
        param->SetRotate(2);
    else if (rotate270Radio->GetValue())
        param->SetRotate(3);
    else
        param->SetRotate(0);
    param->SetSharp(sharpSlider->GetValue());
    param->SetContrast(contrastSlider->GetValue());
    param->SetGamma(gammaSlider->GetValue());
}

// ---- Page 2: AspectFixResizeParam ----

void frmConfig::InitAspectFixResizeSetting(AspectFixResizeParam* param)
{
    fixAspectCheck->SetValue(param->GetFixAspect());
    // The box always holds a selection; any method other than 0 is the cut
    // margin wherever the method is used.
    resizeMethodRadioBox->SetSelection(param->GetFixAspectMethod() == RESIZE_PAD_MARGIN ? RESIZE_PAD_MARGIN
                                                                                        : RESIZE_CUT_MARGIN);
    RefreshGUI();
}

void frmConfig::UpdateAspectFixResizeSetting(AspectFixResizeParam* param)
{
    param->SetFixAspect(fixAspectCheck->GetValue());
    param->SetFixAspectMethod(resizeMethodRadioBox->GetSelection());
}

void frmConfig::RefreshGUI()
{
    resizeMethodRadioBox->Enable(fixAspectCheck->GetValue());
}

// ---- Page 4: DigestPhotoParam ----

void frmConfig::FillDigestLists()
{
    // The entries are always the same, and nothing else changes these lists:
    // lists that hold them already are kept as they are. Rebuilding them
    // costs the toolkit a menu entry for each of the 202 items, at every
    // refresh.
    if (digestRowsChoice->GetCount() == 100 && digestColsChoice->GetCount() == 100 &&
        imageFormatChoice->GetCount() == 2)
        return;
    digestRowsChoice->Clear();
    digestColsChoice->Clear();
    imageFormatChoice->Clear();
    for (int n = 1; n <= 100; ++n) {
        digestRowsChoice->Append(Number(n));
        digestColsChoice->Append(Number(n));
    }
    imageFormatChoice->Append("JPEG");
    imageFormatChoice->Append("BMP");
}

void frmConfig::InitDigestPhotoSetting(DigestPhotoParam* param)
{
    FillDigestLists();

    thumbWidthText->SetValue(param->GetThumbWidth());
    thumbHeightText->SetValue(param->GetThumbHeight());

    // FindString with case sensitivity: the first entry equal to the text.
    digestRowsChoice->SetSelection(digestRowsChoice->FindString(param->GetDigestRows(), true));
    digestColsChoice->SetSelection(digestColsChoice->FindString(param->GetDigestCols(), true));
    SelectOrNone(imageFormatChoice, ParseLong(param->GetDigestFormat()));

    printInfoCheck->SetValue(param->GetInfo() == "1");
    printTimeCheck->SetValue(param->GetThumbTime() == "1");
    digestPostfixText->SetValue(param->GetPostfix());
}

void frmConfig::UpdateDigestPhotoSetting(DigestPhotoParam* param)
{
    param->SetThumbWidth(thumbWidthText->GetValue());
    param->SetThumbHeight(thumbHeightText->GetValue());
    param->SetDigestRows(SelectedText(digestRowsChoice));
    param->SetDigestCols(SelectedText(digestColsChoice));
    param->SetDigestFormat(Number(imageFormatChoice->GetSelection()));
    param->SetInfo(printInfoCheck->GetValue() ? "1" : "0");
    param->SetThumbTime(printTimeCheck->GetValue() ? "1" : "0");
    param->SetPostfix(digestPostfixText->GetValue());
}

// ---- Page 5: ExtSettingParam ----

void frmConfig::InitExtSetting(ExtSettingParam* param)
{
    player2PathText->SetValue(param->GetPlayerPath2());
    player3PathText->SetValue(param->GetPlayerPath3());
    player4PathText->SetValue(param->GetPlayerPath4());
    targetExt2Text->SetValue(param->GetTargetExt2());
    targetExt3Text->SetValue(param->GetTargetExt3());
    targetExt4Text->SetValue(param->GetTargetExt4());
    inputExtFilterText->SetValue(param->GetInputExtFilter());
    thruExtFilterCheck->SetValue(param->GetThruExtFilter());
}

void frmConfig::UpdateExtSetting(ExtSettingParam* param)
{
    param->SetPlayerPath2(player2PathText->GetValue());
    param->SetPlayerPath3(player3PathText->GetValue());
    param->SetPlayerPath4(player4PathText->GetValue());
    param->SetTargetExt2(targetExt2Text->GetValue());
    param->SetTargetExt3(targetExt3Text->GetValue());
    param->SetTargetExt4(targetExt4Text->GetValue());
    param->SetInputExtFilter(inputExtFilterText->GetValue());
    param->SetThruExtFilter(thruExtFilterCheck->GetValue());
}

// ---- Page 6: FileNameParam ----

void frmConfig::InitFileName(FileNameParam* param)
{
    if (param->GetFileNameSettingRule() == 1)
        originalFileNameRadio->SetValue(true);
    else
        sameInputFileNameRadio->SetValue(true);
    fileNameText->SetValue(param->GetFileNameString());
    SelectOrNone(overlapChoice, param->GetOverlapRule());
}

bool frmConfig::UpdateFileName(FileNameParam* param)
{
    param->SetFileNameSettingRule(originalFileNameRadio->GetValue() ? 1 : 0);

    wxString rest = fileNameText->GetValue();
    for (const char* macro : FILE_NAME_MACROS)
        rest.Replace(macro, wxEmptyString);
    // Names are checked against the Windows set, the strictest one, so that
    // an output name is valid on any file system the user may copy it to.
    const wxString forbidden = wxFileName::GetForbiddenChars(wxPATH_DOS);
    for (const wxUniChar c : forbidden) {
        if (rest.Find(c) != wxNOT_FOUND) {
            Prompts::Message(_("filename string include forbidden chars."), _("ERROR"), wxOK | wxICON_ERROR,
                             nullptr);
            return false;
        }
    }
    param->SetFileNameString(fileNameText->GetValue());
    param->SetOverlapRule(overlapChoice->GetSelection());
    return true;
}

// ---- Handlers ----

void frmConfig::OnCheckboxFixAspectClick(wxCommandEvent&)
{
    RefreshGUI();
}

void frmConfig::OnButtonZrparamInitClick(wxCommandEvent&)
{
    mirrorCheck->SetValue(false);
    rotate0Radio->SetValue(true);
    fixAspectCheck->SetValue(false);
    resizeMethodRadioBox->SetSelection(RESIZE_CUT_MARGIN);
    RefreshGUI();
}

void frmConfig::OnSliderZrSharpUpdated(wxCommandEvent& event)
{
    sharpValueLabel->SetLabel(Number(event.GetInt()));
}

void frmConfig::OnSliderContrastUpdated(wxCommandEvent& event)
{
    contrastValueLabel->SetLabel(Number(event.GetInt()));
}

void frmConfig::OnSliderZrGammaUpdated(wxCommandEvent& event)
{
    gammaValueLabel->SetLabel(Number(event.GetInt()));
}

void frmConfig::OnButtonZrInitClick(wxCommandEvent&)
{
    sharpSlider->SetValue(30);
    contrastSlider->SetValue(128);
    gammaSlider->SetValue(128);
    sharpValueLabel->SetLabel(Number(30));
    contrastValueLabel->SetLabel(Number(128));
    gammaValueLabel->SetLabel(Number(128));
}

void frmConfig::OnButtonDigestInitClick(wxCommandEvent&)
{
    thumbWidthText->SetValue("160");
    thumbHeightText->SetValue("120");
    // Entry 4 holds the number 5 once the lists are filled; before the first
    // fill they are empty and keep no selection.
    SelectOrNone(digestRowsChoice, 4);
    SelectOrNone(digestColsChoice, 4);
    SelectOrNone(imageFormatChoice, 0);
    printInfoCheck->SetValue(true);
    printTimeCheck->SetValue(true);
    digestPostfixText->SetValue(wxEmptyString);
}

void frmConfig::ChoosePlayerPath(wxTextCtrl* pathText)
{
    wxString folder;
    wxString name;
    wxString ext;
    wxFileName::SplitPath(pathText->GetValue(), &folder, &name, &ext);
    const wxString fullName = ext.empty() ? name : name + "." + ext;
    // Programs here carry no extension, so the filter takes any file.
    const wxString chosen = Prompts::ChooseFile(this, _("Choose a Player Execute file"), folder, fullName,
                                                _("executable file (*)|*"), wxFD_OPEN);
    if (!chosen.empty())
        pathText->SetValue(chosen);
}

void frmConfig::OnButtonPlayer2PathClick(wxCommandEvent&)
{
    ChoosePlayerPath(player2PathText);
}

void frmConfig::OnButtonPlayer3PathClick(wxCommandEvent&)
{
    ChoosePlayerPath(player3PathText);
}

void frmConfig::OnButtonPlayer4PathClick(wxCommandEvent&)
{
    ChoosePlayerPath(player4PathText);
}

void frmConfig::OnButtonExtInitClick(wxCommandEvent&)
{
    player2PathText->SetValue("cores/smplayer/smplayer");
    targetExt2Text->SetValue("flv,mpg,mpeg,mp2,mpv2,mp2v,m2v,m2t,ts,mp4,m4v,mov,qt,ogm,mkv,vob,vro,3gp,3gpp,3g2,3gpp2,"
                             "ogg,mp3,m4a,wav,wma");
    player3PathText->SetValue(wxEmptyString);
    targetExt3Text->SetValue(wxEmptyString);
    player4PathText->SetValue(wxEmptyString);
    targetExt4Text->SetValue(wxEmptyString);
    inputExtFilterText->SetValue("flv,avi,mpg,mpeg,wmv,asf,mpe,m1v,mp2,mpv2,mp2v,m2v,m2t,ts,mp4,m4v,m2ts,mts,mov,qt,"
                                 "ogm,mkv,vob,vro,3gp,3gpp,3g2,3gpp2,ogg,mp3,m4a,wav,wma");
    thruExtFilterCheck->SetValue(false);
}

void frmConfig::OnRadiobuttonSameInputFilenameSelected(wxCommandEvent&)
{
    fileNameText->Disable();
}

void frmConfig::OnRadiobuttonOriginalFilenameSelected(wxCommandEvent&)
{
    fileNameText->Enable();
}

void frmConfig::OnButtonOutfileInitClick(wxCommandEvent&)
{
    sameInputFileNameRadio->SetValue(true);
    fileNameText->SetValue("<%IN_FILENAME%>_<%PROFILE_NAME%>");
    SelectOrNone(overlapChoice, 2);
}
