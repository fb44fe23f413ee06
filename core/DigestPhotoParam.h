// Settings of the digest photo, the sheet of thumbnails of a converted file.
#pragma once

#include <wx/string.h>

class wxConfigBase;

class DigestPhotoParam
{
public:
    // These accessors give the numeric and boolean fields below as text.
    wxString GetThumbWidth() const;
    wxString GetThumbHeight() const;
    wxString GetDigestRows() const;
    wxString GetDigestCols() const;
    wxString GetDigestFormat() const;
    wxString GetInfo() const;
    wxString GetThumbTime() const;
    // The postfix alone is stored as text and passed through unchanged.
    wxString GetPostfix() const { return postfix; }

    void SetThumbWidth(wxString value);
    void SetThumbHeight(wxString value);
    void SetDigestRows(wxString value);
    void SetDigestCols(wxString value);
    void SetDigestFormat(wxString value);
    void SetInfo(wxString value);
    void SetThumbTime(wxString value);
    void SetPostfix(wxString value) { postfix = value; }

    void LoadDigestPhotoSetting(wxConfigBase* store);
    void SaveDigestPhotoSetting(wxConfigBase* store);

    // The defaults give a 5 by 5 sheet of 160 by 120 thumbnails, 25 in all, with info and
    // thumbnail time both on.
    long thumbWidth = 160;
    long thumbHeight = 120;
    long digestRows = 5;
    long digestCols = 5;
    long digestFormat = 0;  // 0 JPEG, 1 BMP
    bool info = true;
    bool thumbTime = true;
    wxString postfix;
};
