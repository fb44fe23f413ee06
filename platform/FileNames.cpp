/*
 * Installs the byte-exact UTF-8 converter for file names and converts with it. A byte that is not
 * part of UTF-8 becomes a code point from U+100080 to U+1000FF, so ToBytes and FromBytes give back
 * exactly the bytes of any name; Readable turns those code points and control characters into
 * something that can be shown.
 */
#include "FileNames.h"

#include "GLibRules.h"

#include <wx/filename.h>
#include <wx/strconv.h>

namespace FileNames {

namespace {

// The code points that stand for kept bytes.
const wxUint32 kKeptFirst = 0x100000 + 0x80;
// Only bytes from 0x80 to 0xFF can fall outside UTF-8, so only that range needs kept code points.
const wxUint32 kKeptLast = 0x100000 + 0xFF;

wxMBConv& ByteExact()
{
    static wxMBConvUTF8 converter(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return converter;
}

}  // namespace

void UseByteExactConverter()
{
    wxConvFileName = &ByteExact();
}

std::string ToBytes(const wxString& text)
{
    if (text.empty())
        return std::string();
    const wxCharBuffer bytes = wxConvFileName->cWX2MB(text.wc_str());
    // An empty buffer for non-empty text means the conversion failed; plain UTF-8 then writes a
    // kept code point as its own four-byte sequence, not as the byte.
    if (bytes.length() > 0)
        return std::string(bytes.data(), bytes.length());
    // Only a converter other than the byte-exact one can fail.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString FromBytes(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    const wxString text(bytes.data(), *wxConvFileName, bytes.size());
    // Empty text for non-empty bytes means the converter in use failed, so the byte-exact one
    // decodes them instead.
    if (!text.empty())
        return text;
    return wxString(bytes.data(), ByteExact(), bytes.size());
}

wxString FileUrl(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return GLibRules::FileUri(name.GetFullPath());
}

wxString Readable(const wxString& name)
{
    wxString shown;
    shown.reserve(name.length());
    for (const wxUniChar c : name) {
        const wxUint32 v = c.GetValue();
        if (v >= kKeptFirst && v <= kKeptLast) {
            const wxUint32 byte = v - 0x100000;
            // Example: U+1000E9 shows as é, while U+100085 stands for a C1 control byte and shows
            // as U+FFFD.
            shown += byte >= 0xA0 ? wxUniChar(byte) : wxUniChar(0xFFFD);
        } else if (v < 0x20 || (v >= 0x7F && v <= 0x9F)) {
            shown += wxUniChar(0xFFFD);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace FileNames
