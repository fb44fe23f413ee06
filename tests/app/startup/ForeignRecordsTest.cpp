// At its start the main window removes what a copy that ended abruptly left
// unfinished, as the records in the data folder name it: only records of
// the user's own, in a data folder of the user's own. A record that another
// account planted removes nothing, whether the data folder is that
// account's or was left open to everybody; what was not done is said on
// stderr. The other account is nobody, the tests running as root.
#include "AppHarness.h"
#include "NormalUser.h"
#include "StartupSupport.h"
#include "TestWait.h"

#include "frmmain.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// For the case that plants the record, as nobody: the folder to plant it
// in, and the file it is to name.
const char kPlantIn[] = "QF_PLANT_IN";
const char kPlantNaming[] = "QF_PLANT_NAMING";
const uid_t kNobody = 65534;

class ForeignRecordsTest : public AppHarness
{
protected:
    wxString DataDir() const { return env.Home() + "/.Quillfern.dir"; }
};

TEST_F(ForeignRecordsTest, ARecordThatAnotherAccountPlantedRemovesNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another account's record can be planted only when the tests run as root";
    Store("Version", "1_5_1");
    const wxString important = env.Home() + "/important.txt";
    const struct {
        const char* what;
        std::function<bool(const wxString& folder)> make;
        const char* said;  // on stderr, of what was not done
    } cases[] = {
        {"a data folder of the other account's",
         [](const wxString& folder) { return mkdir(folder.fn_str(), 0700) == 0 && chown(folder.fn_str(), kNobody, kNobody) == 0; },
         " is not the user's own: no unfinished file is recorded there, and what a run that ended abruptly may "
         "have left unfinished is neither looked for there nor removed."},
        {"a data folder left open to everybody",
         [](const wxString& folder) { return mkdir(folder.fn_str(), 0700) == 0 && chmod(folder.fn_str(), 0777) == 0; },
         "/unfinished-planted is not a record of the user's own (another account may have written it): the files "
         "it names are not removed."},
    };
    // Nobody may pass through the test's folders to the data folder, and
    // see the file it names.
    ASSERT_EQ(chmod(env.Root().fn_str(), 0711), 0);
    ASSERT_EQ(chmod(env.Home().fn_str(), 0711), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            wxLogNull quiet;
            wxFileName::Rmdir(DataDir(), wxPATH_RMDIR_RECURSIVE);
        }
        ASSERT_TRUE(WriteFileBytes(important, "precious"));
        ASSERT_TRUE(c.make(DataDir()));
        env.SetEnv(kPlantIn, DataDir());
        env.SetEnv(kPlantNaming, important);
        const NormalUserRun planted = RunCaseAsNobody("ForeignRecordsTest.DISABLED_PlantARecord");
        if (!planted.skip.empty())
            GTEST_SKIP() << planted.skip;
        struct stat st;
        ASSERT_EQ(stat((DataDir() + "/unfinished-planted").fn_str(), &st), 0);
        ASSERT_EQ(st.st_uid, kNobody);

        std::string said;
        {
            StderrCapture capture(env.Root() + "/stderr.txt");
            Create();
            HandlePendingEvents();
            said = capture.Text();
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(ReadFileBytes(important), "precious");
        EXPECT_NE(said.find(DataDir().utf8_string() + c.said), std::string::npos) << said;
        Destroy();
        EXPECT_EQ(ReadFileBytes(important), "precious");
    }
}

// Run as nobody by the case above: plants a record, as a copy and its
// guardian would have written it, naming the file.
TEST_F(ForeignRecordsTest, DISABLED_PlantARecord)
{
    const char* folder = std::getenv(kPlantIn);
    const char* file = std::getenv(kPlantNaming);
    ASSERT_TRUE(folder && file);
    const std::string lines = LeftoverRecordLines(file);
    ASSERT_FALSE(lines.empty());
    const std::string record = std::string(folder) + "/unfinished-planted";
    ASSERT_TRUE(WriteFileBytes(record, lines));
    ASSERT_EQ(chmod(record.c_str(), 0600), 0);
}

}  // namespace
