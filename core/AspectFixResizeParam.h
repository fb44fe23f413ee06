// Whether resizing keeps the source aspect, and how.
#pragma once

#include <wx/string.h>

class wxConfigBase;

class AspectFixResizeParam
{
public:
    void SetFixAspect(bool value) { fixAspect = value; }
    void SetFixAspectMethod(int value) { fixAspectMethod = value; }
    bool GetFixAspect() const { return fixAspect; }
    int GetFixAspectMethod() const { return fixAspectMethod; }

    void LoadAspectFixResizeSetting(wxConfigBase* store);
    void SaveAspectFixResizeSetting(wxConfigBase* store);

    // Reads a size text such as "640x480"; true when both numbers are non-zero.
    static bool SizeString2Ints(wxString size, unsigned long* width, unsigned long* height);

    bool fixAspect = false;
    int fixAspectMethod = 0;  // 0 pad margin, 1 cut margin
};
