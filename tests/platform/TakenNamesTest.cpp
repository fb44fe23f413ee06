// A name that the program replaces gets a file of its own: a link standing
// there, or a file that has another name too, gives the name up (and gets
// it back should the new file not come to be), and a file written anew
// under a name never reaches what stood there.
#include "FileStamp.h"
#include "TakenNames.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Stands { NOTHING, FILE, SECOND_NAME, LINK, DANGLING_LINK, FOLDER };

const struct {
    const char* what;
    Stands stands;
    bool neverWrittenInto;  // the name is taken away from it
    bool writtenAnew;       // a file can be written anew under the name
} kCases[] = {
    {"nothing", Stands::NOTHING, false, true},
    {"a file of one name", Stands::FILE, false, true},
    {"a file with another name", Stands::SECOND_NAME, true, true},
    {"a link", Stands::LINK, true, true},
    {"a link that points nowhere", Stands::DANGLING_LINK, true, true},
    {"a folder", Stands::FOLDER, false, false},
};

class TakenNamesTest : public TempEnvTest
{
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        name = env.Root() + "/name";
        other = env.Root() + "/other";
    }

    // Puts the thing at name; the file other (when there is one) holds
    // "precious".
    void Place(Stands what)
    {
        if (what == Stands::FILE || what == Stands::SECOND_NAME || what == Stands::LINK) {
            ASSERT_TRUE(WriteFileBytes(other, "precious"));
        }
        switch (what) {
        case Stands::NOTHING: break;
        case Stands::FILE: ASSERT_TRUE(WriteFileBytes(name, "old")); break;
        case Stands::SECOND_NAME: ASSERT_EQ(0, link(other.fn_str(), name.fn_str())); break;
        case Stands::LINK: ASSERT_EQ(0, symlink(other.fn_str(), name.fn_str())); break;
        case Stands::DANGLING_LINK: ASSERT_EQ(0, symlink(other.fn_str(), name.fn_str())); break;
        case Stands::FOLDER: ASSERT_TRUE(wxMkdir(name)); break;
        }
    }

    wxString name;
    wxString other;
};

// What the link at path points to; empty when no link stands there.
std::string LinkTarget(const wxString& path)
{
    char target[4096];
    const ssize_t n = readlink(path.fn_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

TEST_F(TakenNamesTest, OnlyALinkOrAFileWithOtherNamesGivesUpItsNameAndGetsItBack)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Place(c.stands));
        const FileStamp before = FileStamp::Of(name);
        const std::string pointsTo = LinkTarget(name);
        EXPECT_EQ(c.neverWrittenInto, TakenNames::NeverWrittenInto(name));
        EXPECT_EQ(c.stands == Stands::SECOND_NAME, TakenNames::SharesItsFile(name));
        TakenNames taken;
        EXPECT_EQ(c.neverWrittenInto, taken.TakeAway(name));
        if (c.neverWrittenInto) {
            EXPECT_FALSE(FileStamp::Of(name).present);
            // Not given back while a file of the program's stands there.
            ASSERT_TRUE(WriteFileBytes(name, "new"));
            taken.GiveBack(name);
            EXPECT_EQ("new", ReadFileBytes(name));
            ASSERT_TRUE(wxRemoveFile(name));
            taken.GiveBack(name);
        }
        const FileStamp after = FileStamp::Of(name);
        EXPECT_EQ(before.present, after.present);
        EXPECT_EQ(before.link, after.link);
        // A link given back is made anew: it points where it pointed (the
        // file system may give it another inode). Anything else is the
        // same file it was.
        if (before.link) {
            EXPECT_FALSE(pointsTo.empty());
            EXPECT_EQ(pointsTo, LinkTarget(name));
        } else {
            EXPECT_EQ(before.inode, after.inode);
        }
        if (c.stands == Stands::SECOND_NAME || c.stands == Stands::LINK) {
            EXPECT_EQ("precious", ReadFileBytes(name));
        }
        if (c.stands != Stands::DANGLING_LINK && c.stands != Stands::NOTHING && c.stands != Stands::FOLDER) {
            EXPECT_EQ("precious", ReadFileBytes(other));
        }
        unlink(name.fn_str());
        rmdir(name.fn_str());
        unlink(other.fn_str());
    }
}

TEST_F(TakenNamesTest, AFileWrittenAnewNeverReachesWhatStoodAtItsName)
{
    const mode_t mask = umask(027);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Place(c.stands));
        EXPECT_EQ(c.writtenAnew, WriteAsNewFile(name, "picture"));
        if (c.writtenAnew) {
            const FileStamp now = FileStamp::Of(name);
            EXPECT_TRUE(now.regular);
            EXPECT_NE(now.inode, FileStamp::Of(other).inode);
            EXPECT_EQ("picture", ReadFileBytes(name));
            struct stat st;
            ASSERT_EQ(0, lstat(name.fn_str(), &st));
            EXPECT_EQ(0640u, st.st_mode & 07777);
        }
        if (c.stands == Stands::FILE || c.stands == Stands::SECOND_NAME || c.stands == Stands::LINK) {
            EXPECT_EQ("precious", ReadFileBytes(other));
        }
        if (c.stands == Stands::DANGLING_LINK) {
            EXPECT_FALSE(FileStamp::Of(other).present);
        }
        // Nothing but the name and the other file stands in the folder.
        wxArrayString left;
        wxDir::GetAllFiles(env.Root(), &left, "name*", wxDIR_FILES | wxDIR_HIDDEN | wxDIR_DIRS);
        EXPECT_LE(left.size(), 1u);
        unlink(name.fn_str());
        rmdir(name.fn_str());
        unlink(other.fn_str());
    }
    umask(mask);
    // A folder that does not exist takes no file.
    EXPECT_FALSE(WriteAsNewFile(env.Root() + "/missing/name", "picture"));
    EXPECT_FALSE(wxDirExists(env.Root() + "/missing"));
}

}  // namespace
