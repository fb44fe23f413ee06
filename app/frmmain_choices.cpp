// Main window: the size and quality choices, the profile choice and the
// switch between the idle and the running state.
#include "frmmain.h"

#include "frmconfig.h"

#include "FocusHandOver.h"

#include "ProfileItem.h"
#include "QualityParam.h"
#include "TranscodingProfile.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

// The video-quality entries offered for each group of picture sizes: label
// as shown, and the bitrate it stands for.
struct QualityEntry {
    const char* label;
    const char* bitrate;
};

struct QualityGroup {
    int count;
    QualityEntry entries[3];
};

const QualityGroup kGroupA = {2, {{"Normal (256k)", "256k"}, {"High   (384k)", "384k"}, {nullptr, nullptr}}};
const QualityGroup kGroupB = {2, {{"Normal (384k)", "384k"}, {"High   (512k)", "512k"}, {nullptr, nullptr}}};
const QualityGroup kGroupC = {3, {{"Normal (512k)", "512k"}, {"High   (768k)", "768k"}, {"Higher (1024k)", "1024k"}}};
const QualityGroup kGroupD = {3, {{"Normal (768k)", "768k"}, {"High   (1024k)", "1024k"}, {"Higher (2048k)", "2048k"}}};
const QualityGroup kGroupE = {3, {{"Normal (2048k)", "2048k"}, {"High   (4096k)", "4096k"}, {"Higher (8192k)", "8192k"}}};
const QualityGroup kGroupF = {3, {{"Normal (3072k)", "3072k"}, {"High   (8192k)", "8192k"}, {"Higher (16384k)", "16384k"}}};

// The group of size index 1 to 17 of the size list.
const QualityGroup& GroupOfSize(int sizeIndex)
{
    if (sizeIndex <= 2)
        return kGroupA;
    if (sizeIndex <= 5)
        return kGroupB;
    if (sizeIndex <= 9)
        return kGroupC;
    if (sizeIndex <= 13)
        return kGroupD;
    if (sizeIndex <= 15)
        return kGroupE;
    return kGroupF;
}

struct AudioEntry {
    const char* bitrate;
    const char* rate;
    const char* channels;
};

// Items 1 to 3 of the audio-quality list.
const AudioEntry kAudio[3] = {
    {"64k", "22050", "2"},
    {"128k", "44100", "2"},
    {"192k", "48000", "2"},
};

const int kLastSizeIndex = 17;

}  // namespace

void frmMain::RefreshGUI()
{
    // Reads the size, quality and audio choices and the working profile, then fills qualityParam
    // and sets which controls are enabled; each choice and radio handler below, and a profile
    // change, comes through here.
    int sizeIndex = sizeChoice->GetSelection();
    int qualityIndex = videoQualityChoice->GetSelection();
    const int audioIndex = audioQualityChoice->GetSelection();
    // With vn set, size and quality are treated as index 0 below (the profile's own size and
    // bitrate), though the size choice keeps its shown selection.
    const bool noVideo = workingProfile->vn;
    const bool fixedAudio = workingProfile->disable_change_audio;

    // The first profile of the list always makes a digest photo.
    if (profileChoice->GetSelection() == 0)
        digestPhotoCheck->SetValue(true);

    sizeChoice->Enable(true);
    videoQualityChoice->Enable(true);
    if (noVideo) {
        sizeChoice->Enable(false);
        videoQualityChoice->Enable(false);
        sizeIndex = 0;
        qualityIndex = 0;
    }

    // disable_change_audio only locks the list; an audio selection other than 0 still overrides
    // the profile's audio below.
    audioQualityChoice->Enable(!fixedAudio);

    // Index 0 takes size and bitrate straight from the profile; any other index takes the size
    // from the list item's text and leaves the bitrate to the quality step below.
    if (sizeIndex > 0) {
        qualityParam->SetVideoSize(sizeChoice->GetString(sizeIndex));
    } else {
        qualityParam->SetVideoSize(workingProfile->s);
        qualityParam->SetVideoBitrate(workingProfile->b);
    }

    // Three "(None)" items keep the count at 3, so a remembered quality index of 0 to 2 survives
    // the check below; index 3 falls back to 0.
    if (sizeIndex == 0) {
        videoQualityChoice->Enable(false);
        videoQualityChoice->Clear();
        for (int k = 0; k < 3; ++k)
            videoQualityChoice->Append(_("(None)"));
    } else if (sizeIndex >= 1 && sizeIndex <= kLastSizeIndex) {
        const QualityGroup& group = GroupOfSize(sizeIndex);
        videoQualityChoice->Clear();
        videoQualityChoice->Append(_("(None)"));
        for (int k = 0; k < group.count; ++k)
            videoQualityChoice->Append(group.entries[k].label);
        // Example: size 7 maps to group C, and quality 2 gives entries[1], so "768k". Switching to
        // size 2 (group A, count 2) with quality 3 falls back to the profile's b, and the
        // selection resets to 0, since 3 is not below the 3 items.
        if (qualityIndex >= 1 && qualityIndex <= group.count)
            qualityParam->SetVideoBitrate(group.entries[qualityIndex - 1].bitrate);
        else
            qualityParam->SetVideoBitrate(workingProfile->b);
    }

    // A selection past the rebuilt list would be invalid, so it drops to 0.
    if (qualityIndex < static_cast<int>(videoQualityChoice->GetCount()))
        videoQualityChoice->SetSelection(qualityIndex);
    else
        videoQualityChoice->SetSelection(0);

    // Index 0, or anything out of 1..3, keeps the profile's ab, ar and ac.
    if (audioIndex >= 1 && audioIndex <= 3) {
        const AudioEntry& audio = kAudio[audioIndex - 1];
        qualityParam->SetAudioBitrate(audio.bitrate);
        qualityParam->SetAudioRate(audio.rate);
        qualityParam->SetAudioChannel(audio.channels);
    } else {
        qualityParam->SetAudioBitrate(workingProfile->ab);
        qualityParam->SetAudioRate(workingProfile->ar);
        qualityParam->SetAudioChannel(workingProfile->ac);
    }

    const bool besideInput = saveInputDirectoryRadio->GetValue();
    outputDirectoryText->Enable(!besideInput);
    selectButton->Enable(!besideInput);
    openOutDirButton->Enable(!besideInput);

    // Joining needs a profile whose output the joining tools take, and more
    // than one input.
    const bool joinable = (selectedProfile->vtag.Lower() == "divx" || selectedProfile->acodec.Lower() == "libfaac" ||
                           selectedProfile->acodec.Lower() == "aac") &&
                          inputFileGrid->GetNumberRows() > 1;
    // The checkbox is also cleared, so a tick made for an earlier profile or file list cannot
    // carry into a run that cannot join.
    if (joinable) {
        combinedVideoCheck->Enable(true);
    } else {
        combinedVideoCheck->Enable(false);
        combinedVideoCheck->SetValue(false);
    }
}

// enable true is the idle state and false the running state; Stop always gets the opposite of
// Convert.
void frmMain::EnableGUI(bool enable)
{
    // Convert and Stop disable themselves: the focus goes on to the other
    // (from any control that a run disables, to Stop).
    const FocusHandOver focus(this);
    stopButton->Enable(!enable);
    convertButton->Enable(enable);

    editMenu->Enable(ID_MENUITEM_DIGEST_PHOTO, enable);
    editMenu->Enable(ID_MENUITEM_INPUT_FILE_EXT_FILTER, enable);

    addDirectoryButton->Enable(enable);
    subTreeCheck->Enable(enable);
    addFileButton->Enable(enable);
    deleteButton->Enable(enable);
    deleteAllButton->Enable(enable);
    openOutDirButton->Enable(enable);
    playButton->Enable(enable);
    saveInputDirectoryRadio->Enable(enable);
    saveThisDirectoryRadio->Enable(enable);

    // When enabling, the folder text stays off while saving beside the input, matching RefreshGUI.
    if (enable && saveInputDirectoryRadio->GetValue())
        outputDirectoryText->Enable(false);
    else
        outputDirectoryText->Enable(enable);

    selectButton->Enable(enable);
    digestPhotoCheck->Enable(enable);
    sharpImageCheck->Enable(enable);
    combinedVideoCheck->Enable(enable);
    mediaCtrl->Enable(enable);
    profileChoice->Enable(enable);
    sizeChoice->Enable(enable);
    videoQualityChoice->Enable(enable);

    // Enabling all controls would otherwise reopen the quality list that RefreshGUI shut for size
    // index 0.
    if (sizeChoice->GetSelection() == 0)
        videoQualityChoice->Enable(false);

    audioQualityChoice->Enable(enable);
    // A profile that locks its audio keeps the list off after a run, as RefreshGUI leaves it.
    if (workingProfile->disable_change_audio)
        audioQualityChoice->Enable(false);

    configButton->Enable(enable);
    previewButton->Enable(enable);
    alterMethodCheck->Enable(enable);
    alterMethodIpodCheck->Enable(enable);
    // Idle hands the focus to Convert, running to Stop, the button that stays enabled.
    focus.To(enable ? static_cast<wxWindow*>(convertButton) : stopButton);
}

void frmMain::OnChoiceTransformProfileSelected(wxCommandEvent& event)
{
    const int index = event.GetInt();
    // GetProfileItem returns null for an index outside the list; the profiles are then left
    // unchanged.
    ProfileItem* chosen = transcodingProfile->GetProfileItem(index);
    // An index outside the list (there is no profile at all) keeps the
    // profiles as they are.
    if (chosen) {
        // Both copies start equal; Preview later writes the size, quality and zr settings into
        // workingProfile, while the join check reads selectedProfile.
        workingProfile->CopyFrom(chosen);
        selectedProfile->CopyFrom(chosen);
    }

    // Resetting the three choices to 0 makes RefreshGUI take the size, bitrate and audio from the
    // newly chosen profile.
    sizeChoice->SetSelection(0);
    videoQualityChoice->SetSelection(0);
    audioQualityChoice->SetSelection(0);

    RefreshGUI();
    // The settings window's profile grid is refreshed after the main window, so it shows the
    // profile just copied.
    settingsWindow->RefreshProfileGridData();
}

void frmMain::OnChoiceVideoSizeSelected(wxCommandEvent& event)
{
    // Size, quality and audio changes only need the recomputation; RefreshGUI reads the new
    // selection itself.
    RefreshGUI();
}

void frmMain::OnChoiceVideoQualitySelected(wxCommandEvent& event)
{
    RefreshGUI();
}

void frmMain::OnChoiceAudioQualitySelected(wxCommandEvent& event)
{
    RefreshGUI();
}

void frmMain::OnRadiobuttonSaveDirectorySelected(wxCommandEvent& event)
{
    // Switching the save target changes only which output-folder controls are enabled.
    RefreshGUI();
}
