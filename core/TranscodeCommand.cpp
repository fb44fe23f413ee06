#include "ProfileItem.h"

wxString ProfileItem::GetTranscodeCommand(bool preview, bool sharpImage, bool alterMethod)
{
    return wxString();
}
