// The program's settings store: a per-user file under the XDG config folder
// with a machine-wide file behind it for values the user has none of.
// Groups are sub-keys, value names compare without regard to case, and
// texts read back have environment-variable references expanded, those
// written into the file by hand only: a text the store writes reads back as
// it was. Both files are read line by line as RepairText says: the per-user
// file is written again with the lines that can be read, the machine-wide
// file is never written (its readable lines are read from a copy in memory).
// A link at the per-user file stays a link: the file it names is read and
// written. A per-user file the user made read-only is never written.
#pragma once

#include <wx/fileconf.h>

#include <string>
#include <vector>

class SettingsStore : public wxFileConfig
{
public:
    // The store of application "Quillfern" by vendor "Corvanta".
    SettingsStore();
    // A store over explicit files (tests, tools); an empty global path
    // means no machine-wide file.
    SettingsStore(const wxString& localPath, const wxString& globalPath);
    ~SettingsStore() override;

    // Writes pending changes, creating the per-user folder when needed
    // (each folder made is private, mode 0700, whatever the umask). The
    // file is replaced as a whole: the new text goes into a file of its own
    // beside it, which then takes the file's name (a plain file keeps its
    // mode, a new one is made 0600). Through a link, the file it names is
    // replaced in its own folder and the link stays. A save that fails (a
    // read-only file is not written) leaves the file as it was and nothing
    // else behind, says so on stderr and gives false; a later Flush with no
    // further change gives the same answer without trying again.
    bool Flush(bool currentOnly = false) override;
    // Empties the per-user file: it is removed, and a file that a link
    // names is left empty so that the link keeps naming a file. A
    // read-only file is left as it is (false, and a line on stderr).
    bool DeleteAll() override;

    const wxString& GetLocalPath() const { return m_localPath; }

    // Where the files of the default store live.
    static wxString DefaultLocalPath();
    static wxString DefaultGlobalPath();

    // Whether some of the user's settings were lost at start: lines of the
    // per-user file that could not be read were left out (the file is then
    // written again with the lines that could be read), or the file could
    // not be read at all. The original was kept under DamagedCopy().
    bool LostSomeSettings() const { return m_lostSome; }
    const wxString& DamagedCopy() const { return m_damagedCopy; }

    // Whether it was plain at start that the per-user file cannot be
    // written: a folder stands at its path, the file is read-only, or the
    // folder that is to hold it is no folder the user may write into (for a
    // link, the folder of the file it names must exist). Every save then
    // fails.
    bool CannotKeepSettings() const { return m_cannotKeep; }

    // What the store makes of a per-user file's bytes.
    struct Repair
    {
        std::string text;     // the lines that can be read, as UTF-8
        bool changed = false; // lines were left out or bytes read as Latin-1
        size_t dropped = 0;   // lines left out
        // The groups that the file gives more than once, each as its first
        // group line names it ("[DigestPhotoParam]"): merged into one.
        std::vector<wxString> merged;
    };
    // Every line that the store can read is kept: comments, "[group]" lines
    // and key=value lines. A byte that is not part of a UTF-8 character is
    // read as Latin-1. A line holding a NUL byte, a line that is neither of
    // the three kinds (a key=value line needs a key) and a group line
    // without its "]", with the lines of that group, are left out (and
    // counted as dropped); so is whatever follows the "]" of a group line,
    // which loses no setting and is not counted. A group that the file
    // gives again is merged into where it came first, each key it gives
    // again taking the place of the earlier one (the library reads the
    // later key of a group, but cannot read a group given twice).
    static Repair RepairText(const std::string& bytes);

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    // Numbers are 32-bit, as in the registry: a stored number beyond that
    // range reads as the largest or smallest value; a text that is not a
    // number reads as missing.
    bool DoReadLong(const wxString& key, long* value) const override;
    // A flag reads as set for every number other than 0, silently.
    bool DoReadBool(const wxString& key, bool* value) const override;

private:
    // A file as the library is to read it: the file itself, or the lines of
    // it that can be read, in a copy in memory (path names it while fd is
    // open); no path when there is nothing to read.
    struct ReadFrom
    {
        ReadFrom() = default;
        ReadFrom(const ReadFrom&) = delete;
        ReadFrom& operator=(const ReadFrom&) = delete;
        ReadFrom(ReadFrom&& other) noexcept : path(other.path), fd(other.fd) { other.fd = -1; }
        ~ReadFrom();
        // Puts the text into a copy in memory; false when that fails.
        bool InMemory(const std::string& text);
        wxString path;
        int fd = -1;
    };
    // The per-user file: read from the file that a link at its path names,
    // or, when it has lines that cannot be read and the user made it
    // read-only, from a copy in memory.
    struct LocalCheck
    {
        wxString path;
        ReadFrom read;
        wxString damagedCopy;
        bool lostSome = false;
    };
    static LocalCheck CheckLocal(const wxString& path);
    // The machine-wide file: the file itself when it is sound, else the
    // lines of it that can be read, in memory; the file is never written.
    static ReadFrom PrepareGlobal(const wxString& path);
    SettingsStore(const LocalCheck& local, const ReadFrom& global);

    // The per-user file's text as the store holds it now.
    std::string CurrentText();

    wxString m_localPath;
    wxString m_damagedCopy;
    bool m_lostSome = false;
    bool m_cannotKeep = false;
    // The text last written to the file (or read from it at start), and
    // the text of the last save that failed.
    std::string m_keptText;
    std::string m_failedText;
    bool m_lastSaveFailed = false;
};

// The store's expansion of environment-variable references in a text read
// back: %NAME%, $NAME, ${NAME} and $(NAME) are replaced by the variable's
// value when it exists and left as they are otherwise; a backslash in front
// of % or $ is dropped and makes it literal. The program's own placeholders
// ("$ARG[...]" and "<%...%>" macros) are never taken for references.
wxString ExpandEnvReferences(const wxString& text);

// The text that the store writes for a text, so that the expansion gives
// the text back whatever the environment: a backslash goes in front of
// every % or $ that the expansion could take for the start of a reference,
// and of every one that follows a backslash. Other texts are written as
// they are, so that a file stays as readable as before.
wxString KeepFromExpanding(const wxString& text);
