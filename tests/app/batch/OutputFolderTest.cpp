// The output folder: where a first start puts it, and what Convert says
// when the folder of "Save this Directory" cannot take the files.
#include "BatchSupport.h"

#include "SettingsStore.h"

namespace {

class OutputFolderTest : public BatchTest
{
protected:
    // The user folders are read once in a program's life (GLib keeps them),
    // and when they are read again a folder that the file no longer names
    // keeps the value read before. A first start reads them fresh: here they
    // are read as by a program that starts now, where a desktop that no
    // file names is the home folder's "Desktop". dirs is the file
    // user-dirs.dirs of the config folder, none when empty.
    static void ReadUserFoldersAsAFirstStart(const wxString& configHome, const std::string& dirs)
    {
        const wxString file = configHome + "/user-dirs.dirs";
        ASSERT_TRUE(WriteFileBytes(file, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"));
        Toolkit::ReadUserFoldersAgain();
        if (dirs.empty())
            RemoveIfThere(file);
        else
            ASSERT_TRUE(WriteFileBytes(file, dirs));
        Toolkit::ReadUserFoldersAgain();
    }
};

TEST_F(OutputFolderTest, FirstStartTakesTheDesktopThatTheUserFoldersName)
{
    const wxString home = env.Home();
    const wxString other = env.Root() + "/other config";
    struct Case {
        const char* name;
        wxString configHome;  // XDG_CONFIG_HOME, empty for unset
        std::string dirs;     // user-dirs.dirs, empty for none
        std::vector<wxString> folders;
        wxString expected;
    };
    const Case cases[] = {
        {"no user folders, no Desktop", env.UserConfigHome(), "", {}, home},
        {"no user folders, a Desktop", env.UserConfigHome(), "", {home + "/Desktop"}, home + "/Desktop"},
        {"named by the user folders", env.UserConfigHome(), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         {home + "/Schreibtisch", home + "/Desktop"}, home + "/Schreibtisch"},
        {"named but missing", env.UserConfigHome(), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         {home + "/Desktop"}, home},
        {"an absolute path", env.UserConfigHome(), "XDG_DESKTOP_DIR=\"" + (env.Root() + "/my desk").utf8_string() + "\"\n",
         {env.Root() + "/my desk"}, env.Root() + "/my desk"},
        {"comments, other folders and a later line", env.UserConfigHome(),
         "# XDG_DESKTOP_DIR=\"$HOME/wrong\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "  XDG_DESKTOP_DIR=\"$HOME/first\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"",
         {home + "/wrong", home + "/Downloads", home + "/first", home + "/Bureau"}, home + "/Bureau"},
        {"other letters and blanks", env.UserConfigHome(), "XDG_DESKTOP_DIR=\"$HOME/\xc3\x81rea de trabajo\"\n",
         {home + wxString::FromUTF8("/\xc3\x81rea de trabajo")}, home + wxString::FromUTF8("/\xc3\x81rea de trabajo")},
        {"desktop turned off", env.UserConfigHome(), "XDG_DESKTOP_DIR=\"$HOME/\"\n", {home + "/Desktop"}, home},
        {"the config folder of XDG_CONFIG_HOME", other, "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n",
         {home + "/Escritorio"}, home + "/Escritorio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Destroy();
        RemoveIfThere(SettingsStore::DefaultLocalPath());
        for (const wxString& folder : {home + "/Desktop", home + "/Schreibtisch", env.Root() + "/my desk"})
            wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        for (const wxString& folder : c.folders)
            ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        for (const wxString& config : {env.UserConfigHome(), other}) {
            RemoveIfThere(config + "/user-dirs.dirs");
            wxFileName::Mkdir(config, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        }
        env.SetEnv("XDG_CONFIG_HOME", c.configHome);
        ReadUserFoldersAsAFirstStart(c.configHome, c.dirs);

        Create();
        EXPECT_EQ(c.expected, frame->outputDirectoryText->GetValue());
        for (const wxString& folder : c.folders)
            wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
    env.SetEnv("XDG_CONFIG_HOME", env.UserConfigHome());

    // A stored folder is kept, whether it exists or not (Convert says so).
    Destroy();
    Store("txtOutputDirectory", env.Root() + "/gone");
    Create();
    EXPECT_EQ(env.Root() + "/gone", frame->outputDirectoryText->GetValue());
}

TEST_F(OutputFolderTest, ConvertSaysWhenTheOutputFolderIsMissing)
{
    Open(SINGLE);
    const wxString clip = Clip("a.avi");
    AddRow(clip);
    const wxString missingText =
        "The output folder \"" + out + "/missing\" does not exist. Choose an existing folder for the converted files.";
    const struct {
        wxString folder;
        wxString message;
    } cases[] = {
        {"", "No output folder is given. Choose the folder for the converted files."},
        {"  ", "No output folder is given. Choose the folder for the converted files."},
        {out + "/missing", missingText},
        {clip, "The output folder \"" + clip + "\" does not exist. Choose an existing folder for the converted files."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.utf8_string());
        prompts.Clear();
        frame->outputDirectoryText->SetValue(c.folder);
        frame->SetStatusText("before");
        ClickConvert();
        ASSERT_EQ(1u, prompts.Calls().size());
        EXPECT_EQ(c.message, prompts.Calls()[0].message);
        EXPECT_EQ(wxString("Error"), prompts.Calls()[0].caption);
        // Nothing ran, nothing was planned or marked.
        EXPECT_FALSE(frame->batchRunning);
        EXPECT_FALSE(frame->converter->IsRunning());
        EXPECT_TRUE(frame->commandLines.empty());
        EXPECT_EQ(wxString(), Cell(0));
        EXPECT_EQ(wxString("before"), Status());
    }
    wxArrayString written;
    wxDir::GetAllFiles(out, &written);
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(wxFileExists("/a.mp4"));

    // Beside the inputs the field is not used.
    prompts.Clear();
    frame->saveInputDirectoryRadio->SetValue(true);
    frame->outputDirectoryText->SetValue(out + "/missing");
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(wxFileExists(in + "/a.mp4"));
    EXPECT_EQ(wxString("Complete"), Cell(0));
}

}  // namespace
