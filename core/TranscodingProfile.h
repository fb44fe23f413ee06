// The list of conversion profiles read from the profile file
// ("Transcoding_default.xml"), one ProfileItem per "item" element, in file
// order, addressed by position.
#pragma once

#include "ProfileItem.h"

#include <wx/list.h>
#include <wx/string.h>

WX_DECLARE_LIST(ProfileItem, ProfileItemList);

// A wx list of ProfileItem pointers. The list owns its records: they are
// deleted with the list (and by Clear()). Use GetCount() and the
// GetFirst()/GetNext() walk of the wx list, or GetProfileItem().
class TranscodingProfile : public ProfileItemList
{
public:
    // An empty list.
    TranscodingProfile();
    ~TranscodingProfile();
    TranscodingProfile(const TranscodingProfile&) = delete;
    TranscodingProfile& operator=(const TranscodingProfile&) = delete;

    // The largest profile file that is read (16 MiB).
    static constexpr unsigned long MAX_FILE_SIZE = 16ul * 1024 * 1024;
    // Whether a file stands at the path that is larger than MAX_FILE_SIZE.
    static bool IsTooLarge(const wxString& file);

    // Reads the profile file and appends one new record per "item" element
    // of the root "QuillfernProfile", in document order. True when the file
    // was read and its root has the right name (also when it holds no item).
    // A missing, unreadable or malformed file, one with another root, or
    // one larger than MAX_FILE_SIZE gives false and leaves the list as it
    // was (LastFault then says where a malformed file cannot be read). The
    // list is not emptied first. `type` is not used. The time it takes
    // grows with the file's size alone.
    bool LoadProfile(ProfileItem::ProfileType type, const wxString& file);

    // Where the last LoadProfile found the file not to be well-formed XML,
    // and what is wrong there. line is 0 when it found no such fault: the
    // file was read, or it could not be read at all, or it holds nothing
    // wrong but ends before its document does (a file that is cut short).
    struct ReadFault
    {
        unsigned long line = 0;    // counted from 1
        unsigned long column = 0;  // counted from 1, in characters
        wxString what;             // in words for the user
    };
    const ReadFault& LastFault() const { return m_fault; }

    // The record at position index, counted from 0; nullptr when index is
    // negative or not below GetCount() (an empty list always gives nullptr).
    ProfileItem* GetProfileItem(int index) const;

private:
    ReadFault m_fault;
};
