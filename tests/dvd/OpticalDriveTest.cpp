// The optical-drive layer: mount table, ISO 9660 label, which drive a path
// lies on, and that the tray is only ever asked of optical drives.
#include "OpticalDrive.h"

#include "FileNames.h"
#include "TestEnv.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The first matching line wins: /dev/sr0 has a second mount at /mnt/second, yet MY DISC is
// expected. The device must equal the whole first field, so /dev/sda finds nothing though
// /dev/sda1 is mounted, and an absent /dev/sr2 gives an empty string. Traced for /dev/sr3, \040
// becomes a blank and \134 a backslash, while the digits 351 after it stay as they are.
TEST(OpticalDriveMounts, FindsTheFirstMountOfTheDeviceAndDecodesEscapes)
{
    // The table as the system gives it: bytes (a mount point's name may
    // hold a byte that is no UTF-8, which the system writes as it is; it
    // escapes only blanks, tabs, line ends and backslashes, so a backslash
    // with digits after it in a name is an escaped backslash and digits).
    const wxString mounts = FileNames::FromBytes(
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sr1 /media/other iso9660 ro 0 0\n"
        "/dev/sr0 /media/me/MY\\040DISC\\134x iso9660 ro,nosuid 0 0\n"
        "/dev/sr0 /mnt/second udf ro 0 0\n"
        "/dev/sr3 /media/caf\xe9\\040\\134351t\xc3\xa9 iso9660 ro 0 0\n");
    const struct {
        const char* device;
        const char* mountPoint;  // bytes
    } cases[] = {
        {"/dev/sr0", "/media/me/MY DISC\\x"}, {"/dev/sr1", "/media/other"}, {"/dev/sr2", ""}, {"/dev/sda", ""},
        {"/dev/sr3", "/media/caf\xe9 \\351t\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNames::ToBytes(OpticalDrive::MountPointIn(mounts, c.device)), c.mountPoint) << c.device;
    EXPECT_EQ(OpticalDrive::MountPointIn("", "/dev/sr0"), "");
}

// Builds 18 sectors of 2048 bytes, so the descriptor starts at byte 32768 (sector 16, where ISO
// 9660 puts it). It carries type 1, the "CD001" mark and version 1, with the label padded with
// blanks to 32 bytes at offset 40. valid=false writes type 2, which is not the primary descriptor.
std::string IsoImage(const std::string& label, bool valid = true)
{
    std::string image(18 * 2048, '\0');
    char* pvd = &image[16 * 2048];
    pvd[0] = valid ? 1 : 2;
    std::memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    std::string field = label;
    field.resize(32, ' ');
    std::memcpy(pvd + 40, field.data(), 32);
    return image;
}

class IsoLabelTest : public TempEnvTest
{
};

TEST_F(IsoLabelTest, ReadsTheVolumeIdentifierOfThePrimaryDescriptor)
{
    // The blank padding is expected back trimmed, a full 32-byte label comes back whole, and a
    // file too short to reach sector 16 or an empty file gives an empty label.
    const struct {
        std::string bytes;
        const char* label;
    } cases[] = {
        {IsoImage("MY_MOVIE"), "MY_MOVIE"},
        {IsoImage("A LABEL WITH BLANKS"), "A LABEL WITH BLANKS"},
        {IsoImage("EXACTLY_THIRTY_TWO_CHARACTERS_XX"), "EXACTLY_THIRTY_TWO_CHARACTERS_XX"},
        {IsoImage(""), ""},
        {IsoImage("NOT_PRIMARY", false), ""},
        {std::string(1000, 'x'), ""},
        {std::string(), ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case writes its own file, so a label read before cannot stand in for a later one.
        const wxString file = wxString::Format("image%d.iso", n++);
        ASSERT_TRUE(WriteFileBytes(file, c.bytes));
        EXPECT_EQ(OpticalDrive::ReadIsoVolumeLabel(file), c.label) << c.label;
    }
    EXPECT_EQ(OpticalDrive::ReadIsoVolumeLabel("no-such-file.iso"), "");
}

// Drives of a test: one mounted, one without a disc.
class TwoDrives : public OpticalDrive
{
public:
    // Fixed drives let DriveOf and SetTray be checked without hardware; the empty mount point
    // stands for a drive without a mounted disc.
    std::vector<Drive> Drives() override { return {{"/dev/sr0", "/media/me/DISC"}, {"/dev/sr1", ""}}; }
};

TEST(OpticalDriveOf, NamesTheDriveOfDeviceNodesAndMountedFolders)
{
    TwoDrives drives;
    // A mounted folder matches only at a path separator, so DISCOVERY is not on the drive mounted
    // at DISC, while a trailing slash or a subfolder is.
    const struct {
        const char* path;
        const char* drive;
    } cases[] = {
        {"/dev/sr0", "/dev/sr0"},
        {"/dev/sr1", "/dev/sr1"},
        {"/media/me/DISC", "/dev/sr0"},
        {"/media/me/DISC/", "/dev/sr0"},
        {"/media/me/DISC/VIDEO_TS", "/dev/sr0"},
        {"/media/me/DISCOVERY/VIDEO_TS", ""},
        {"/home/me/rips/DISC1/VIDEO_TS", ""},
        {"/dev/sda", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drives.DriveOf(c.path), c.drive) << c.path;
}

TEST(OpticalDriveTray, IsNeverAskedOfAnythingButAnOpticalDrive)
{
    // No such drives here: nothing is opened, whatever the path.
    class NoDrives : public OpticalDrive
    {
    public:
        // With an empty drive list, every path is refused before any device is touched.
        std::vector<Drive> Drives() override { return {}; }
    } none;
    for (const char* path : {"/dev/sda", "/dev/null", "/tmp", ""})
        EXPECT_FALSE(none.SetTray(path, true)) << path;
    EXPECT_EQ(none.VolumeLabel("/dev/null"), "");
}

TEST(OpticalDriveTray, AMountedDiscIsUnmountedBeforeTheTrayOpens)
{
    // Records what the tray request asks of the drives.
    class Recording : public TwoDrives
    {
    public:
        // Records the device and mount point, and returns the unmounts setting so a failed unmount
        // can be played.
        bool Unmount(const Drive& drive) override
        {
            calls.push_back("unmount " + drive.device + " " + drive.mountPoint);
            return unmounts;
        }
        bool MoveTray(const wxString& device, bool open) override
        {
            calls.push_back((open ? "open " : "close ") + device);
            return true;
        }
        std::vector<wxString> calls;
        bool unmounts = true;
    };
    // An open first unmounts a mounted disc. A failed unmount returns false and moves no tray, a
    // close skips the unmount, and a path on no drive makes no call at all.
    const struct {
        const char* path;
        bool open;
        bool unmounts;
        bool result;
        std::vector<wxString> calls;
    } cases[] = {
        {"/media/me/DISC/VIDEO_TS", true, true, true, {"unmount /dev/sr0 /media/me/DISC", "open /dev/sr0"}},
        {"/dev/sr0", true, false, false, {"unmount /dev/sr0 /media/me/DISC"}},
        {"/dev/sr0", false, true, true, {"close /dev/sr0"}},
        {"/dev/sr1", true, true, true, {"open /dev/sr1"}},
        {"/home/me", true, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.open ? " open" : " close"));
        Recording drives;
        drives.unmounts = c.unmounts;
        EXPECT_EQ(drives.SetTray(c.path, c.open), c.result);
        EXPECT_EQ(drives.calls, c.calls);
    }
}

TEST(OpticalDriveComputer, ListsOnlyDeviceNodesOfOpticalDrives)
{
    // On a real machine the list may be empty. Each device listed must be an optical node and must
    // map back to itself.
    for (const OpticalDrive::Drive& drive : OpticalDrive::Get().Drives()) {
        EXPECT_TRUE(drive.device.StartsWith("/dev/sr")) << drive.device;
        EXPECT_EQ(OpticalDrive::Get().DriveOf(drive.device), drive.device);
    }
}

TEST(OpticalDriveGet, ReplacedDrivesAreUsedUntilPutBack)
{
    TwoDrives drives;
    // Set hands back the instance in use before. Since Get is shared by every test, the replaced
    // drives must be put back, as Set(nullptr) does here, or later tests would see the fakes.
    OpticalDrive* before = OpticalDrive::Set(&drives);
    EXPECT_EQ(&OpticalDrive::Get(), &drives);
    EXPECT_EQ(OpticalDrive::Get().Drives().size(), 2u);
    OpticalDrive::Set(nullptr);
    EXPECT_NE(&OpticalDrive::Get(), &drives);
    EXPECT_EQ(&OpticalDrive::Get(), before);
}

}  // namespace
