/*
 * Builds a row with a play/pause button, a position slider in milliseconds and a volume slider in
 * percent, all driving the given media control. The control's load, stop and finish events and a
 * 250 ms timer move the position knob through ShowPosition. Update-UI events keep every control
 * disabled, and the button reading Play, until a file is loaded. m_loaded is set on load and
 * cleared by ForgetMedia, and it gates play, seek and the position display. m_dragging holds
 * ShowPosition back while the user drags the knob.
 */
#include "MediaPlayerControls.h"

#include "Toolkit.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/mediactrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include <algorithm>
#include <climits>

MediaPlayerControls::MediaPlayerControls(wxWindow* parent, wxMediaCtrl* media)
    : wxPanel(parent, wxID_ANY), m_media(media), m_timer(this)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(row);

    // The button keeps the width of its wider label, so the row does not
    // move when playback starts or stops.
    playPauseButton = new wxButton(this, wxID_ANY, _("Pause"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The best size is measured with each label and the larger kept: if Pause needs 60 pixels and
    // Play 48, the minimum is 60.
    wxSize buttonSize = playPauseButton->GetBestSize();
    playPauseButton->SetLabel(_("Play"));
    buttonSize.IncTo(playPauseButton->GetBestSize());
    playPauseButton->SetMinSize(buttonSize);
    row->Add(playPauseButton, 0, wxALIGN_CENTER_VERTICAL);

    // Range 0..1 until a length is known; ShowPosition widens it to the length in milliseconds.
    positionSlider = new wxSlider(this, wxID_ANY, 0, 0, 1, wxDefaultPosition, wxSize(40, -1), wxSL_HORIZONTAL);
    positionSlider->SetToolTip(_("Position"));
    Toolkit::SetAccessibleName(positionSlider, _("Position"));
    row->Add(positionSlider, 3, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);

    volumeSlider = new wxSlider(this, wxID_ANY, 100, 0, 100, wxDefaultPosition, wxSize(40, -1), wxSL_HORIZONTAL);
    volumeSlider->SetToolTip(_("Volume"));
    Toolkit::SetAccessibleName(volumeSlider, _("Volume"));
    row->Add(volumeSlider, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);

    playPauseButton->Bind(wxEVT_BUTTON, &MediaPlayerControls::OnPlayPause, this);
    positionSlider->Bind(wxEVT_SLIDER, &MediaPlayerControls::OnPosition, this);
    // Thumb-track and release only mark the drag; Skip lets the slider go on with them, so
    // wxEVT_SLIDER still seeks.
    positionSlider->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) {
        m_dragging = true;
        e.Skip();
    });
    positionSlider->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent& e) {
        m_dragging = false;
        e.Skip();
    });
    volumeSlider->Bind(wxEVT_SLIDER, &MediaPlayerControls::OnVolume, this);
    playPauseButton->Bind(wxEVT_UPDATE_UI, &MediaPlayerControls::OnUpdateButton, this);
    positionSlider->Bind(wxEVT_UPDATE_UI, &MediaPlayerControls::OnUpdateSlider, this);
    volumeSlider->Bind(wxEVT_UPDATE_UI, &MediaPlayerControls::OnUpdateSlider, this);

    m_media->Bind(wxEVT_MEDIA_LOADED, &MediaPlayerControls::OnMediaLoaded, this);
    m_media->Bind(wxEVT_MEDIA_STOP, &MediaPlayerControls::OnMediaStopped, this);
    m_media->Bind(wxEVT_MEDIA_FINISHED, &MediaPlayerControls::OnMediaStopped, this);
    Bind(wxEVT_TIMER, &MediaPlayerControls::OnTimer, this);
}

void MediaPlayerControls::ForgetMedia()
{
    m_loaded = false;
    m_timer.Stop();
    // Back to the range ShowPosition uses for a length of 0, with the knob at the start.
    positionSlider->SetRange(0, 1);
    positionSlider->SetValue(0);
}

void MediaPlayerControls::OnPlayPause(wxCommandEvent&)
{
    if (!m_loaded)
        return;
    if (m_media->GetState() == wxMEDIASTATE_PLAYING)
        m_media->Pause();
    else
        m_media->Play();
}

void MediaPlayerControls::OnPosition(wxCommandEvent&)
{
    if (m_loaded)
        m_media->Seek(positionSlider->GetValue(), wxFromStart);
}

void MediaPlayerControls::OnVolume(wxCommandEvent&)
{
    // Applied even before a load; OnMediaLoaded applies it again so a newly loaded file starts at
    // the slider's level.
    m_media->SetVolume(volumeSlider->GetValue() / 100.0);
}

void MediaPlayerControls::OnMediaLoaded(wxMediaEvent& event)
{
    m_loaded = true;
    m_media->SetVolume(volumeSlider->GetValue() / 100.0);
    ShowPosition();
    // The length is often known only a little after the load: the slider
    // follows the control for as long as a file is loaded.
    m_timer.Start(250);
    // Skip lets other handlers of the media control's events see them too.
    event.Skip();
}

void MediaPlayerControls::OnMediaStopped(wxMediaEvent& event)
{
    ShowPosition();
    event.Skip();
}

void MediaPlayerControls::OnTimer(wxTimerEvent&)
{
    ShowPosition();
}

void MediaPlayerControls::ShowPosition()
{
    // While the user drags the knob, the knob is where the user puts it.
    if (!m_loaded || m_dragging)
        return;
    // Clamped so the length fits the slider's int: a reported length of -1 gives 0, and the
    // maximum then becomes 1. Tell is clamped into 0..length, so the knob never passes the end.
    const wxFileOffset length = std::clamp<wxFileOffset>(m_media->Length(), 0, INT_MAX);
    const wxFileOffset position = std::clamp<wxFileOffset>(m_media->Tell(), 0, length);
    const int maximum = std::max(1, static_cast<int>(length));
    // Only changed values are set, so a tick that finds nothing new leaves the slider alone.
    if (positionSlider->GetMax() != maximum)
        positionSlider->SetRange(0, maximum);
    if (positionSlider->GetValue() != static_cast<int>(position))
        positionSlider->SetValue(static_cast<int>(position));
}

void MediaPlayerControls::OnUpdateButton(wxUpdateUIEvent& event)
{
    // The label follows the control's state on every update, so a pause or stop from elsewhere
    // shows here as well.
    event.Enable(m_loaded && m_media->IsEnabled());
    event.SetText(m_loaded && m_media->GetState() == wxMEDIASTATE_PLAYING ? _("Pause") : _("Play"));
}

void MediaPlayerControls::OnUpdateSlider(wxUpdateUIEvent& event)
{
    event.Enable(m_loaded && m_media->IsEnabled());
}
