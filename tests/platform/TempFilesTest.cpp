// The temporary folder that running copies share: a copy that ends while
// another holds a share removes only what it made, and only while it is as
// it left it; a copy that ends alone empties the folder.
#include "FileStamp.h"
#include "PrivateFiles.h"
#include "TempFiles.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <csignal>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another running copy: a process of its own that holds its share of the
// folder (and its place in it, when asked) until it is let go.
class OtherCopy
{
public:
    explicit OtherCopy(const wxString& folder, bool withPlace = false)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_release) != 0)
            return;
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(m_release[1]);
            TempFiles::Join(folder);
            const std::string said = "j" + std::string(withPlace ? TempFiles::OwnPlace().fn_str() : "") + "\n";
            if (write(ready[1], said.data(), said.size()) != static_cast<ssize_t>(said.size()))
                _exit(2);
            char end;
            while (read(m_release[0], &end, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(m_release[0]);
        std::string said;
        char c = 0;
        while (m_pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            said += c;
        m_joined = c == '\n' && !said.empty() && said[0] == 'j';
        m_place = m_joined ? wxString(said.substr(1).c_str(), *wxConvFileName) : wxString();
        close(ready[0]);
    }
    ~OtherCopy() { End(); }

    bool Joined() const { return m_joined; }
    long Pid() const { return m_pid; }
    // Its place, when it was asked to make one.
    const wxString& Place() const { return m_place; }

    // The copy ends.
    void End()
    {
        if (m_pid <= 0)
            return;
        close(m_release[1]);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_joined = false;
    wxString m_place;
};

bool Exists(const wxString& path)
{
    return FileStamp::Of(path).present;
}

}  // namespace

TEST(TempFiles, ACopyRemovesOnlyWhatItMadeWhileAnotherRunsAndEverythingAlone)
{
    TempEnv env;
    const wxString folder = env.Root() + "/temp";
    ASSERT_TRUE(PrivateFiles::MakeFolder(folder));
    const wxString in = folder + "/";
    const wxString ownLog = wxString::Format("2pass.%lu.log", wxGetProcessId());

    // The other copy takes its share first (a share is not handed on to a
    // child process).
    OtherCopy other(folder);
    ASSERT_TRUE(other.Joined());
    TempFiles::Join(folder);
    TempFiles::NoteOwnNames(ownLog);

    const struct {
        const char* name;
        bool ours;     // this copy wrote it last (or it bears this copy's name)
        bool viaTool;  // written by a tool this copy ran, not by the copy
    } files[] = {
        {"_info.Quillfern.utf8.txt", true, false},
        {"_snapshot_.jpg", true, true},
        {"CommandHistory.txt", false, false},  // rewritten by the other copy
        {"00000001.jpg", false, false},        // rewritten, same size
        {"00000002.jpg", false, true},         // a link now stands there
        {"leftover.txt", false, false},        // noted by nobody
    };
    for (const auto& f : files) {
        const wxString path = in + f.name;
        if (f.viaTool) {
            ASSERT_TRUE(WriteFileBytes(path, "by the tool"));
            TempFiles::NoteWritten(path);
        } else if (std::string(f.name) != "leftover.txt") {
            ASSERT_EQ(PrivateFiles::Replace(path, "by this copy"), PrivateFiles::WriteResult::Written);
        }
    }
    ASSERT_TRUE(WriteFileBytes(in + "CommandHistory.txt", "by the other copy, longer"));
    ASSERT_TRUE(WriteFileBytes(in + "00000001.jpg", "by the  copy"));
    ASSERT_TRUE(wxRemoveFile(in + "00000002.jpg"));
    ASSERT_EQ(symlink((in + "leftover.txt").fn_str(), (in + "00000002.jpg").fn_str()), 0);
    ASSERT_TRUE(WriteFileBytes(in + "leftover.txt", "nobody's"));
    // Pass logs: this copy's by their name, and the other copy's.
    const wxString otherLog = wxString::Format("2pass.%ld.log-0.log", other.Pid());
    for (const wxString& name : {ownLog + "-0.log", ownLog + "-0.log.mbtree", otherLog})
        ASSERT_TRUE(WriteFileBytes(in + name, "log"));
    ASSERT_TRUE(wxMkdir(in + "sub"));
    ASSERT_TRUE(WriteFileBytes(in + "sub/kept.txt", "kept"));

    bool emptied = false;
    EXPECT_FALSE(TempFiles::EndUse([&] { emptied = true; }));
    EXPECT_FALSE(emptied);
    for (const auto& f : files)
        EXPECT_EQ(Exists(in + f.name), !f.ours) << f.name;
    EXPECT_FALSE(Exists(in + ownLog + "-0.log"));
    EXPECT_FALSE(Exists(in + ownLog + "-0.log.mbtree"));
    EXPECT_EQ(ReadFileBytes(in + otherLog), "log");
    EXPECT_EQ(ReadFileBytes(in + "CommandHistory.txt"), "by the other copy, longer");
    EXPECT_EQ(ReadFileBytes(in + "sub/kept.txt"), "kept");

    // The next run of this copy finds the other one gone: alone, it empties
    // the folder.
    other.End();
    TempFiles::Join(folder);
    EXPECT_TRUE(TempFiles::EndUse([&] { emptied = true; }));
    EXPECT_TRUE(emptied);
    // Without a share (no folder was joined) nothing is the copy's to empty.
    emptied = false;
    EXPECT_FALSE(TempFiles::EndUse([&] { emptied = true; }));
    EXPECT_FALSE(emptied);
}

// Each running copy has a place of its own in the folder. One whose copy
// has ended (nobody holds its lock) goes, with all that it holds, when a
// copy joins: a link in it goes, not what the link names. The place of a
// copy that runs stays, and a copy's own goes at its end.
TEST(TempFiles, EachCopyHasAPlaceOfItsOwnAndThoseOfEndedCopiesGo)
{
    TempEnv env;
    const wxString folder = env.Root() + "/temp";
    ASSERT_TRUE(PrivateFiles::MakeFolder(folder));
    const wxString outside = env.Root() + "/precious.txt";
    ASSERT_TRUE(WriteFileBytes(outside, "precious"));
    // What a killed copy left in its place: a picture, the sheet tool's
    // frames, a link.
    const wxString ended = folder + "/copy-Ended1";
    ASSERT_TRUE(wxMkdir(ended, 0700));
    ASSERT_TRUE(WriteFileBytes(ended + "/00000001.jpg", "picture"));
    ASSERT_TRUE(wxMkdir(ended + "/glim-Ab12Cd", 0700));
    ASSERT_TRUE(WriteFileBytes(ended + "/glim-Ab12Cd/cell0000.bmp", "frame"));
    ASSERT_EQ(symlink(outside.fn_str(), (ended + "/_snapshot_.jpg").fn_str()), 0);

    OtherCopy other(folder, true);
    ASSERT_TRUE(other.Joined());
    const wxString theirs = other.Place();
    ASSERT_TRUE(theirs.StartsWith(folder + "/copy-")) << theirs;
    ASSERT_TRUE(WriteFileBytes(theirs + "00000001.jpg", "their picture"));
    // The other copy came first: the ended copy's place went then.
    EXPECT_FALSE(Exists(ended));
    EXPECT_EQ(ReadFileBytes(outside), "precious");

    ASSERT_TRUE(wxMkdir(ended, 0700));
    ASSERT_TRUE(WriteFileBytes(ended + "/00000001.jpg", "picture"));
    TempFiles::Join(folder);
    EXPECT_FALSE(Exists(ended));
    const wxString ours = TempFiles::OwnPlace();
    ASSERT_TRUE(ours.StartsWith(folder + "/copy-")) << ours;
    EXPECT_NE(ours, theirs);
    EXPECT_EQ(ours, TempFiles::OwnPlace());
    EXPECT_EQ(ModeOf(ours.BeforeLast('/')), 0700);
    ASSERT_TRUE(WriteFileBytes(ours + "00000001.jpg", "our picture"));
    EXPECT_EQ(ReadFileBytes(theirs + "00000001.jpg"), "their picture");

    EXPECT_FALSE(TempFiles::EndUse([] {}));
    EXPECT_FALSE(Exists(ours.BeforeLast('/')));
    EXPECT_EQ(ReadFileBytes(theirs + "00000001.jpg"), "their picture");
    EXPECT_TRUE(TempFiles::OwnPlace().empty());
}
