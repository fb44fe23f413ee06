// Fuzz target for the profile file loader: any file loads or is refused
// without a crash, a refused file leaves the list unchanged, indexes outside
// the list give nothing, and every loaded profile builds commands that keep
// the builder's rules.
#include "FuzzProfile.h"
#include "TranscodingProfile.h"

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input lives in a file in memory that no folder lists: nothing is left
// behind, however the run ends. The loader reads it through its /proc name.
int InputFile()
{
    static const int fd = memfd_create("fuzz_profile", MFD_CLOEXEC);
    FuzzCheck(fd >= 0);
    return fd;
}

wxString InputPath()
{
    return wxString::Format("/proc/self/fd/%d", InputFile());
}

void SetInput(const uint8_t* data, size_t size)
{
    const int fd = InputFile();
    FuzzCheck(ftruncate(fd, 0) == 0);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        FuzzCheck(n > 0);
        done += static_cast<size_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetInput(data, size);
    const wxString path = InputPath();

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
