/*
 * Finds the optical drives by listing the /sys/block entries named "sr" plus a number, and pairs
 * each device node with its first mount point from /proc/self/mounts. DriveOf maps a path to a
 * drive by its device node or by lying at or below its mount point. VolumeLabel and SetTray both
 * start from DriveOf, which calls Drives anew, so each call sees the mounts as they are now.
 * Opening a tray first unmounts a mounted disc with udisksctl, then umount2, then the umount
 * program, and checks the live table after each. Get serves the instance that Set put in place, or
 * else a static built on first use.
 */
#include "OpticalDrive.h"

#include "FileNames.h"
#include "GLibRules.h"
#include "ToolChildren.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <mntent.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Not owned; while it is nullptr, Get falls back to Computer().
OpticalDrive* g_drives = nullptr;

OpticalDrive& Computer()
{
    static OpticalDrive drives;
    return drives;
}

// The canonical form of an existing path; the path itself otherwise.
wxString Canonical(const wxString& path)
{
    // realpath fails for a path that does not exist, and the text is then compared as given.
    char resolved[PATH_MAX];
    const std::string bytes(path.fn_str());
    if (bytes.empty() || !realpath(bytes.c_str(), resolved))
        return path;
    return wxString(resolved, *wxConvFileName);
}

wxString WithoutTrailingSlashes(wxString path)
{
    // A lone "/" is kept: "/media/cd//" becomes "/media/cd", while "/" stays "/".
    while (path.length() > 1 && path.Last() == '/')
        path.RemoveLast();
    return path;
}

// The mount point of a device in a mount table, read with the C library's
// rules (its octal escapes of blanks, tabs, line ends and backslashes
// undone); the first one listed, empty when none is.
wxString MountPointOf(FILE* table, const wxString& device)
{
    if (!table)
        return wxString();
    const wxString canonical = Canonical(device);
    wxString found;
    struct mntent entry;
    // Holds the strings of one entry, which getmntent_r fills in again for each line.
    std::vector<char> buffer(16384);
    while (getmntent_r(table, &entry, buffer.data(), static_cast<int>(buffer.size()))) {
        // Mount points are names: their bytes are kept.
        const wxString source = FileNames::FromBytes(entry.mnt_fsname);
        // Sources such as "proc" or "tmpfs" are compared as text only; resolving a source lets a
        // link such as /dev/cdrom match /dev/sr0.
        if (source == device || (source.StartsWith("/") && Canonical(source) == canonical)) {
            found = FileNames::FromBytes(entry.mnt_dir);
            break;
        }
    }
    // The table is closed on every way out, so callers hand over the stream, including
    // MountPointIn's memory stream.
    endmntent(table);
    return found;
}

// The device's mount point in the system's table now.
wxString MountPointNow(const wxString& device)
{
    return MountPointOf(setmntent("/proc/self/mounts", "re"), device);
}

// Runs a program to its end, without a shell; its output is not looked
// at.
void RunAndWait(const char** argv)
{
    wxLogNull quiet;
    const ToolChildren::Launch program(ToolChildren::Kind::PROGRAM);
    // The call waits for the program to end, while the windows stay usable.
    wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE | wxEXEC_MAKE_GROUP_LEADER);
}

}  // namespace

OpticalDrive::~OpticalDrive() = default;

std::vector<OpticalDrive::Drive> OpticalDrive::Drives()
{
    std::vector<std::pair<long, wxString>> numbered;
    {
        wxLogNull quiet;
        wxDir block("/sys/block");
        wxString name;
        if (block.IsOpened() && block.GetFirst(&name, "sr*")) {
            do {
                long number;
                // Mid(2) drops "sr", so "sr10" gives 10 and a name such as "srx" is skipped;
                // sorting by number then puts sr2 before sr10, which sorting by text would not.
                if (name.Mid(2).ToLong(&number) && number >= 0)
                    numbered.emplace_back(number, name);
            } while (block.GetNext(&name));
        }
    }
    std::sort(numbered.begin(), numbered.end());

    std::vector<Drive> drives;
    for (const auto& entry : numbered) {
        Drive drive;
        drive.device = "/dev/" + entry.second;
        drive.mountPoint = MountPointNow(drive.device);
        drives.push_back(drive);
    }
    return drives;
}

wxString OpticalDrive::DriveOf(const wxString& path)
{
    if (path.empty())
        return wxString();
    const wxString given = WithoutTrailingSlashes(path);
    const wxString canonical = Canonical(given);
    for (const Drive& drive : Drives()) {
        if (given == drive.device || canonical == Canonical(drive.device))
            return drive.device;
        if (drive.mountPoint.empty())
            continue;
        const wxString mount = WithoutTrailingSlashes(drive.mountPoint);
        // Both forms are tried, so a path reached through a link still matches the mount it lies
        // on.
        for (const wxString& candidate : {given, canonical}) {
            // The added "/" keeps "/media/cd2/x" from matching the mount "/media/cd"; a mount at
            // "/" holds every absolute path.
            if (candidate == mount || (mount == "/" ? candidate.StartsWith("/") : candidate.StartsWith(mount + "/")))
                return drive.device;
        }
    }
    return wxString();
}

wxString OpticalDrive::VolumeLabel(const wxString& path)
{
    const wxString device = DriveOf(path);
    if (device.empty())
        return wxString();
    return ReadIsoVolumeLabel(device);
}

bool OpticalDrive::SetTray(const wxString& path, bool open)
{
    const wxString device = DriveOf(path);
    if (device.empty())
        return false;
    if (open) {
        for (const Drive& drive : Drives()) {
            // When the unmount fails, the tray is left shut.
            if (drive.device == device && !drive.mountPoint.empty() && !Unmount(drive))
                return false;
        }
    }
    return MoveTray(device, open);
}

bool OpticalDrive::Unmount(const Drive& drive)
{
    // Asks the live table by device rather than the remembered mount point, so a disc that is
    // still mounted elsewhere counts as mounted.
    auto mounted = [&drive]() { return !MountPointNow(drive.device).empty(); };
    const std::string device(drive.device.fn_str());
    const std::string mountPoint(drive.mountPoint.fn_str());
    // Each program is run as it is found in PATH.
    const std::string udisksctl = FileNames::ToBytes(GLibRules::ProgramInPath("udisksctl"));
    if (!udisksctl.empty()) {
        const char* argv[] = {udisksctl.c_str(), "unmount", "-b", device.c_str(), nullptr};
        RunAndWait(argv);
        if (!mounted())
            return true;
    }
    if (::umount2(mountPoint.c_str(), 0) == 0 && !mounted())
        return true;
    const std::string umount = FileNames::ToBytes(GLibRules::ProgramInPath("umount"));
    if (!umount.empty()) {
        const char* argv[] = {umount.c_str(), mountPoint.c_str(), nullptr};
        RunAndWait(argv);
    }
    // Only the table decides the result; the programs' exit statuses are never read.
    return !mounted();
}

bool OpticalDrive::MoveTray(const wxString& device, bool open)
{
    // O_NONBLOCK lets the device node open even without a disc in the drive.
    const int fd = ::open(device.fn_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const int rc = ::ioctl(fd, open ? CDROMEJECT : CDROMCLOSETRAY, 0);
    ::close(fd);
    return rc == 0;
}

wxString OpticalDrive::ReadIsoVolumeLabel(const wxString& file)
{
    // The primary volume descriptor sits in sector 16 (2048-byte sectors):
    // type 1, "CD001", version 1; the volume identifier is 32 characters at
    // offset 40, padded with blanks.
    const int fd = ::open(file.fn_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return wxString();
    unsigned char sector[2048];
    // Reads the one sector at offset 16 × 2048 = 32768; a shorter file gives a short read and an
    // empty label.
    const ssize_t n = ::pread(fd, sector, sizeof sector, 16 * 2048);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof sector))
        return wxString();
    if (sector[0] != 1 || std::string(reinterpret_cast<const char*>(sector + 1), 5) != "CD001" || sector[6] != 1)
        return wxString();
    std::string label(reinterpret_cast<const char*>(sector + 40), 32);
    // The count of 2 makes the NUL in " \0" count, so both blanks and NULs are trimmed; a label of
    // nothing but padding gives npos and so an empty label.
    const size_t end = label.find_last_not_of(" \0", std::string::npos, 2);
    label = end == std::string::npos ? std::string() : label.substr(0, end + 1);
    wxString text = wxString::FromUTF8(label.data(), label.size());
    // FromUTF8 gives an empty string for bytes that are not UTF-8; those bytes are then read as
    // Latin-1, so the label is still shown.
    if (text.empty() && !label.empty())
        text = wxString(label.data(), wxConvISO8859_1, label.size());
    return text;
}

wxString OpticalDrive::MountPointIn(const wxString& mounts, const wxString& device)
{
    std::string bytes = FileNames::ToBytes(mounts);
    if (bytes.empty())
        return wxString();
    // bytes outlives the stream, which MountPointOf closes before it returns.
    return MountPointOf(fmemopen(bytes.data(), bytes.size(), "r"), device);
}

OpticalDrive& OpticalDrive::Get()
{
    return g_drives ? *g_drives : Computer();
}

OpticalDrive* OpticalDrive::Set(OpticalDrive* drives)
{
    // When none was set, the computer's own instance is returned, and handing it back to Set works
    // just as nullptr does.
    OpticalDrive* before = g_drives ? g_drives : &Computer();
    g_drives = drives;
    return before;
}
