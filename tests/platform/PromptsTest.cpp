// The real dialogs when nobody will answer them: each kind, showing, is
// cancelled by EndAll; until ClearEnding none shows, and a message goes to
// stderr instead.
#include "TestEnv.h"
#include "TestWait.h"

#include "Prompts.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

class PromptsTest : public TempEnvTest
{
protected:
    void SetUp() override
    {
        // The file dialogs keep their settings in memory, not in the
        // desktop's store.
        env.SetEnv("GSETTINGS_BACKEND", "memory");
        Prompts::Install(nullptr);
    }
    void TearDown() override { Prompts::ClearEnding(); }

    // Runs ask with its dialog cancelled by EndAll as soon as it shows;
    // whether it showed.
    static bool CancelledWhenShown(const std::function<void()>& ask)
    {
        WhenReady cancel([] { return Prompts::Showing(); }, [] { Prompts::EndAll(); });
        ask();
        const bool shown = cancel.done;
        Prompts::ClearEnding();
        return shown;
    }

    // What ask wrote to stderr.
    std::string Stderr(const std::function<void()>& ask)
    {
        const wxString path = env.Root() + "/stderr.txt";
        std::fflush(stderr);
        const int saved = dup(2);
        const int file = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, 2);
        close(file);
        ask();
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        return ReadFileBytes(path);
    }
};

TEST_F(PromptsTest, EveryDialogThatShowsIsCancelledAsItsCancelDoes)
{
    wxWindow* none = nullptr;
    int button = 0;
    EXPECT_TRUE(CancelledWhenShown([&] { button = Prompts::Message("Go on?", "Question", wxYES_NO, none); }));
    EXPECT_EQ(wxCANCEL, button);
    bool yes = true;
    EXPECT_TRUE(CancelledWhenShown([&] { yes = Prompts::AskYesNo("Delete?", "Question"); }));
    EXPECT_FALSE(yes);
    wxString text = "unchanged";
    bool entered = true;
    EXPECT_TRUE(CancelledWhenShown([&] { entered = Prompts::EnterText(none, "Name", "Name", "all", &text); }));
    EXPECT_FALSE(entered);
    EXPECT_EQ("unchanged", text);
    wxArrayString files;
    files.Add("unchanged");
    EXPECT_TRUE(CancelledWhenShown([&] {
        files = Prompts::ChooseFiles(none, "Files", env.Root(), wxString(), "*.*", wxFD_OPEN | wxFD_MULTIPLE);
    }));
    EXPECT_TRUE(files.empty());
    wxString folder = "unchanged";
    EXPECT_TRUE(CancelledWhenShown([&] { folder = Prompts::ChooseFolder(none, "Folder", env.Root()); }));
    EXPECT_TRUE(folder.empty());
    EXPECT_FALSE(Prompts::Showing());
}

TEST_F(PromptsTest, WhileEndingNoDialogShowsAndAMessageGoesToStderr)
{
    Prompts::EndAll();
    // Nothing shows: a dialog that did would never return here.
    int button = 0;
    const std::string said = Stderr([&] { button = Prompts::Message("The settings cannot be kept.", "Message"); });
    EXPECT_EQ("Quillfern: The settings cannot be kept.\n", said);
    EXPECT_EQ(wxCANCEL, button);
    wxString text;
    EXPECT_FALSE(Prompts::EnterText(nullptr, "Name", "Name", "all", &text));
    EXPECT_TRUE(Prompts::ChooseFiles(nullptr, "Files", env.Root(), wxString(), "*.*", wxFD_OPEN).empty());
    EXPECT_TRUE(Prompts::ChooseFolder(nullptr, "Folder", env.Root()).empty());

    // Afterwards the dialogs show again.
    Prompts::ClearEnding();
    EXPECT_TRUE(CancelledWhenShown([] { Prompts::Message("Shown again", "Message"); }));
}

}  // namespace
