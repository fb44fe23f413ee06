// Fuzz target for the command builder: the input becomes one profile (two
// bytes of flags, then the option texts separated by NUL bytes), and every
// command built from it must keep the builder's rules — in particular the
// aspect fix must stay defined for any pair of sizes.
#include "FuzzProfile.h"

#include <cstddef>
#include <cstdint>

namespace {

// Texts in the order the input fills them: the size and aspect-fix values
// first, where the arithmetic is.
wxString ProfileItem::*const kTexts[] = {
    &ProfileItem::s, &ProfileItem::sourceVideoSize, &ProfileItem::fixAspectMethod, &ProfileItem::t,
    &ProfileItem::ss, &ProfileItem::exec, &ProfileItem::i, &ProfileItem::output, &ProfileItem::ext,
    &ProfileItem::f, &ProfileItem::vcodec, &ProfileItem::sharp, &ProfileItem::contrast, &ProfileItem::gamma,
    &ProfileItem::rotate, &ProfileItem::padcolor, &ProfileItem::ac, &ProfileItem::aspect, &ProfileItem::croptop,
    &ProfileItem::cropbottom, &ProfileItem::cropleft, &ProfileItem::cropright, &ProfileItem::padtop,
    &ProfileItem::padbottom, &ProfileItem::padleft, &ProfileItem::padright, &ProfileItem::target,
    &ProfileItem::vtag, &ProfileItem::r, &ProfileItem::acodec, &ProfileItem::ab, &ProfileItem::ar, &ProfileItem::b,
    &ProfileItem::title, &ProfileItem::vol, &ProfileItem::fs,
};

bool ProfileItem::*const kFlags[] = {
    &ProfileItem::fixAspect, &ProfileItem::y, &ProfileItem::deinterlace, &ProfileItem::mirror,
    &ProfileItem::an, &ProfileItem::vn, &ProfileItem::sameq, &ProfileItem::async,
    &ProfileItem::psp, &ProfileItem::pass2, &ProfileItem::disable_change_audio,
};

wxString Text(const char* data, size_t size)
{
    const wxString text = wxString::FromUTF8(data, size);
    return text.empty() && size ? wxString::From8BitData(data, size) : text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    ProfileItem p;
    const unsigned bits = data[0] | (data[1] << 8);
    for (size_t k = 0; k < sizeof kFlags / sizeof kFlags[0]; ++k)
        p.*kFlags[k] = (bits >> k) & 1;

    const char* text = reinterpret_cast<const char*>(data) + 2;
    const char* end = reinterpret_cast<const char*>(data) + size;
    size_t field = 0;
    while (text <= end && field < sizeof kTexts / sizeof kTexts[0]) {
        const char* stop = text;
        while (stop < end && *stop)
            ++stop;
        p.*kTexts[field++] = Text(text, static_cast<size_t>(stop - text));
        text = stop + 1;
    }
    CheckAllCommands(p);
    return 0;
}
