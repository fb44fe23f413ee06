// The private folders and the files written into them: folders 0700 under
// any umask, files never written through a link or into a FIFO.
#include "PrivateFiles.h"
#include "ScriptedPrompts.h"
#include "TestEnv.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets the process umask for a scope.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_old(umask(mask)) {}
    ~Umask() { umask(m_old); }

private:
    mode_t m_old;
};

class PrivateFilesTest : public TempEnvTest
{
protected:
    // Runs body in a child process as a user who is not root (nobody, when
    // the tests run as root), in a folder of that user's: root may open any
    // folder whatever its mode, a normal user may not. What body returns is
    // the child's account of what went wrong; empty when all held.
    std::string AsNormalUser(const std::function<std::string(const wxString& folder)>& body)
    {
        const bool root = geteuid() == 0;
        const uid_t user = root ? 65534 : geteuid();
        const gid_t group = root ? 65534 : getegid();
        // Others may pass through the test's folder to the user's own.
        if (root && chmod(env.Root().fn_str(), 0711) != 0)
            return "the test's folder could not be opened to others";
        const wxString folder = env.Root() + "/user";
        if (mkdir(folder.fn_str(), 0700) != 0 || chown(folder.fn_str(), user, group) != 0)
            return "the user's folder could not be made";
        int report[2];
        if (pipe(report) != 0)
            return "no pipe";
        fflush(nullptr);
        const pid_t child = fork();
        if (child < 0)
            return "no child";
        if (child == 0) {
            close(report[0]);
            std::string said;
            if (root && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
                said = "the child could not become the user";
            else if (geteuid() == 0)
                said = "the child still runs as root";
            else
                said = body(folder);
            if (!said.empty() && write(report[1], said.data(), said.size()) < 0)
                _exit(2);
            _exit(0);
        }
        close(report[1]);
        std::string said;
        char buf[512];
        for (ssize_t n; (n = read(report[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            said.append(buf, static_cast<size_t>(n));
        }
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            said += " (the child ended with status " + std::to_string(status) + ")";
        return said;
    }

    ScriptedPrompts prompts;
    RecordingLog log;
};

}  // namespace

TEST_F(PrivateFilesTest, FoldersAreMadePrivateWhateverTheUmask)
{
    for (mode_t mask : {0000, 0022, 0077, 0277, 0777}) {
        SCOPED_TRACE(mask);
        Umask scoped(mask);
        const wxString made = env.Root() + wxString::Format("/made%o", mask);
        EXPECT_TRUE(PrivateFiles::MakeFolder(made));
        EXPECT_EQ(ModeOf(made), 0700);
        // A folder an earlier version made open to everybody is closed.
        const wxString old = env.Root() + wxString::Format("/old%o", mask);
        ASSERT_EQ(mkdir(old.fn_str(), 0777), 0);
        ASSERT_EQ(chmod(old.fn_str(), 0777), 0);
        EXPECT_TRUE(PrivateFiles::MakeFolder(old));
        EXPECT_EQ(ModeOf(old), 0700);
        // A folder with a trailing separator is the same folder.
        EXPECT_TRUE(PrivateFiles::MakeFolder(made + "/"));
        EXPECT_EQ(ModeOf(made), 0700);
    }
    // A link the user made to a folder of theirs: the folder it names.
    const wxString target = env.Root() + "/elsewhere";
    ASSERT_EQ(mkdir(target.fn_str(), 0755), 0);
    ASSERT_EQ(symlink(target.fn_str(), (env.Root() + "/linked").fn_str()), 0);
    EXPECT_TRUE(PrivateFiles::MakeFolder(env.Root() + "/linked"));
    EXPECT_EQ(ModeOf(target), 0700);
    EXPECT_TRUE(log.messages.empty());
}

// As a user who is not root, with a umask that takes the owner's own bits:
// the data folder and the temporary folder in it end at 0700 (also when an
// earlier run left them at mode 0), and a file written there can be written
// again.
TEST_F(PrivateFilesTest, FoldersArePrivateWhateverTheUmaskForANormalUser)
{
    const std::string said = AsNormalUser([](const wxString& folder) {
        std::string wrong;
        const auto expectMode = [&wrong](const wxString& path, int mode, const char* what) {
            if (ModeOf(path) != mode)
                wrong += wxString::Format("%s: mode %o, not %o; ", what, ModeOf(path), mode).utf8_string();
        };
        int n = 0;
        for (mode_t mask : {0777, 0700, 0477, 0400, 0277, 0022}) {
            const std::string trace = wxString::Format("umask %04o: ", mask).utf8_string();
            umask(mask);
            const wxString data = folder + wxString::Format("/data%d", n++);
            const wxString temp = data + "/temp";
            if (!PrivateFiles::MakeFolder(data))
                wrong += trace + "the data folder was not made; ";
            if (!PrivateFiles::MakeOwnFolder(temp))
                wrong += trace + "the temporary folder was not made; ";
            expectMode(data, 0700, (trace + "data folder").c_str());
            expectMode(temp, 0700, (trace + "temporary folder").c_str());
            for (const char* text : {"first", "second"}) {
                if (PrivateFiles::Replace(temp + "/CommandHistory.txt", text) != PrivateFiles::WriteResult::Written)
                    wrong += trace + "the file was not written (" + text + "); ";
            }
            expectMode(temp + "/CommandHistory.txt", 0600, (trace + "file").c_str());
            // Folders an earlier run left at mode 0 are put back.
            umask(0);
            if (chmod(temp.fn_str(), 0) != 0 || chmod(data.fn_str(), 0) != 0)
                wrong += trace + "the folders could not be closed; ";
            umask(mask);
            if (!PrivateFiles::MakeFolder(data) || !PrivateFiles::MakeOwnFolder(temp))
                wrong += trace + "folders at mode 0 were not taken; ";
            expectMode(data, 0700, (trace + "data folder at mode 0").c_str());
            expectMode(temp, 0700, (trace + "temporary folder at mode 0").c_str());
        }
        return wrong;
    });
    EXPECT_EQ(said, "");
}

TEST_F(PrivateFilesTest, AFolderThatCannotBeMadeIsToldOnStderrOnly)
{
    ASSERT_TRUE(WriteFileBytes(env.Root() + "/file", "x"));
    EXPECT_FALSE(PrivateFiles::MakeFolder(env.Root() + "/file"));
    EXPECT_FALSE(PrivateFiles::MakeFolder(env.Root() + "/file/temp"));
    EXPECT_FALSE(PrivateFiles::MakeFolder(env.Root() + "/missing/temp"));
    EXPECT_EQ(ReadFileBytes(env.Root() + "/file"), "x");
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(PrivateFilesTest, WritesReplaceTheWholeFile)
{
    Umask scoped(0);
    const wxString path = env.Root() + "/CommandHistory.txt";
    EXPECT_TRUE(PrivateFiles::WriteText(path, wxString::FromUTF8("first, longer line \xc3\xa9\r\n")));
    EXPECT_EQ(ReadFileBytes(path), "first, longer line \xc3\xa9\r\n");
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_TRUE(PrivateFiles::WriteText(path, "short\r\n"));
    EXPECT_EQ(ReadFileBytes(path), "short\r\n");
    EXPECT_TRUE(PrivateFiles::WriteText(path, ""));
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(PrivateFilesTest, NothingIsWrittenThroughALinkOrIntoAFifo)
{
    const wxString victim = env.Root() + "/victim.txt";
    ASSERT_TRUE(WriteFileBytes(victim, "precious"));
    const wxString linked = env.Root() + "/_info.Quillfern.utf8.txt";
    ASSERT_EQ(symlink(victim.fn_str(), linked.fn_str()), 0);
    const wxString dangling = env.Root() + "/CommandHistory.txt";
    ASSERT_EQ(symlink((env.Root() + "/created-by-the-write").fn_str(), dangling.fn_str()), 0);
    const wxString fifo = env.Root() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const wxString folder = env.Root() + "/folder";
    ASSERT_EQ(mkdir(folder.fn_str(), 0700), 0);

    for (const wxString& path : {linked, dangling, fifo, folder}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PrivateFiles::Replace(path, "planted"), PrivateFiles::WriteResult::NotPlainFile);
        prompts.Clear();
        EXPECT_FALSE(PrivateFiles::WriteText(path, "planted"));
        // The user is told, once for each path.
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_NE(prompts.Calls()[0].message.Find(path), wxNOT_FOUND);
        EXPECT_EQ(prompts.Calls()[0].caption, "Error");
        EXPECT_FALSE(PrivateFiles::WriteText(path, "planted"));
        EXPECT_EQ(prompts.Calls().size(), 1u);
    }
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_TRUE(IsLink(linked));
    EXPECT_TRUE(IsLink(dangling));
    EXPECT_FALSE(wxFileName::Exists(env.Root() + "/created-by-the-write", wxFILE_EXISTS_ANY));
    // With a reader on the FIFO the open would succeed: still refused.
    const int reader = open(fifo.fn_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(PrivateFiles::Replace(fifo, "planted"), PrivateFiles::WriteResult::NotPlainFile);
    char buf[16];
    EXPECT_LE(read(reader, buf, sizeof buf), 0);
    close(reader);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(PrivateFilesTest, AFileThatCannotBeWrittenIsToldOnStderrOnly)
{
    EXPECT_EQ(PrivateFiles::Replace(env.Root() + "/missing/CommandHistory.txt", "x"), PrivateFiles::WriteResult::Failed);
    EXPECT_FALSE(PrivateFiles::WriteText(env.Root() + "/missing/CommandHistory.txt", "x"));
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(log.messages.empty());
}

// The temporary folder is taken only as a real folder of the user's own:
// a link there goes (what it names stays as it is), and so does an empty
// folder of another user; a new private folder takes the place.
TEST_F(PrivateFilesTest, TheTemporaryFolderIsNeverALinkNorAnotherUsersFolder)
{
    const wxString elsewhere = env.Root() + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.fn_str(), 0755), 0);
    ASSERT_TRUE(WriteFileBytes(elsewhere + "/kept.txt", "precious"));
    const bool root = geteuid() == 0;
    enum Plant { LINK_TO_FOLDER, DANGLING_LINK, LINK_TO_FILE, EMPTY_FOREIGN, FULL_FOREIGN, PLAIN_FILE };
    const struct {
        const char* what;
        Plant plant;
        bool made;    // a private folder of the user's stands there afterwards
        bool unsafe;  // otherwise: tools must not write there
        bool needsRoot;
    } cases[] = {
        {"a link to a folder of the user's", LINK_TO_FOLDER, true, false, false},
        {"a link that points nowhere", DANGLING_LINK, true, false, false},
        {"a link to a file", LINK_TO_FILE, true, false, false},
        {"an empty folder of another user", EMPTY_FOREIGN, true, false, true},
        {"a folder of another user with files in it", FULL_FOREIGN, false, true, true},
        {"a plain file", PLAIN_FILE, false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue;
        const wxString data = env.Root() + wxString::Format("/data%d", n++);
        ASSERT_EQ(mkdir(data.fn_str(), 0700), 0);
        const wxString temp = data + "/temp";
        switch (c.plant) {
        case LINK_TO_FOLDER: ASSERT_EQ(symlink(elsewhere.fn_str(), temp.fn_str()), 0); break;
        case DANGLING_LINK: ASSERT_EQ(symlink((env.Root() + "/nothing").fn_str(), temp.fn_str()), 0); break;
        case LINK_TO_FILE: ASSERT_EQ(symlink((elsewhere + "/kept.txt").fn_str(), temp.fn_str()), 0); break;
        case EMPTY_FOREIGN:
        case FULL_FOREIGN:
            ASSERT_EQ(mkdir(temp.fn_str(), 0777), 0);
            if (c.plant == FULL_FOREIGN) {
                ASSERT_TRUE(WriteFileBytes(temp + "/theirs.txt", "theirs"));
            }
            ASSERT_EQ(chown(temp.fn_str(), 65534, 65534), 0);
            break;
        case PLAIN_FILE: ASSERT_TRUE(WriteFileBytes(temp, "not a folder")); break;
        }
        // The same folder with a trailing separator.
        EXPECT_EQ(PrivateFiles::MakeOwnFolder(temp + "/"), c.made);
        struct stat st;
        ASSERT_EQ(lstat(temp.fn_str(), &st), 0);
        if (c.made) {
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_uid, geteuid());
            EXPECT_EQ(ModeOf(temp), 0700);
        }
        EXPECT_EQ(PrivateFiles::IsUnsafeFolder(temp), c.unsafe);
        if (c.plant == FULL_FOREIGN) {
            EXPECT_EQ(ReadFileBytes(temp + "/theirs.txt"), "theirs");
        }
        if (c.plant == PLAIN_FILE) {
            EXPECT_EQ(ReadFileBytes(temp), "not a folder");
        }
    }
    EXPECT_EQ(ReadFileBytes(elsewhere + "/kept.txt"), "precious");
    EXPECT_EQ(ModeOf(elsewhere), 0755);
    EXPECT_FALSE(wxFileName::Exists(env.Root() + "/nothing", wxFILE_EXISTS_ANY));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(prompts.Calls().empty());
}

// A folder whose holder belongs to another user is no private folder
// either, and an unsafe folder is told in one message.
TEST_F(PrivateFilesTest, AnUnsafeTemporaryFolderIsToldBeforeAToolRuns)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a folder of another user needs root";
    const wxString holder = env.Root() + "/theirs";
    ASSERT_EQ(mkdir(holder.fn_str(), 0777), 0);
    ASSERT_EQ(mkdir((holder + "/temp").fn_str(), 0700), 0);
    ASSERT_EQ(chown(holder.fn_str(), 65534, 65534), 0);
    EXPECT_TRUE(PrivateFiles::IsUnsafeFolder(holder + "/temp"));

    const wxString own = env.Root() + "/own";
    ASSERT_EQ(mkdir(own.fn_str(), 0700), 0);
    EXPECT_TRUE(PrivateFiles::CheckToolFolder(own));
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_FALSE(PrivateFiles::CheckToolFolder(holder + "/temp"));
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_NE(prompts.Calls()[0].message.Find(holder + "/temp"), wxNOT_FOUND);
    EXPECT_EQ(prompts.Calls()[0].caption, "Error");
}
