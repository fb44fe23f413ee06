// One conversion profile: the tool, input and output, and the option values
// that the command builder turns into a command line. Every option is text
// or a flag; an empty text means the option is not set.
#pragma once

#include <wx/string.h>

class wxConfigBase;
class QualityParam;
class FFmpegZrParam;
class AspectFixResizeParam;

class ProfileItem
{
public:
    enum ProfileType {
        PROFILE_TYPE_SYSTEM = 0,
        PROFILE_TYPE_OTHER = 1,
    };

    void CopyFrom(ProfileItem* other);
    void WriteConfig(wxConfigBase* store);
    void ReadConfig(wxConfigBase* store);

    void SetQualityParam(QualityParam* quality);
    void SetFFmpegZrParam(FFmpegZrParam* filters);
    void SetAspectFixResizeParam(AspectFixResizeParam* aspect, wxString sourceSize);

    // The command line for this profile; empty when exec or i is empty.
    wxString GetTranscodeCommand(bool preview, bool sharpImage, bool alterMethod);

    wxString title;
    ProfileType profile_type = PROFILE_TYPE_SYSTEM;
    wxString exec;
    wxString output;
    wxString ext;
    wxString i;
    wxString f;
    bool y = false;
    bool psp = false;
    bool deinterlace = false;
    bool fixAspect = false;
    wxString fixAspectMethod;
    wxString rotate;
    bool mirror = false;
    wxString sharp;
    wxString contrast;
    wxString gamma;
    wxString b;
    wxString r;
    wxString s;
    wxString aspect;
    wxString croptop;
    wxString cropbottom;
    wxString cropleft;
    wxString cropright;
    wxString padtop;
    wxString padbottom;
    wxString padleft;
    wxString padright;
    wxString padcolor;
    bool vn = false;
    wxString vcodec;
    bool sameq = false;
    bool pass2 = false;
    wxString ab;
    wxString ar;
    wxString ac;
    bool an = false;
    wxString acodec;
    bool async = false;
    wxString vol;
    wxString target;
    wxString vtag;
    bool disable_change_audio = false;
    wxString t;
    wxString ss;
    wxString fs;
    wxString sourceVideoSize;
};
