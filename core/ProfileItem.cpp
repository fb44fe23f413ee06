/*
 * Copies a profile, saves and loads it, and fills it from the quality, filter and aspect records.
 * One table of keys and member pointers drives both the write and the read, so both walk the same
 * fields in the same order, and a field left out of the table is neither saved nor loaded. The Set
 * methods turn the records' numbers into the decimal text the command builder reads.
 */
#include "ProfileItem.h"

#include "AspectFixResizeParam.h"
#include "FFmpegZrParam.h"
#include "QualityParam.h"

#include <wx/config.h>

namespace {

// The keyed values at the root of the store, in the order they are written.
// Exactly one of text and flag is set, except for the profile type.
struct StoredValue {
    const char* key;
    // At most one of these is non-null; the loops test text first, then flag, and treat a row with
    // neither as the profile type.
    wxString ProfileItem::*text;
    bool ProfileItem::*flag;
};

const StoredValue kStoredValues[] = {
    {"profile_Title", &ProfileItem::title, nullptr},
    {"profile_type", nullptr, nullptr},
    {"exec", &ProfileItem::exec, nullptr},
    {"output", &ProfileItem::output, nullptr},
    {"ext", &ProfileItem::ext, nullptr},
    {"i", &ProfileItem::i, nullptr},
    {"f", &ProfileItem::f, nullptr},
    {"y", nullptr, &ProfileItem::y},
    {"deinterlace", nullptr, &ProfileItem::deinterlace},
    {"psp", nullptr, &ProfileItem::psp},
    {"b", &ProfileItem::b, nullptr},
    {"r", &ProfileItem::r, nullptr},
    {"s", &ProfileItem::s, nullptr},
    {"aspect", &ProfileItem::aspect, nullptr},
    {"croptop", &ProfileItem::croptop, nullptr},
    {"cropbottom", &ProfileItem::cropbottom, nullptr},
    {"cropleft", &ProfileItem::cropleft, nullptr},
    {"cropright", &ProfileItem::cropright, nullptr},
    {"padtop", &ProfileItem::padtop, nullptr},
    {"padbottom", &ProfileItem::padbottom, nullptr},
    {"padleft", &ProfileItem::padleft, nullptr},
    {"padright", &ProfileItem::padright, nullptr},
    {"padcolor", &ProfileItem::padcolor, nullptr},
    {"vn", nullptr, &ProfileItem::vn},
    {"disable_change_audio", nullptr, &ProfileItem::disable_change_audio},
    {"vcodec", &ProfileItem::vcodec, nullptr},
    {"sameq", nullptr, &ProfileItem::sameq},
    {"pass2", nullptr, &ProfileItem::pass2},
    {"ab", &ProfileItem::ab, nullptr},
    {"ar", &ProfileItem::ar, nullptr},
    {"ac", &ProfileItem::ac, nullptr},
    {"an", nullptr, &ProfileItem::an},
    {"acodec", &ProfileItem::acodec, nullptr},
    {"vol", &ProfileItem::vol, nullptr},
    {"async", nullptr, &ProfileItem::async},
    {"t", &ProfileItem::t, nullptr},
    {"ss", &ProfileItem::ss, nullptr},
    {"fs", &ProfileItem::fs, nullptr},
};

}  // namespace

void ProfileItem::CopyFrom(ProfileItem* other)
{
    // Kept across the copy: every other field comes from other, then the duration and start offset
    // are reset to 0.000000, which the command builder treats as not set, so it adds no -t or -ss.
    const wxString keepTarget = target;
    const wxString keepFs = fs;
    const wxString keepSourceSize = sourceVideoSize;
    *this = *other;
    target = keepTarget;
    fs = keepFs;
    sourceVideoSize = keepSourceSize;
    t = "0.000000";
    ss = "0.000000";
}

void ProfileItem::WriteConfig(wxConfigBase* store)
{
    for (const StoredValue& v : kStoredValues) {
        if (v.text)
            store->Write(v.key, this->*v.text);
        else if (v.flag)
            store->Write(v.key, this->*v.flag);
        else
            store->Write(v.key, static_cast<long>(profile_type));
    }
}

// Overwrites only the table's fields: target, vtag, the filter and aspect fields and
// sourceVideoSize keep their values.
void ProfileItem::ReadConfig(wxConfigBase* store)
{
    for (const StoredValue& v : kStoredValues) {
        if (v.text) {
            wxString text;
            // A missing key leaves the field empty, the command builder's mark for an option not
            // set.
            store->Read(v.key, &text, wxString());
            this->*v.text = text;
        } else if (v.flag) {
            this->*v.flag = store->ReadBool(v.key, false);
        } else {
            // A missing key reads as 0 and gives the system type; any other number, such as 5,
            // gives PROFILE_TYPE_OTHER.
            profile_type = store->ReadLong(v.key, 0) == 0 ? PROFILE_TYPE_SYSTEM : PROFILE_TYPE_OTHER;
        }
    }
}

void ProfileItem::SetQualityParam(QualityParam* quality)
{
    s = quality->videoSize;
    b = quality->videoBitrate;
    ab = quality->audioBitrate;
    ar = quality->audioRate;
    ac = quality->audioChannel;
}

void ProfileItem::SetFFmpegZrParam(FFmpegZrParam* filters)
{
    mirror = filters->mirror;
    // Rotate 2 becomes "2" and then " -rotate 2"; rotate 0 becomes "0", which the builder leaves
    // out.
    rotate = wxString::Format("%d", filters->rotate);
    sharp = wxString::Format("%d", filters->sharp);
    contrast = wxString::Format("%d", filters->contrast);
    gamma = wxString::Format("%d", filters->gamma);
}

void ProfileItem::SetAspectFixResizeParam(AspectFixResizeParam* aspectParam, wxString sourceSize)
{
    fixAspect = aspectParam->fixAspect;
    // Read back with ParseLong by the builder: 0 pads, 1 cuts, any other value gives the plain
    // target size.
    fixAspectMethod = wxString::Format("%d", aspectParam->fixAspectMethod);
    sourceVideoSize = sourceSize;
}
