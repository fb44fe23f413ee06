// Play/pause, position and volume for a wxMediaCtrl whose back end draws no
// controls of its own (GStreamer on GTK): a small row shown under the control.
#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

class wxButton;
class wxMediaCtrl;
class wxMediaEvent;
class wxSlider;
class wxUpdateUIEvent;

class MediaPlayerControls : public wxPanel
{
public:
    MediaPlayerControls(wxWindow* parent, wxMediaCtrl* media);

    // The control is about to load another file: nothing can be played until
    // it reports the file loaded.
    void ForgetMedia();

    wxButton* playPauseButton = nullptr;
    wxSlider* positionSlider = nullptr;  // milliseconds
    wxSlider* volumeSlider = nullptr;    // 0..100 percent

private:
    void OnPlayPause(wxCommandEvent& event);
    void OnPosition(wxCommandEvent& event);
    void OnVolume(wxCommandEvent& event);
    void OnMediaLoaded(wxMediaEvent& event);
    void OnMediaStopped(wxMediaEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnUpdateButton(wxUpdateUIEvent& event);
    void OnUpdateSlider(wxUpdateUIEvent& event);
    void ShowPosition();

    wxMediaCtrl* m_media;
    wxTimer m_timer;
    bool m_loaded = false;
    bool m_dragging = false;
};
