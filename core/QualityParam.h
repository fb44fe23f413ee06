// The quality that the main window's size and quality choices select.
#pragma once

#include <wx/string.h>

// Five option texts that ProfileItem::SetQualityParam copies unchanged into the profile, where
// they become -s, -b, -ab, -ar and -ac.
class QualityParam
{
public:
    wxString GetVideoSize() const { return videoSize; }
    wxString GetVideoBitrate() const { return videoBitrate; }
    wxString GetAudioBitrate() const { return audioBitrate; }
    wxString GetAudioRate() const { return audioRate; }
    wxString GetAudioChannel() const { return audioChannel; }

    // Each setter stores whatever it is given and always returns true.
    bool SetVideoSize(wxString value) { videoSize = value; return true; }
    bool SetVideoBitrate(wxString value) { videoBitrate = value; return true; }
    bool SetAudioBitrate(wxString value) { audioBitrate = value; return true; }
    bool SetAudioRate(wxString value) { audioRate = value; return true; }
    bool SetAudioChannel(wxString value) { audioChannel = value; return true; }

    void CopyFrom(QualityParam* other);

    wxString videoSize;
    wxString videoBitrate;
    wxString audioBitrate;
    wxString audioRate;
    wxString audioChannel;
};
