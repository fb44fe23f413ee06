// Fuzz target for the profile file loader: any file loads or is refused
// without a crash, a refused file leaves the list unchanged, indexes outside
// the list give nothing, and every loaded profile builds commands that keep
// the builder's rules.
#include "FuzzProfile.h"
#include "MemoryFile.h"
#include "TranscodingProfile.h"

#include <cstddef>
#include <cstdint>

namespace {

// The loader reads its input through the memory file's /proc name.
const MemoryFile& Input()
{
    static const MemoryFile input("fuzz_profile");
    FuzzCheck(input.IsOk());
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MemoryFile& input = Input();
    FuzzCheck(input.Write(data, size));
    const wxString& path = input.Path();

    TranscodingProfile list;
    const bool loaded = list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path);
    const size_t count = list.GetCount();
    FuzzCheck(loaded || count == 0);
    FuzzCheck(list.GetProfileItem(-1) == nullptr);
    FuzzCheck(list.GetProfileItem(static_cast<int>(count)) == nullptr);

    size_t walked = 0;
    for (auto node = list.GetFirst(); node; node = node->GetNext(), ++walked) {
        ProfileItem* item = node->GetData();
        FuzzCheck(item != nullptr && item == list.GetProfileItem(static_cast<int>(walked)));
        if (walked < 16)
            CheckAllCommands(*item);
    }
    FuzzCheck(walked == count);

    // A second load appends the same records again, or is refused again.
    FuzzCheck(list.LoadProfile(ProfileItem::PROFILE_TYPE_SYSTEM, path) == loaded);
    FuzzCheck(list.GetCount() == 2 * count);
    return 0;
}
