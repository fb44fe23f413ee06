// External players and the input filter.
#pragma once

#include <wx/string.h>

// Holds the paths of four external players, four target extension lists, an input extension filter
// and a true/false flag beside that filter. Values move through plain getters and setters.
// LoadExtSetting and SaveExtSetting read and write them through a wxConfigBase store, and the
// IsRegisteredExt methods test a file name against the lists.
class wxConfigBase;

class ExtSettingParam
{
public:
    wxString GetPlayerPath1() const { return playerPath1; }
    wxString GetPlayerPath2() const { return playerPath2; }
    wxString GetPlayerPath3() const { return playerPath3; }
    wxString GetPlayerPath4() const { return playerPath4; }
    void SetPlayerPath1(wxString value) { playerPath1 = value; }
    void SetPlayerPath2(wxString value) { playerPath2 = value; }
    void SetPlayerPath3(wxString value) { playerPath3 = value; }
    void SetPlayerPath4(wxString value) { playerPath4 = value; }

    wxString GetTargetExt1() const { return targetExt1; }
    wxString GetTargetExt2() const { return targetExt2; }
    wxString GetTargetExt3() const { return targetExt3; }
    wxString GetTargetExt4() const { return targetExt4; }
    void SetTargetExt1(wxString value) { targetExt1 = value; }
    void SetTargetExt2(wxString value) { targetExt2 = value; }
    void SetTargetExt3(wxString value) { targetExt3 = value; }
    void SetTargetExt4(wxString value) { targetExt4 = value; }

    wxString GetInputExtFilter() const { return inputExtFilter; }
    void SetInputExtFilter(wxString value) { inputExtFilter = value; }
    bool GetThruExtFilter() const { return thruExtFilter; }
    void SetThruExtFilter(bool value) { thruExtFilter = value; }

    // Whether the file name's extension is an entry of the comma list.
    bool SearchExtInFilterString(wxString list, wxString fileName) const;
    bool IsRegisteredExt(wxString fileName) const;
    bool IsRegisteredExtPlayer2(wxString fileName) const;
    bool IsRegisteredExtPlayer3(wxString fileName) const;
    bool IsRegisteredExtPlayer4(wxString fileName) const;
    wxString GetFileDialogWildCardString() const;

    // The store is passed in on each call; the class keeps no pointer to it.
    void LoadExtSetting(wxConfigBase* store);
    void SaveExtSetting(wxConfigBase* store);

    // Defaults are declared only for the second player's path, its extensions and the input
    // filter.
    static const wxString DefaultPlayerPath2;
    static const wxString DefaultTargetExt2;
    static const wxString DefaultInputExtFilter;

    // The fields are public, so code can change them without the setters. The class has no
    // constructor, so each string starts empty and the flag starts false.
    wxString playerPath1;
    wxString playerPath2;
    wxString playerPath3;
    wxString playerPath4;
    wxString targetExt1;
    wxString targetExt2;
    wxString targetExt3;
    wxString targetExt4;
    wxString inputExtFilter;
    bool thruExtFilter = false;
};
