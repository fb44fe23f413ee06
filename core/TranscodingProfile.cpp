#include "TranscodingProfile.h"

#include "Utf8Sequence.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <expat.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// White space as the XML reader of the library judges it.
bool IsWhiteSpaceOnly(const char* text, size_t length)
{
    for (size_t k = 0; k < length; ++k) {
        const char c = text[k];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// In words for the user, what is wrong at the byte where the XML reader
// stopped with the error (at: its index in bytes); empty when the file only
// ends before its document does. encoding is the one the file declares.
wxString FaultAt(XML_Error code, const std::string& bytes, XML_Index at, const std::string& encoding)
{
    switch (code) {
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return wxString();
    case XML_ERROR_INVALID_TOKEN:
        if (at >= 0 && static_cast<size_t>(at) < bytes.size()) {
            const unsigned byte = static_cast<unsigned char>(bytes[static_cast<size_t>(at)]);
            if (byte == 0)
                return _("a NUL byte stands there");
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                return wxString::Format(_("the control character 0x%02X there is not allowed in XML"), byte);
            const bool utf8 = encoding.empty() || wxString(encoding).IsSameAs("UTF-8", false);
            if (byte >= 0x80 && !utf8)
                return wxString::Format(_("the byte 0x%02X there is no character of the file's encoding, %s"), byte,
                                        wxString::FromUTF8(encoding));
            if (byte >= 0x80 && Utf8SequenceAt(bytes, static_cast<size_t>(at)) == 0)
                return wxString::Format(_("the byte 0x%02X there is not UTF-8"), byte);
        }
        break;
    default:
        break;
    }
    return wxString::Format(_("the XML reader says \"%s\""), wxString::FromUTF8(XML_ErrorString(code)));
}

void ApplyOption(ProfileItem* item, const std::string& name, const wxString& text)
{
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

// Reads a profile file's bytes into profile records.
//
// The library's XML document reader is built on expat, and this reader
// uses expat the same way: the same handlers, so that internal entity
// references are dropped, encodings that expat does not know are read
// through the library's converters, and a text node is made as that reader
// makes it (character data that starts with white space only makes no node
// until other characters come; a character-data section always makes one;
// markup ends a node). It differs in two ways that change no result: the
// whole file is handed to expat at once, where the document reader hands it
// over in small pieces and expat then scans a long comment, section or
// text again for every piece; and only the texts the records need are kept,
// each grown in place, where the document reader copies a node's whole text
// for each piece that it adds. So the time taken grows with the file's size
// alone.
class ProfileReader
{
public:
    // The records of the file, in document order, or false when the file
    // is not well-formed (then *fault says where, as LastFault does) or its
    // root is not "QuillfernProfile".
    bool Read(const std::string& bytes, std::vector<std::unique_ptr<ProfileItem>>* items,
              TranscodingProfile::ReadFault* fault);

private:
    enum class Role { Other, Root, Item, Title, Command, Option };
    struct Element
    {
        Role role = Role::Other;
        std::string name;       // an option's name
        bool hasText = false;   // its first text or character-data node was made
        std::string text;       // that node's text (UTF-8), for title and options
    };
    // The node that character data goes into: none, the first text node of
    // the innermost element (whose text is kept), or a later one.
    enum class Open { None, First, Later };

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* self, const XML_Char* name);
    static void XMLCALL OnText(void* self, const XML_Char* text, int length);
    static void XMLCALL OnCdataStart(void* self);
    static void XMLCALL OnNodeEnd(void* self);
    static void XMLCALL OnComment(void* self, const XML_Char* data);
    static void XMLCALL OnInstruction(void* self, const XML_Char* target, const XML_Char* data);
    static void XMLCALL OnDefault(void* self, const XML_Char* text, int length);
    static void XMLCALL OnDeclaration(void* self, const XML_Char* version, const XML_Char* encoding, int standalone);
    static int XMLCALL OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info);

    void Start(const char* name, const char** attributes);
    void End();
    void Text(const char* text, size_t length);
    void NewNode(const char* text, size_t length);
    static wxString TextOf(const Element& element);

    // The open elements down to the depth of the options; deeper ones are
    // only counted.
    std::vector<Element> m_open;
    size_t m_depth = 0;
    bool m_rootOk = false;
    std::string m_encoding;  // as the file declares it
    Open m_node = Open::None;
    std::unique_ptr<ProfileItem> m_item;
    std::vector<std::unique_ptr<ProfileItem>> m_items;
};

constexpr size_t kKeptDepth = 4;  // root, item, title or command, option

bool ProfileReader::Read(const std::string& bytes, std::vector<std::unique_ptr<ProfileItem>>* items,
                         TranscodingProfile::ReadFault* fault)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCdataSectionHandler(parser, OnCdataStart, OnNodeEnd);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnInstruction);
    XML_SetDefaultHandler(parser, OnDefault);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
    XML_SetXmlDeclHandler(parser, OnDeclaration);
    const bool parsed = bytes.size() <= static_cast<size_t>(INT_MAX) &&
                        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    const XML_Error error = XML_GetErrorCode(parser);
    if (!parsed && error != XML_ERROR_NONE) {
        fault->what = FaultAt(error, bytes, XML_GetCurrentByteIndex(parser), m_encoding);
        if (!fault->what.empty()) {
            fault->line = XML_GetCurrentLineNumber(parser);
            fault->column = XML_GetCurrentColumnNumber(parser) + 1;
        }
    }
    XML_ParserFree(parser);
    if (!parsed || !m_rootOk)
        return false;
    *items = std::move(m_items);
    return true;
}

void ProfileReader::Start(const char* name, const char** attributes)
{
    m_node = Open::None;
    ++m_depth;
    if (m_depth > kKeptDepth)
        return;
    Element element;
    const Role parent = m_open.empty() ? Role::Other : m_open.back().role;
    if (m_depth == 1) {
        element.role = Role::Root;
        m_rootOk = std::strcmp(name, "QuillfernProfile") == 0;
    } else if (parent == Role::Root && m_rootOk && std::strcmp(name, "item") == 0) {
        element.role = Role::Item;
        m_item = std::make_unique<ProfileItem>();
        const char* type = "none";
        for (const char** a = attributes; a[0]; a += 2) {
            if (std::strcmp(a[0], "type") == 0) {
                type = a[1];
                break;
            }
        }
        m_item->profile_type = std::strcmp(type, "system") == 0 ? ProfileItem::PROFILE_TYPE_SYSTEM
                                                                : ProfileItem::PROFILE_TYPE_OTHER;
    } else if (parent == Role::Item && std::strcmp(name, "title") == 0) {
        element.role = Role::Title;
    } else if (parent == Role::Item && std::strcmp(name, "command") == 0) {
        element.role = Role::Command;
    } else if (parent == Role::Command) {
        element.role = Role::Option;
        element.name = name;
    }
    m_open.push_back(std::move(element));
}

void ProfileReader::End()
{
    m_node = Open::None;
    if (m_depth-- > kKeptDepth)
        return;
    const Element& element = m_open.back();
    switch (element.role) {
    case Role::Item:
        m_items.push_back(std::move(m_item));
        break;
    case Role::Title:
        m_item->title = TextOf(element);
        break;
    case Role::Option:
        ApplyOption(m_item.get(), element.name, TextOf(element));
        break;
    default:
        break;
    }
    m_open.pop_back();
}

void ProfileReader::Text(const char* text, size_t length)
{
    if (m_depth == 0 || m_depth > kKeptDepth)
        return;
    if (m_node == Open::None) {
        // White space alone makes no node.
        if (!IsWhiteSpaceOnly(text, length))
            NewNode(text, length);
        return;
    }
    Element& element = m_open.back();
    if (m_node == Open::First && (element.role == Role::Title || element.role == Role::Option))
        element.text.append(text, length);
}

void ProfileReader::NewNode(const char* text, size_t length)
{
    if (m_depth == 0 || m_depth > kKeptDepth)
        return;
    Element& element = m_open.back();
    if (element.hasText) {
        m_node = Open::Later;
        return;
    }
    element.hasText = true;
    m_node = Open::First;
    if (element.role == Role::Title || element.role == Role::Option)
        element.text.assign(text, length);
}

wxString ProfileReader::TextOf(const Element& element)
{
    if (!element.hasText || IsWhiteSpaceOnly(element.text.data(), element.text.size()))
        return wxString();
    return wxString::FromUTF8(element.text.data(), element.text.size());
}

void XMLCALL ProfileReader::OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<ProfileReader*>(self)->Start(name, attributes);
}

void XMLCALL ProfileReader::OnEnd(void* self, const XML_Char*)
{
    static_cast<ProfileReader*>(self)->End();
}

void XMLCALL ProfileReader::OnText(void* self, const XML_Char* text, int length)
{
    static_cast<ProfileReader*>(self)->Text(text, static_cast<size_t>(length));
}

void XMLCALL ProfileReader::OnCdataStart(void* self)
{
    // A character-data section is a node of its own, even when empty.
    static_cast<ProfileReader*>(self)->NewNode("", 0);
}

void XMLCALL ProfileReader::OnNodeEnd(void* self)
{
    static_cast<ProfileReader*>(self)->m_node = Open::None;
}

void XMLCALL ProfileReader::OnComment(void* self, const XML_Char*)
{
    OnNodeEnd(self);
}

void XMLCALL ProfileReader::OnInstruction(void* self, const XML_Char*, const XML_Char*)
{
    OnNodeEnd(self);
}

void XMLCALL ProfileReader::OnDefault(void*, const XML_Char*, int)
{
    // Having this handler keeps references to entities of the document's
    // own declarations from expanding, as in the document reader.
}

void XMLCALL ProfileReader::OnDeclaration(void* self, const XML_Char*, const XML_Char* encoding, int)
{
    if (encoding)
        static_cast<ProfileReader*>(self)->m_encoding = encoding;
}

int XMLCALL ProfileReader::OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    // A one-byte encoding, each byte taken through the library's converter.
    wxCSConv conv(wxString::FromUTF8(name));
    if (!conv.IsOk())
        return XML_STATUS_ERROR;
    info->map[0] = 0;
    for (int byte = 1; byte < 256; ++byte) {
        const char in[2] = {static_cast<char>(byte), 0};
        wchar_t out[4] = {0};
        const size_t made = conv.ToWChar(out, 4, in, 1);
        info->map[byte] = made == wxCONV_FAILED || made == 0 ? -1 : static_cast<int>(out[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// The file's bytes, up to one more than the limit; false when it cannot be
// read.
bool ReadAtMost(const wxString& file, size_t limit, std::string* bytes)
{
    wxFFile in;
    if (!in.Open(file, "rb"))
        return false;
    bytes->clear();
    char buf[1 << 16];
    while (bytes->size() <= limit) {
        const size_t got = in.Read(buf, sizeof buf);
        if (got == 0)
            break;
        bytes->append(buf, got);
    }
    return !in.Error();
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

bool TranscodingProfile::IsTooLarge(const wxString& file)
{
    if (file.empty() || !wxFileName::FileExists(file))
        return false;
    const wxULongLong size = wxFileName::GetSize(file);
    return size != wxInvalidSize && size > MAX_FILE_SIZE;
}

bool TranscodingProfile::LoadProfile(ProfileItem::ProfileType type, const wxString& file)
{
    // Nothing reaches the library's log: the caller decides what to tell
    // the user.
    wxLogNull quiet;
    m_fault = ReadFault();
    if (file.empty() || !wxFileName::FileExists(file))
        return false;
    // A file this large is no profile list: it is not read at all (nor
    // what it grew to while it was read).
    std::string bytes;
    if (IsTooLarge(file) || !ReadAtMost(file, MAX_FILE_SIZE, &bytes) || bytes.size() > MAX_FILE_SIZE)
        return false;
    std::vector<std::unique_ptr<ProfileItem>> items;
    ProfileReader reader;
    if (!reader.Read(bytes, &items, &m_fault))
        return false;
    for (auto& item : items)
        Append(item.release());
    return true;
}

ProfileItem* TranscodingProfile::GetProfileItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= GetCount())
        return nullptr;
    return Item(static_cast<size_t>(index))->GetData();
}
