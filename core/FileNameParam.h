// How the batch names its output files and what it does when a name is taken.
#pragma once

#include <wx/string.h>

class wxConfigBase;

class FileNameParam
{
public:
    int GetFileNameSettingRule() const { return fileNameSettingRule; }
    void SetFileNameSettingRule(int value) { fileNameSettingRule = value; }
    wxString GetFileNameString() const { return fileNameString; }
    void SetFileNameString(wxString value) { fileNameString = value; }
    int GetOverlapRule() const { return overlapRule; }
    void SetOverlapRule(int value) { overlapRule = value; }

    void LoadFileName(wxConfigBase* store);
    void SaveFileName(wxConfigBase* store);

    static const wxString DefaultTemplate;

    int fileNameSettingRule = 0;   // 0 the input's own name, else the template
    wxString fileNameString = DefaultTemplate;
    int overlapRule = 2;           // 0 skip, 1 counter, else overwrite
};
