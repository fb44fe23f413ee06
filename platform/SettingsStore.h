// The program's settings store: a per-user file under the XDG config folder
// with a machine-wide file behind it for values the user has none of.
// Groups are sub-keys, value names compare without regard to case, and
// texts read back have environment-variable references expanded.
#pragma once

#include <wx/fileconf.h>

class SettingsStore : public wxFileConfig
{
public:
    // The store of application "Quillfern" by vendor "Corvanta".
    SettingsStore();
    // A store over explicit files (tests, tools); an empty global path
    // means no machine-wide file.
    SettingsStore(const wxString& localPath, const wxString& globalPath);
    ~SettingsStore() override;

    // Writes pending changes, creating the per-user folder when needed.
    bool Flush(bool currentOnly = false) override;

    const wxString& GetLocalPath() const { return m_localPath; }

    // Where the files of the default store live.
    static wxString DefaultLocalPath();
    static wxString DefaultGlobalPath();

    // A per-user file that cannot be read as a settings file is moved to a
    // free name beside it (Quillfern.conf.damaged, .damaged.1, ...) so that
    // nothing is silently overwritten. Returns true if the file is usable
    // (or missing); the new name of a damaged file goes to movedTo.
    static bool SetAsideIfDamaged(const wxString& path, wxString* movedTo = nullptr);

    // Whether a file's bytes are a well-formed settings file.
    static bool IsWellFormed(const wxString& path);

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;

private:
    SettingsStore(const wxString& localPath, const wxString& globalPath, int);

    wxString m_localPath;
};

// The store's expansion of environment-variable references in a text read
// back: %NAME%, $NAME, ${NAME} and $(NAME) are replaced by the variable's
// value when it exists and left as they are otherwise; a backslash in front
// of % or $ is dropped and makes it literal. The program's own placeholders
// ("$ARG[...]" and "<%...%>" macros) are never taken for references.
wxString ExpandEnvReferences(const wxString& text);
