// Optical drives of this computer: which there are, where their discs are
// mounted, a disc's volume label and the tray. Behind one replaceable
// interface so that tests can put drives of their own in place.
#pragma once

#include <wx/string.h>

#include <vector>

class OpticalDrive
{
public:
    struct Drive {
        wxString device;      // device node, e.g. /dev/sr0
        wxString mountPoint;  // where its disc is mounted; empty when it is not
    };

    virtual ~OpticalDrive();

    // The optical drives in the order of their numbers (/sys/block/sr*),
    // each with its mount point from /proc/self/mounts.
    virtual std::vector<Drive> Drives();

    // The volume label of the disc in the drive that the path names or lies
    // on (ISO 9660 primary volume descriptor); empty when the path is on no
    // optical drive or the label cannot be read.
    virtual wxString VolumeLabel(const wxString& path);

    // Opens (ejects) or closes the tray of the drive that the path names or
    // lies on. A disc that is mounted is unmounted first, since the drive
    // keeps the tray of a mounted disc shut. Only optical drives are ever
    // asked; false for anything else, when the disc stays mounted and when
    // the drive refuses.
    bool SetTray(const wxString& path, bool open);

    // Unmounts the disc of a drive the way the desktop does: with udisksctl
    // when it is installed, else with umount(2) and then the umount
    // command. True when the disc is no longer mounted afterwards.
    virtual bool Unmount(const Drive& drive);

    // Moves the tray of a drive (its device node); false when the drive
    // refuses.
    virtual bool MoveTray(const wxString& device, bool open);

    // The device node of the optical drive that the path names (its device
    // node) or lies on (at or below its mount point); empty when none.
    wxString DriveOf(const wxString& path);

    // The volume identifier of an ISO 9660 image or device, trailing blanks
    // removed; empty when the file holds no primary volume descriptor.
    static wxString ReadIsoVolumeLabel(const wxString& file);

    // The mount point of a device in a text in the form of /proc/self/mounts,
    // read as the C library reads that table (getmntent: \040 and the other
    // escapes the system writes are undone); the first one listed, empty
    // when the device is not mounted.
    static wxString MountPointIn(const wxString& mounts, const wxString& device);

    // The drives in use.
    static OpticalDrive& Get();
    // Puts other drives in place (not owned) and returns those in use
    // before; nullptr restores the computer's own.
    static OpticalDrive* Set(OpticalDrive* drives);
};
