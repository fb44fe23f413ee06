// What the settings-window tests share: the records the main window owns and
// hands over, a stand-in main window, and helpers that act as the user does
// (clicks, radio choices, slider moves) by sending the controls' events.
#pragma once

#include "frmconfig.h"

#include "AspectFixResizeParam.h"
#include "DigestPhotoParam.h"
#include "ExtSettingParam.h"
#include "FFmpegZrParam.h"
#include "FileNameParam.h"
#include "ProfileItem.h"
#include "QualityParam.h"
#include "ScriptedPrompts.h"
#include "TestEnv.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include <gtest/gtest.h>

struct Records
{
    ProfileItem workingProfile;
    ProfileItem selectedProfile;
    QualityParam quality;
    FFmpegZrParam ffmpegZr;
    DigestPhotoParam digestPhoto;
    ExtSettingParam extSetting;
    FileNameParam fileName;
    AspectFixResizeParam aspectFix;

    frmConfigParam Param()
    {
        frmConfigParam p;
        p.workingProfile = &workingProfile;
        p.selectedProfile = &selectedProfile;
        p.qualityParam = &quality;
        p.ffmpegZrParam = &ffmpegZr;
        p.digestPhotoParam = &digestPhoto;
        p.extSettingParam = &extSetting;
        p.fileNameParam = &fileName;
        p.aspectFixResizeParam = &aspectFix;
        return p;
    }
};

class SettingsWindowTest : public TempEnvTest
{
protected:
    void SetUp() override { mainWindow = new wxFrame(nullptr, 10000, "main"); }
    void TearDown() override
    {
        delete window;
        mainWindow->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Built as the main window builds it.
    frmConfig* Build()
    {
        frmConfigParam param = records.Param();
        window = new frmConfig(mainWindow, &param, frmConfig::ID_FRMCONFIG, _("frmConfig"), wxDefaultPosition,
                               wxSize(500, 700), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        // The pages are built as the first show builds them, for the tests
        // that look into them.
        window->BuildControls();
        return window;
    }

    int Page() const { return window->settingsNotebook->GetSelection(); }

    void Send(wxWindow* control, wxEventType type, int intValue = 0)
    {
        ASSERT_NE(control, nullptr);
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(intValue);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void Click(int id) { Send(window->FindWindow(id), wxEVT_BUTTON); }
    void Apply() { Click(frmConfig::ID_BUTTON_APPLIES); }
    void Ok() { Click(frmConfig::ID_BUTTON_CONFIG_OK); }
    void Cancel() { Click(frmConfig::ID_BUTTON_CONFIG_CANCEL); }
    void ChooseRadio(wxRadioButton* radio)
    {
        radio->SetValue(true);
        Send(radio, wxEVT_RADIOBUTTON, 1);
    }
    void ToggleCheck(wxCheckBox* check, bool value)
    {
        check->SetValue(value);
        Send(check, wxEVT_CHECKBOX, value ? 1 : 0);
    }
    void MoveSlider(wxSlider* slider, int position)
    {
        slider->SetValue(position);
        Send(slider, wxEVT_SLIDER, position);
    }

    Records records;
    wxFrame* mainWindow = nullptr;
    frmConfig* window = nullptr;
};
