#include "TranscodingProfile.h"

#include <wx/listimpl.cpp>
WX_DEFINE_LIST(ProfileItemList);

TranscodingProfile::TranscodingProfile()
{
    DeleteContents(true);
}

TranscodingProfile::~TranscodingProfile()
{
    Clear();
}

bool TranscodingProfile::LoadProfile(ProfileItem::ProfileType type, const wxString& file)
{
    return false;
}

ProfileItem* TranscodingProfile::GetProfileItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= GetCount())
        return nullptr;
    return Item(static_cast<size_t>(index))->GetData();
}
