#include "TranscodingProfile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <string>

#include <wx/listimpl.cpp>
WX_DEFINE_LIST(ProfileItemList);

namespace {

enum class Kind { Text, Flag, Format, Volume };

struct CommandOption {
    const char* name;
    Kind kind;
    wxString ProfileItem::*text;
    bool ProfileItem::*flag;
};

// The option elements of "command", looked up in this order by exact name.
const CommandOption kOptions[] = {
    {"exec", Kind::Text, &ProfileItem::exec, nullptr},
    {"output", Kind::Text, &ProfileItem::output, nullptr},
    {"ext", Kind::Text, &ProfileItem::ext, nullptr},
    {"i", Kind::Text, &ProfileItem::i, nullptr},
    {"f", Kind::Format, &ProfileItem::f, nullptr},
    {"deinterlace", Kind::Flag, nullptr, &ProfileItem::deinterlace},
    {"y", Kind::Flag, nullptr, &ProfileItem::y},
    {"rotate", Kind::Text, &ProfileItem::rotate, nullptr},
    {"mirror", Kind::Flag, nullptr, &ProfileItem::mirror},
    {"sharp", Kind::Text, &ProfileItem::sharp, nullptr},
    {"contrast", Kind::Text, &ProfileItem::contrast, nullptr},
    {"gamma", Kind::Text, &ProfileItem::gamma, nullptr},
    {"r", Kind::Text, &ProfileItem::r, nullptr},
    {"s", Kind::Text, &ProfileItem::s, nullptr},
    {"aspect", Kind::Text, &ProfileItem::aspect, nullptr},
    {"croptop", Kind::Text, &ProfileItem::croptop, nullptr},
    {"cropbottom", Kind::Text, &ProfileItem::cropbottom, nullptr},
    {"cropleft", Kind::Text, &ProfileItem::cropleft, nullptr},
    {"cropright", Kind::Text, &ProfileItem::cropright, nullptr},
    {"padtop", Kind::Text, &ProfileItem::padtop, nullptr},
    {"padbottom", Kind::Text, &ProfileItem::padbottom, nullptr},
    {"padleft", Kind::Text, &ProfileItem::padleft, nullptr},
    {"padright", Kind::Text, &ProfileItem::padright, nullptr},
    {"padcolor", Kind::Text, &ProfileItem::padcolor, nullptr},
    {"vn", Kind::Flag, nullptr, &ProfileItem::vn},
    {"vcodec", Kind::Text, &ProfileItem::vcodec, nullptr},
    {"sameq", Kind::Flag, nullptr, &ProfileItem::sameq},
    {"pass2", Kind::Flag, nullptr, &ProfileItem::pass2},
    {"ar", Kind::Text, &ProfileItem::ar, nullptr},
    {"ac", Kind::Text, &ProfileItem::ac, nullptr},
    {"an", Kind::Flag, nullptr, &ProfileItem::an},
    {"acodec", Kind::Text, &ProfileItem::acodec, nullptr},
    {"vol", Kind::Volume, &ProfileItem::vol, nullptr},
    {"b", Kind::Text, &ProfileItem::b, nullptr},
    {"ab", Kind::Text, &ProfileItem::ab, nullptr},
    {"target", Kind::Text, &ProfileItem::target, nullptr},
    {"vtag", Kind::Text, &ProfileItem::vtag, nullptr},
    {"disable_change_audio", Kind::Flag, nullptr, &ProfileItem::disable_change_audio},
};

bool IsWhiteSpaceOnly(const wxString& text)
{
    for (wxUniChar c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// The content of the element's first text or character-data child, as the
// reader delivers it; empty when there is none or it holds only white space.
wxString ElementText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE) {
            const wxString text = child->GetContent();
            return IsWhiteSpaceOnly(text) ? wxString() : text;
        }
    }
    return wxString();
}

void ApplyOption(ProfileItem* item, const wxXmlNode* element)
{
    const wxString text = ElementText(element);
    // Compared as bytes: the names are ASCII, and the element's name is
    // converted once rather than for each option.
    const std::string name = element->GetName().utf8_string();
    for (const CommandOption& option : kOptions) {
        if (name != option.name)
            continue;
        switch (option.kind) {
        case Kind::Text:
            item->*option.text = text;
            break;
        case Kind::Flag:
            item->*option.flag = true;
            break;
        case Kind::Format:
            item->f = text;
            if (text == "psp")
                item->psp = true;
            break;
        case Kind::Volume:
            item->vol = text.empty() ? wxString("256") : text;
            break;
        }
        return;
    }
}

ProfileItem* ReadItem(const wxXmlNode* itemNode)
{
    auto* item = new ProfileItem;
    const wxString type = itemNode->GetAttribute("type", "none");
    item->profile_type = type == "system" ? ProfileItem::PROFILE_TYPE_SYSTEM : ProfileItem::PROFILE_TYPE_OTHER;
    for (const wxXmlNode* child = itemNode->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "title") {
            item->title = ElementText(child);
        } else if (child->GetName() == "command") {
            for (const wxXmlNode* option = child->GetChildren(); option; option = option->GetNext()) {
                if (option->GetType() == wxXML_ELEMENT_NODE)
                    ApplyOption(item, option);
            }
        }
    }
    return item;
}

}  // namespace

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
    // The reader logs its own complaints about a bad file; the caller decides
    // what to tell the user.
    wxLogNull quiet;
    if (file.empty() || !wxFileName::FileExists(file))
        return false;
    // A file this large is no profile list: it is not read at all.
    const wxULongLong size = wxFileName::GetSize(file);
    if (size == wxInvalidSize || size > MAX_FILE_SIZE)
        return false;
    wxXmlDocument doc;
    if (!doc.Load(file, "UTF-8") || !doc.IsOk())
        return false;
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != "QuillfernProfile")
        return false;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "item")
            Append(ReadItem(child));
    }
    return true;
}

ProfileItem* TranscodingProfile::GetProfileItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= GetCount())
        return nullptr;
    return Item(static_cast<size_t>(index))->GetData();
}
