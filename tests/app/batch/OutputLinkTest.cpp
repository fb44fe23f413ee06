// A link standing at a name that a batch writes (a row's output, a PSP
// thumbnail, the joined file) takes that name, wherever it points and also
// when it points nowhere: the skip and counter rules keep clear of it, and
// the overwrite rule replaces the link itself, never what it points at. So
// does a name that is another name of a file (a hard link): the overwrite
// rule gives the name a new file, and the file keeps its content byte for
// byte under its other name. A step that fails or is stopped puts the
// replaced link, or the name of the file, back.
#include "BatchSupport.h"
#include "FileStamp.h"

#include <dirent.h>

namespace {

// What stands at the name: a link to a file, to nowhere or to a folder, or
// another name of a file.
enum class Target { FILE, NOWHERE, FOLDER, SECOND_NAME };

const char* Name(Target target)
{
    switch (target) {
    case Target::FILE: return "a link to a file";
    case Target::NOWHERE: return "a link that points nowhere";
    case Target::FOLDER: return "a link to a folder";
    case Target::SECOND_NAME: return "another name of a file";
    }
    return "";
}

// Removes what a folder holds: files and links, and folders that are
// empty. A link is never followed.
void EmptyFolder(const wxString& folder)
{
    DIR* dir = opendir(folder.fn_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        const std::string path = std::string(folder.fn_str()) + "/" + name;
        if (unlink(path.c_str()) != 0) {
            ASSERT_EQ(0, rmdir(path.c_str())) << path;
        }
    }
}

// What the link at the name points to; empty when no link stands there.
wxString LinkTarget(const wxString& path)
{
    char buffer[4096];
    const ssize_t n = readlink(path.fn_str(), buffer, sizeof buffer);
    return n < 0 ? wxString() : wxString(buffer, *wxConvFileName, static_cast<size_t>(n));
}

// How many files this process has open, as the system counts them.
size_t OpenDescriptors()
{
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(dir))
            count += e->d_name[0] != '.' ? 1 : 0;
        closedir(dir);
    }
    return count;
}

class OutputLinkTest : public BatchTest
{
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        elsewhere = env.Root() + "/elsewhere";
        wxMkdir(elsewhere);
    }

    // Puts a link at the name, to a file that holds "precious", to a name
    // where nothing stands, or to an empty folder, all outside the output
    // folder; or makes the name another name of such a file. Returns what
    // the link points to, or the file's other name.
    wxString PlaceLink(const wxString& name, Target target)
    {
        const bool file = target == Target::FILE || target == Target::SECOND_NAME;
        const wxString to = elsewhere + "/" + wxFileName(name).GetFullName() +
                            (file ? ".victim" : target == Target::FOLDER ? ".folder" : ".nowhere");
        if (file) {
            EXPECT_TRUE(WriteFileBytes(to, "precious"));
        } else if (target == Target::FOLDER) {
            EXPECT_TRUE(wxMkdir(to));
        }
        if (target == Target::SECOND_NAME) {
            EXPECT_EQ(0, link(to.fn_str(), name.fn_str())) << name.utf8_string();
        } else {
            EXPECT_EQ(0, symlink(to.fn_str(), name.fn_str())) << name.utf8_string();
        }
        return to;
    }

    // What the link points to is as it was: the file holds what it held,
    // nothing stands where nothing stood, the folder is empty.
    static void ExpectTargetUntouched(const wxString& to, Target target)
    {
        switch (target) {
        case Target::FILE:
        case Target::SECOND_NAME:
            EXPECT_TRUE(ReadFileBytes(to) == "precious") << "the file the link points to was changed";
            break;
        case Target::NOWHERE:
            EXPECT_FALSE(Exists(to));
            break;
        case Target::FOLDER:
            EXPECT_TRUE(wxDirExists(to));
            EXPECT_FALSE(wxDir(to).HasFiles());
            EXPECT_FALSE(wxDir(to).HasSubDirs());
            break;
        }
    }

    static void ExpectLinkAsItWas(const wxString& name, const wxString& to, Target target)
    {
        if (target == Target::SECOND_NAME) {
            EXPECT_EQ(FileStamp::Of(to).inode, FileStamp::Of(name).inode) << name.utf8_string();
        } else {
            EXPECT_EQ(to, LinkTarget(name)) << name.utf8_string();
        }
        ExpectTargetUntouched(to, target);
    }

    // A file of the batch's own stands at the name, and what stood there
    // is as it was.
    static void ExpectReplaced(const wxString& name, const wxString& to, Target target)
    {
        const FileStamp now = FileStamp::Of(name);
        EXPECT_TRUE(now.regular) << name.utf8_string();
        EXPECT_NE(FileStamp::Of(to).inode, now.inode) << name.utf8_string();
        ExpectTargetUntouched(to, target);
    }

    // Starts each case with empty output and link-target folders.
    void Clean()
    {
        EmptyFolder(out);
        EmptyFolder(elsewhere);
    }

    void SetRule(int rule) { frame->configParam->fileNameParam->SetOverlapRule(rule); }

    wxString elsewhere;
};

TEST_F(OutputLinkTest, EachRuleKeepsClearOfOrReplacesALinkAtTheOutputName)
{
    Open(SINGLE);
    AddRow(Clip("clip.avi"));
    const wxString link = out + "/clip.mp4";
    for (int rule : {0, 1, 2}) {
        for (Target target : {Target::FILE, Target::NOWHERE, Target::FOLDER, Target::SECOND_NAME}) {
            SCOPED_TRACE(wxString::Format("rule %d, ", rule) + Name(target));
            Clean();
            const wxString to = PlaceLink(link, target);
            SetRule(rule);
            ClickConvert();
            ASSERT_TRUE(WaitBatch());
            switch (rule) {
            case 0:
                EXPECT_TRUE(frame->stepNames.empty());
                EXPECT_EQ(wxString("clip.avi is Already Converted."), Status());
                ExpectLinkAsItWas(link, to, target);
                break;
            case 1:
                EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
                ExpectDuration(out + "/clip[0].mp4", 1.0);
                ExpectLinkAsItWas(link, to, target);
                break;
            default:
                // The link itself gave way to the converted file.
                EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
                ExpectReplaced(link, to, target);
                ExpectDuration(link, 1.0);
                break;
            }
        }
    }
}

// The stand-in tool writes its output by name, so it would write through
// a link that still stood there.
TEST_F(OutputLinkTest, AFailedOrStoppedStepPutsTheLinkItReplacedBack)
{
    Open(SCRIPT);
    const wxString started = env.Root() + "/started";
    WriteTool("  *cut*) printf partial > \"$out\"; exit 1 ;;\n"
              "  *killed*) printf partial > \"$out\"; kill -KILL $$ ;;\n"
              "  *idle*) exit 0 ;;\n"
              "  *p2fail*) if [ \"$pass\" = 1 ]; then printf pass1 > \"$out\"; else printf partial > \"$out\"; exit 1; fi ;;\n"
              "  *held*) printf partial > \"$out\"; : > '" + started.utf8_string() + "'\n" + ShellWaitWhile("true") +
              " ;;\n"
              "  *) printf \"video$pass\" > \"$out\" ;;\n");
    const struct {
        const char* input;
        Target target;
        int profile;
        bool stop;          // stopped while its tool runs
        const char* cell;   // how the row ends; nullptr for a replaced link
    } cases[] = {
        {"cut.avi", Target::FILE, SCRIPT, false, "Failed"},
        {"killed.avi", Target::NOWHERE, SCRIPT, false, "Failed"},
        {"cut-folder.avi", Target::FOLDER, SCRIPT, false, "Failed"},
        {"p2fail.avi", Target::FILE, SCRIPT_TWO_PASS, false, "Failed"},
        {"held.avi", Target::FILE, SCRIPT, true, ""},
        {"good.avi", Target::FILE, SCRIPT, false, nullptr},
        {"good-passes.avi", Target::NOWHERE, SCRIPT_TWO_PASS, false, nullptr},
        // The stand-in writes into the file at its output's name, as the
        // real tools do.
        {"cut-shared.avi", Target::SECOND_NAME, SCRIPT, false, "Failed"},
        {"idle-shared.avi", Target::SECOND_NAME, SCRIPT, false, "Failed"},
        {"p2fail-shared.avi", Target::SECOND_NAME, SCRIPT_TWO_PASS, false, "Failed"},
        {"held-shared.avi", Target::SECOND_NAME, SCRIPT, true, ""},
        {"good-shared.avi", Target::SECOND_NAME, SCRIPT, false, nullptr},
        {"good-passes-shared.avi", Target::SECOND_NAME, SCRIPT_TWO_PASS, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Clean();
        RemoveIfThere(started);
        ClearRows();
        SelectProfile(c.profile);
        const wxString input = Input(c.input);
        AddRow(input);
        const wxString link = out + "/" + wxFileName(c.input).GetName() + ".mp4";
        const wxString to = PlaceLink(link, c.target);
        WhenReady stop([&] { return c.stop && wxFileExists(started); }, [&] { ClickStop(); });
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(c.stop, stop.done);
        if (c.cell) {
            EXPECT_EQ(wxString(c.cell), Cell(0));
            ExpectLinkAsItWas(link, to, c.target);
        } else {
            EXPECT_EQ(wxString("Complete"), Cell(0));
            EXPECT_EQ(c.profile == SCRIPT ? "video" : "video2", ReadFileBytes(link));
            ExpectReplaced(link, to, c.target);
        }
        ExpectInputsUntouched({input});
    }
}

// A file with other names that gave its name up to a step that succeeded
// is let go with the name: the program keeps nothing of it open, so that
// a batch that replaces many such names (or any number of batches) leaves
// the process as many open files as one that replaces a single name. A
// first pass keeps it until its second pass is over (above, a second pass
// that fails gives the name back).
TEST_F(OutputLinkTest, AFileThatGaveUpItsNameToAStepThatSucceededIsNotKeptOpen)
{
    Open(SCRIPT);
    WriteTool("  *) printf \"video$pass\" > \"$out\" ;;\n");
    const int many = 10;
    const struct {
        int profile;
        int rows;
    } cases[] = {{SCRIPT, 1}, {SCRIPT, many}, {SCRIPT_TWO_PASS, many}};
    size_t afterOne = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("profile %d, %d rows", c.profile, c.rows));
        Clean();
        ClearRows();
        SelectProfile(c.profile);
        std::vector<wxString> names, others;
        for (int k = 0; k < c.rows; ++k) {
            AddRow(Input(wxString::Format("shared%d.avi", k)));
            names.push_back(out + wxString::Format("/shared%d.mp4", k));
            others.push_back(PlaceLink(names.back(), Target::SECOND_NAME));
        }
        SetRule(2);
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        for (int k = 0; k < c.rows; ++k) {
            EXPECT_EQ(wxString("Complete"), Cell(k));
            EXPECT_EQ(c.profile == SCRIPT ? "video" : "video2", ReadFileBytes(names[k]));
            ExpectReplaced(names[k], others[k], Target::SECOND_NAME);
        }
        const size_t open = OpenDescriptors();
        if (c.rows == 1)
            afterOne = open;
        else
            EXPECT_LE(open, afterOne) << "of " << c.rows << " replaced names";
    }
}

// Under the skip and counter rules a name that was free when the batch
// was planned (and that the batch holds since) may be taken by a link
// before its step starts, put where the held file stood: the link and what
// it points at stay, and the overlap rule decides. Skip: the row is left
// out, and that is said. Counter: the row takes the next free name.
TEST_F(OutputLinkTest, ALinkThatAppearsAfterPlanningIsNotWrittenThrough)
{
    Open(SCRIPT);
    const wxString victim = elsewhere + "/victim";
    const wxString second = out + "/second.mp4";
    WriteTool("  *first*) printf video > \"$out\"; rm -f '" + second.utf8_string() + "'; ln -s '" +
              victim.utf8_string() + "' '" + second.utf8_string() + "' ;;\n"
              "  *) printf video > \"$out\" ;;\n");
    for (int rule : {0, 1}) {
        SCOPED_TRACE(wxString::Format("rule %d", rule));
        Clean();
        ASSERT_TRUE(WriteFileBytes(victim, "precious"));
        ClearRows();
        AddRow(Input("first.avi"));
        AddRow(Input("second.avi"));
        SetRule(rule);
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_EQ(wxString("Complete"), Cell(0));
        EXPECT_EQ("video", ReadFileBytes(out + "/first.mp4"));
        ExpectLinkAsItWas(second, victim, Target::FILE);
        if (rule == 0) {
            EXPECT_EQ(wxString(), Cell(1));
            EXPECT_EQ(wxString("second.avi is Already Converted."), Status());
            EXPECT_FALSE(Exists(out + "/second[0].mp4"));
        } else {
            EXPECT_EQ(wxString("Complete"), Cell(1));
            EXPECT_EQ("video", ReadFileBytes(out + "/second[0].mp4"));
            EXPECT_EQ(wxString("ffmpeg process tarminated."), Status());
        }
    }
}

// The thumbnail beside a PSP file: its name counts for the row as much as
// the file's own, and the overwrite rule replaces a link there.
TEST_F(OutputLinkTest, ALinkAtThePspThumbnailsName)
{
    ASSERT_NO_FATAL_FAILURE(OpenShippedPspWithAClip());
    const wxString link = out + "/long.jpg";
    const struct {
        int rule;
        Target target;
    } cases[] = {{0, Target::NOWHERE}, {1, Target::FILE},        {2, Target::FILE},
                 {2, Target::NOWHERE}, {1, Target::SECOND_NAME}, {2, Target::SECOND_NAME}};
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("rule %d, ", c.rule) + Name(c.target));
        Clean();
        const wxString to = PlaceLink(link, c.target);
        SetRule(c.rule);
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        wxImage thumb;
        switch (c.rule) {
        case 0:
            EXPECT_TRUE(frame->stepNames.empty());
            EXPECT_EQ(wxString("long.avi is Already Converted."), Status());
            EXPECT_FALSE(Exists(out + "/long.mp4"));
            ExpectLinkAsItWas(link, to, c.target);
            break;
        case 1:
            EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
            ExpectDuration(out + "/long[0].mp4", 5.0, 0.2);
            EXPECT_TRUE(thumb.LoadFile(out + "/long[0].jpg", wxBITMAP_TYPE_JPEG));
            EXPECT_FALSE(Exists(out + "/long.mp4"));
            ExpectLinkAsItWas(link, to, c.target);
            break;
        default:
            EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
            ExpectDuration(out + "/long.mp4", 5.0, 0.2);
            ExpectReplaced(link, to, c.target);
            EXPECT_TRUE(thumb.LoadFile(link, wxBITMAP_TYPE_JPEG));
            EXPECT_EQ(160, thumb.GetWidth());
            break;
        }
    }
    // A file from before at the thumbnail's name is as taken as a link.
    Clean();
    ASSERT_TRUE(WriteFileBytes(link, "older"));
    SetRule(1);
    ClickConvert();
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(wxString("Complete"), Cell(0)) << Status().utf8_string();
    ExpectDuration(out + "/long[0].mp4", 5.0, 0.2);
    EXPECT_TRUE(wxImage(out + "/long[0].jpg").IsOk());
    EXPECT_EQ("older", ReadFileBytes(link));
}

// Both joiners: mencoder, which would write through a link, and mp4box.
// The counter rule passes a link at the joined file's name, the overwrite
// rule replaces the link, and under the skip rule the join is not made.
TEST_F(OutputLinkTest, ALinkAtTheJoinedFilesName)
{
    const struct {
        int profile;
        const char* ext;
        int rule;
        Target target;
    } cases[] = {
        {DIVX, "avi", 2, Target::FILE},   {DIVX, "avi", 0, Target::NOWHERE}, {DIVX, "avi", 1, Target::FILE},
        {SINGLE, "mp4", 2, Target::FILE}, {SINGLE, "mp4", 1, Target::FOLDER}, {SINGLE, "mp4", 0, Target::FILE},
        {DIVX, "avi", 2, Target::SECOND_NAME}, {SINGLE, "mp4", 2, Target::SECOND_NAME},
    };
    Open(SINGLE);
    const wxString a = Clip("a.avi"), b = Clip("b.avi");
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("%s, rule %d, ", c.ext, c.rule) + Name(c.target));
        Clean();
        ClearRows();
        SelectProfile(c.profile);
        AddRow(a);
        AddRow(b);
        frame->combinedVideoCheck->SetValue(true);
        prompts.AnswerText("both");
        const wxString link = out + "/both." + c.ext;
        const wxString to = PlaceLink(link, c.target);
        SetRule(c.rule);
        ClickConvert();
        ASSERT_TRUE(WaitBatch());
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(c.rule == 0 ? wxString::Format("both.%s is not made: the name is taken.", c.ext)
                              : wxString("ffmpeg process tarminated."),
                  Status());
        const double parts = ProbeDuration(out + "/a." + c.ext) + ProbeDuration(out + "/b." + c.ext);
        if (c.rule == 0) {
            EXPECT_NEAR(1.0, ProbeDuration(out + "/a." + c.ext), 0.1);
            EXPECT_NEAR(1.0, ProbeDuration(out + "/b." + c.ext), 0.1);
            ExpectLinkAsItWas(link, to, c.target);
        } else if (c.rule == 1) {
            EXPECT_NEAR(parts, ProbeDuration(out + "/both[0]." + c.ext), 0.1);
            ExpectLinkAsItWas(link, to, c.target);
        } else {
            ExpectReplaced(link, to, c.target);
            EXPECT_NEAR(parts, ProbeDuration(link), 0.1);
        }
    }
}

}  // namespace
