// The input list: adding by dialog, folder scan and drop, the media probe
// with the real alternative build on real clips, the current input, the two
// delete commands, and what happens when the list changes during a probe.
#include "AppHarness.h"
#include "TestWait.h"

#include "DndFile.h"
#include "frmmain.h"

#include "CommandLine.h"
#include "ExtSettingParam.h"
#include "FileNameCellRenderer.h"
#include "FileNames.h"
#include "PathCtrl.h"
#include "ProfileItem.h"
#include "Utils.h"
#include "frmConfigParam.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ClipSpec {
    const char* name;
    double seconds;
    const char* size;
    bool audio;
};

// Clips of different lengths and sizes, with and without sound, under names
// that a command line could misread.
const ClipSpec kClips[] = {
    {"short.mp4", 1, "160x120", true},
    {"long.mov", 3, "320x240", true},
    {"silent.mkv", 2, "176x144", false},
    {"two  blanks .mp4", 1, "160x120", true},
    {"it's \"quoted\" $HOME $ARG[3] %PATH%.mp4", 1, "160x120", true},
    {"-leading dash.mp4", 1, "160x120", true},
    {"\xc3\xb1" "and\xc3\xba \xe6\x97\xa5\xe6\x9c\xac.mp4", 1, "160x120", true},
    // A name that is no UTF-8: one Latin-1 byte.
    {"caf\xe9.avi", 1, "160x120", true},
    {"ffmpegzr libfaac libx264 name.mp4", 1, "160x120", true},
    {"UPPER.MP4", 1, "160x120", false},
    // The tool quotes the name in its own lines; that never fills a column.
    {"Audio: none here.mp4", 2, "176x144", false},
};

wxString Utf8(const char* text) { return wxString::FromUTF8(text); }

// The folder of clips, made once for the whole program.
wxString g_clips;

// The names in kClips are the bytes on the disk.
wxString ClipPath(const char* name) { return g_clips + "/" + FileNames::FromBytes(name); }

class InputListTest : public AppHarness
{
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/qf-input-clips-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        g_clips = tmpl;
        for (const ClipSpec& c : kClips)
            ASSERT_TRUE(MakeClip(ClipPath(c.name), c.seconds, c.size, c.audio)) << c.name;
        ASSERT_TRUE(WriteFileBytes(g_clips + "/empty.mp4", ""));
        ASSERT_TRUE(WriteFileBytes(g_clips + "/garbage.avi", std::string(4096, 'x')));
        ASSERT_TRUE(WriteFileBytes(g_clips + "/notes.txt", "not a clip"));
        ASSERT_TRUE(wxMkdir(g_clips + "/folder.mp4"));
        ASSERT_EQ(mkfifo((g_clips + "/fifo.mp4").fn_str(), 0644), 0);
    }

    static void TearDownTestSuite()
    {
        if (!g_clips.empty())
            wxFileName::Rmdir(g_clips, wxPATH_RMDIR_RECURSIVE);
    }

    void SetUp() override
    {
        AppHarness::SetUp();
        ASSERT_NE(Create(), nullptr);
        grid = frame->inputFileGrid;
    }

    void Click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    bool Drop(const wxArrayString& files)
    {
        // The grid keeps its drop target on the window that shows the cells.
        DnDFile* target = dynamic_cast<DnDFile*>(grid->GetGridWindow()->GetDropTarget());
        EXPECT_NE(target, nullptr);
        return target && target->OnDropFiles(10, 10, files);
    }

    wxString Cell(int row, int col) { return grid->GetCellValue(row, col); }
    wxString FullPath(int row) { return PathCtrl::PathCombine(Cell(row, 5), Cell(row, 1)); }
    std::vector<wxString> Names()
    {
        std::vector<wxString> names;
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            names.push_back(Cell(r, 1));
        return names;
    }

    // The length column reads as the clip's length (the probe's own text:
    // a blank, then hours, minutes, seconds).
    void ExpectLength(int row, double seconds)
    {
        wxRegEx form("^ ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]\\.[0-9][0-9])$");
        const wxString text = Cell(row, 6);
        ASSERT_TRUE(form.Matches(text)) << text;
        const double value = ParseLong(form.GetMatch(text, 1)) * 3600 + ParseLong(form.GetMatch(text, 2)) * 60 +
                             ParseDoubleC(form.GetMatch(text, 3));
        EXPECT_NEAR(value, seconds, 0.1) << text;
    }

    // Holds the probes of the alternative build: each one is noted in
    // probeLog and waits while the file probeHold exists.
    void HoldProbes()
    {
        probeLog = env.Root() + "/probes.log";
        probeHold = env.Root() + "/hold";
        HoldTool("ffmpegwt", probeLog, probeHold);
    }

    // The probes started so far.
    int Probes() const
    {
        const std::string noted = ReadFileBytes(probeLog);
        return static_cast<int>(std::count(noted.begin(), noted.end(), '\n'));
    }

    // Adds the file; while its probe is held, runs the action.
    void AddDuringItsProbe(const wxString& path, const std::function<void()>& action)
    {
        const int before = Probes();
        ASSERT_TRUE(WriteFileBytes(probeHold, ""));
        WhenReady during([&] { return Probes() > before; },
                         [&] {
                             action();
                             unlink(probeHold.fn_str());
                         });
        frame->AddFileEntry(path);
        unlink(probeHold.fn_str());
        ASSERT_TRUE(during.done) << "the probe of " << path.utf8_string() << " was never seen";
    }

    wxString probeLog;
    wxString probeHold;
    wxGrid* grid = nullptr;
};


TEST_F(InputListTest, DroppedClipsFillEveryColumnFromTheProbe)
{
    wxArrayString files;
    for (const ClipSpec& c : kClips)
        files.Add(ClipPath(c.name));
    // Skipped without a message: empty, a folder, a pipe, a rejected type.
    for (const char* skipped : {"empty.mp4", "folder.mp4", "fifo.mp4", "notes.txt"})
        files.Add(g_clips + "/" + skipped);
    files.Add(g_clips + "/garbage.avi");
    ASSERT_TRUE(Drop(files));

    const size_t clips = sizeof kClips / sizeof kClips[0];
    ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(clips) + 1);
    for (size_t k = 0; k < clips; ++k) {
        const ClipSpec& c = kClips[k];
        const wxString path = ClipPath(c.name);
        SCOPED_TRACE(path);
        const int row = static_cast<int>(k);
        const wxFileName name(path);
        EXPECT_TRUE(Cell(row, 0).empty());
        EXPECT_EQ(Cell(row, 1), name.GetFullName());
        EXPECT_EQ(Cell(row, 2), name.GetExt().Lower());
        EXPECT_EQ(Cell(row, 3), name.GetSize().ToString());
        wxDateTime a, m, created;
        ASSERT_TRUE(name.GetTimes(&a, &m, &created));
        EXPECT_EQ(Cell(row, 4), created.Format("%x"));
        EXPECT_EQ(Cell(row, 5), g_clips);
        EXPECT_EQ(FullPath(row), path);
        ExpectLength(row, ProbeDuration(path));
        EXPECT_TRUE(Cell(row, 7).StartsWith(" mpeg4")) << Cell(row, 7);
        EXPECT_TRUE(Cell(row, 7).Contains(", " + wxString(c.size))) << Cell(row, 7);
        if (c.audio) {
            EXPECT_TRUE(Cell(row, 8).StartsWith(" aac")) << Cell(row, 8);
            EXPECT_TRUE(Cell(row, 8).Contains("44100 Hz")) << Cell(row, 8);
        } else {
            EXPECT_EQ(Cell(row, 8), "(none)");
        }
    }
    // A file the tool cannot read is listed with nothing probed.
    const int last = static_cast<int>(clips);
    EXPECT_EQ(Cell(last, 1), "garbage.avi");
    EXPECT_EQ(Cell(last, 3), "4096");
    EXPECT_EQ(Cell(last, 6), "(none)");
    EXPECT_EQ(Cell(last, 7), "(none)");
    EXPECT_EQ(Cell(last, 8), "(none)");

    // No selection: row 0 is the current input.
    EXPECT_EQ(frame->inputFilePath, ClipPath(kClips[0].name));
    EXPECT_EQ(frame->inputDuration, Cell(0, 6));
    EXPECT_TRUE(frame->inputVideoSize.StartsWith(" 160x120")) << frame->inputVideoSize;
}

// Cover art is a picture, not the video; a stream's or the file's metadata
// (a title that reads like a stream or a length) describes nothing. The
// clips are made from one plain clip with ffmpeg.
TEST_F(InputListTest, ProbeReadsOnlyTheStreamLinesAndPassesOverAttachedPictures)
{
    const wxString base = ClipPath("short.mp4");
    const wxString cover = env.Root() + "/cover.png";
    wxString out, err;
    ASSERT_EQ(SyncExecute("/usr/bin/ffmpeg -v error -y -f lavfi -i color=c=green:size=64x64 -frames:v 1 " +
                              CommandLine::Quote(cover),
                          &out, &err, true),
              0)
        << err;
    struct Case {
        const char* name;
        const char* remux;  // ffmpeg options between the inputs and the output
        bool withCover;
    };
    const Case cases[] = {
        {"cover art.mp4", "-map 0 -map 1 -c copy -c:v:1 png -disposition:v:1 attached_pic", true},
        {"titled.mkv",
         "-map 0 -c copy -metadata:s:a:0 \"title=Audio: commentary\" "
         "-metadata:s:v:0 \"title=Video: 1920x1080, director's cut\"",
         false},
        {"length title.mkv",
         "-map 0 -c copy -metadata \"title=Duration: 99:00:00.00, fake\" "
         "-metadata:s:a:0 \"title=Duration: 98:00:00.00, fake\"",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = env.Root() + "/" + c.name;
        wxString command = "/usr/bin/ffmpeg -v error -y -i " + CommandLine::Quote(base);
        if (c.withCover)
            command += " -i " + CommandLine::Quote(cover);
        command += " " + wxString(c.remux) + " " + CommandLine::Quote(path);
        ASSERT_EQ(SyncExecute(command, &out, &err, true), 0) << err;

        Click(frmMain::ID_BUTTON_DELETE_ALL);
        frame->AddFileEntry(path);
        frame->SetInputFilePath();
        ASSERT_EQ(grid->GetNumberRows(), 1);
        ExpectLength(0, ProbeDuration(path));
        EXPECT_TRUE(Cell(0, 7).StartsWith(" mpeg4")) << Cell(0, 7);
        EXPECT_TRUE(Cell(0, 7).Contains(", 160x120")) << Cell(0, 7);
        EXPECT_FALSE(Cell(0, 7).Contains("attached pic")) << Cell(0, 7);
        EXPECT_TRUE(Cell(0, 8).StartsWith(" aac")) << Cell(0, 8);
        EXPECT_TRUE(Cell(0, 8).Contains("44100 Hz")) << Cell(0, 8);
        // The size that the aspect fix goes by is the video's.
        EXPECT_TRUE(frame->inputVideoSize.StartsWith(" 160x120")) << frame->inputVideoSize;
    }
}

// Names that are no UTF-8 are kept as their bytes in the cells (the batch,
// the preview and the players take them from there) and drawn readably: a
// Latin-1 byte as its letter, a line break as the replacement character.
TEST_F(InputListTest, NamesThatAreNoUtf8AreKeptAsTheirBytesAndShownReadably)
{
    const std::string folder = std::string(env.Root().fn_str()) + "/d\xe9j\xe0 vu";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const struct {
        std::string name;  // bytes
        const char* shown;  // UTF-8
    } cases[] = {
        {"caf\xe9.avi", "caf\xc3\xa9.avi"},
        // Each line is short, the name as it reads is longer than its
        // column at first.
        {"a name of two lines, each of them short\nenough, that reads longer than its column.avi",
         "a name of two lines, each of them short\xef\xbf\xbd" "enough, that reads longer than its column.avi"},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        ASSERT_EQ(link(std::string(ClipPath("caf\xe9.avi").fn_str()).c_str(), path.c_str()), 0) << path;
        frame->AddFileEntry(FileNames::FromBytes(path));
    }
    ASSERT_EQ(grid->GetNumberRows(), 2);
    const wxString shownFolder = env.Root() + wxString::FromUTF8("/d\xc3\xa9j\xc3\xa0 vu");
    for (int row = 0; row < 2; ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(FileNames::ToBytes(Cell(row, 1)), c.name);
        EXPECT_EQ(FileNames::ToBytes(Cell(row, 5)), folder);
        EXPECT_EQ(FileNames::ToBytes(FullPath(row)), folder + "/" + c.name);
        // The probe reached the file.
        ExpectLength(row, 1);
        EXPECT_TRUE(Cell(row, 7).StartsWith(" mpeg4")) << Cell(row, 7);
        EXPECT_TRUE(Cell(row, 8).StartsWith(" aac")) << Cell(row, 8);
        EXPECT_EQ(FileNameCellRenderer::Shown(*grid, row, 1), wxString::FromUTF8(c.shown));
        EXPECT_EQ(FileNameCellRenderer::Shown(*grid, row, 5), shownFolder);
        // The columns hold the names as they are drawn.
        for (int col : {1, 5}) {
            int width = 0, height = 0;
            const wxFont font = grid->GetDefaultCellFont();
            grid->GetTextExtent(FileNameCellRenderer::Shown(*grid, row, col), &width, &height, nullptr, nullptr,
                                &font);
            EXPECT_GE(grid->GetColSize(col), width) << "column " << col;
        }
    }
    frame->SetInputFilePath();
    EXPECT_EQ(FileNames::ToBytes(frame->inputFilePath), folder + "/" + cases[0].name);

    // The cell is drawn as a plain cell holding the readable name is.
    grid->AppendRows(1);
    grid->SetCellValue(2, 1, wxString::FromUTF8(cases[0].shown));
    const auto draw = [&](wxGridCellRenderer* renderer, int row) {
        const wxRect rect(0, 0, grid->GetColSize(1), grid->GetRowSize(row));
        wxBitmap bitmap(rect.width, rect.height);
        {
            wxMemoryDC dc(bitmap);
            wxGridCellAttr* attr = grid->GetTable()->GetAttr(row, 1, wxGridCellAttr::Any);
            EXPECT_NE(attr, nullptr);
            if (attr) {
                renderer->Draw(*grid, *attr, dc, rect, row, 1, false);
                attr->DecRef();
            }
        }
        return bitmap.ConvertToImage();
    };
    wxGridCellRenderer* used = grid->GetCellRenderer(0, 1);
    ASSERT_NE(dynamic_cast<FileNameCellRenderer*>(used), nullptr);
    wxGridCellStringRenderer* plain = new wxGridCellStringRenderer;
    const wxImage drawn = draw(used, 0);
    const wxImage expected = draw(plain, 2);
    used->DecRef();
    plain->DecRef();
    ASSERT_TRUE(drawn.IsOk() && expected.IsOk());
    const size_t bytes = static_cast<size_t>(drawn.GetWidth()) * drawn.GetHeight() * 3;
    const unsigned char* pixels = drawn.GetData();
    EXPECT_NE(std::count(pixels, pixels + bytes, pixels[0]), static_cast<long>(bytes)) << "nothing drawn";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels), bytes),
              std::string(reinterpret_cast<const char*>(expected.GetData()), bytes));
}

TEST_F(InputListTest, AFileTheToolMayNotReadIsListedWithoutProbe)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const wxString path = env.Root() + "/locked.mp4";
    ASSERT_TRUE(wxCopyFile(ClipPath("short.mp4"), path));
    ASSERT_EQ(chmod(path.fn_str(), 0), 0);
    frame->AddFileEntry(path);
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(Cell(0, 6), "(none)");
    EXPECT_EQ(Cell(0, 7), "(none)");
}

// A probe tool that cannot be started leaves the probed columns "(none)" as
// before, and the user is told why once for each add, however many files it
// adds: which tool, where it was looked for and what is wrong there.
TEST_F(InputListTest, AProbeToolThatCannotStartIsToldOnceForEachAdd)
{
    const wxString tool = env.Work() + "/cores/ffmpegwt";
    const wxString folder = env.Root() + "/two";
    ASSERT_TRUE(wxMkdir(folder));
    for (const char* name : {"a.mp4", "b.mp4"})
        ASSERT_EQ(symlink(ClipPath("short.mp4").fn_str(), (folder + "/" + name).fn_str()), 0);
    wxArrayString three, two;
    for (const char* name : {"short.mp4", "long.mov", "silent.mkv"})
        three.Add(ClipPath(name));
    for (const char* name : {"short.mp4", "long.mov"})
        two.Add(ClipPath(name));

    enum Fault { MISSING, NOT_EXECUTABLE, NO_INTERPRETER };
    const struct {
        const char* what;
        Fault fault;
        const char* reason;
    } cases[] = {
        {"missing", MISSING, "cores/ffmpegwt is missing: there is no file %s."},
        {"not executable", NOT_EXECUTABLE, "cores/ffmpegwt cannot be started: %s is not an executable file."},
        // An executable script whose interpreter does not exist: the
        // system refuses to start it.
        {"no interpreter", NO_INTERPRETER,
         "cores/ffmpegwt cannot be started: the system refused to start it, because the program "
         "\"/nonexistent/sh\" that is to run it does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseTool("ffmpegwt", "exit 0\n");
        if (c.fault == NOT_EXECUTABLE)
            ASSERT_EQ(chmod(tool.fn_str(), 0644), 0);
        else if (c.fault == MISSING)
            ASSERT_EQ(unlink(tool.fn_str()), 0);
        else
            ASSERT_TRUE(WriteFileBytes(tool, "#!/nonexistent/sh\nexit 0\n"));
        Click(frmMain::ID_BUTTON_DELETE_ALL);
        prompts.Clear();

        // Four adds: three files of the dialog, a folder of two, a drop of
        // two, one file.
        prompts.AnswerPaths(three);
        Click(frmMain::ID_BUTTON_ADD_FILE);
        prompts.AnswerPath(folder);
        Click(frmMain::ID_BUTTON_ADD_DIRECTORY);
        ASSERT_TRUE(Drop(two));
        frame->AddFileEntry(ClipPath("short.mp4"));

        ASSERT_EQ(grid->GetNumberRows(), 8);
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            EXPECT_FALSE(Cell(row, 1).empty());
            EXPECT_FALSE(Cell(row, 3).empty());
            for (int col : {6, 7, 8})
                EXPECT_EQ(Cell(row, col), "(none)");
        }
        const wxString expected =
            "The media probe \"cores/ffmpegwt\" cannot be started: the added files are listed without their "
            "length, video and audio (\"(none)\").\n" +
            wxString::Format(c.reason, wxGetCwd() + "/cores/ffmpegwt");
        EXPECT_EQ(Messages(), std::vector<wxString>(4, expected));
        for (const auto& call : prompts.Calls()) {
            if (call.kind == ScriptedPrompts::MESSAGE) {
                EXPECT_EQ(call.caption, "ERROR");
                EXPECT_TRUE(call.style & wxICON_ERROR);
            }
        }
    }

    // A tool that starts and ends with 255 of its own, or that is ended by
    // SIGHUP (which the run gives as -1, as it gives a tool that cannot be
    // started), was started: its probe finds nothing, and nothing is said.
    for (const std::string& body : {std::string("echo 'no such input' >&2\nexit 255\n"), ScriptDiesOf("HUP")}) {
        SCOPED_TRACE(body);
        UseTool("ffmpegwt", body);
        Click(frmMain::ID_BUTTON_DELETE_ALL);
        prompts.Clear();
        ASSERT_TRUE(Drop(two));
        ASSERT_EQ(grid->GetNumberRows(), 2);
        EXPECT_EQ(Cell(0, 6), "(none)");
        EXPECT_TRUE(Messages().empty()) << Messages()[0].utf8_string();
    }

    // With the tool back, adding probes again and says nothing.
    ASSERT_EQ(unlink(tool.fn_str()), 0);
    ASSERT_EQ(symlink((RunDir() + "/cores/ffmpegwt").fn_str(), tool.fn_str()), 0);
    Click(frmMain::ID_BUTTON_DELETE_ALL);
    prompts.Clear();
    ASSERT_TRUE(Drop(two));
    ExpectLength(1, ProbeDuration(ClipPath("long.mov")));
    EXPECT_TRUE(Messages().empty());
}

// The columns grow to their texts, so a column can be far wider than the
// view: its title is drawn in its part in view, wherever the view stands
// over it, and moves with the view. Delete All brings the list back to its
// start: the widths of the empty list, scrolled to the first column.
TEST_F(InputListTest, TitlesShowOverWideColumnsAndDeleteAllGoesBackToTheStart)
{
    ASSERT_TRUE(WaitUntilOnScreen(frame)) << ScreenState(frame);
    std::vector<int> first;
    for (int col = 0; col < grid->GetNumberCols(); ++col)
        first.push_back(grid->GetColSize(col));

    wxArrayString files;
    files.Add(ClipPath("short.mp4"));
    files.Add(ClipPath("long.mov"));
    ASSERT_TRUE(Drop(files));
    // The probe's texts widen their columns; a long video description
    // makes its column several views wide.
    EXPECT_GT(grid->GetColSize(8), first[8]);
    wxWindow* titles = grid->GetGridColLabelWindow();
    const int view = titles->GetClientSize().x;
    grid->SetCellValue(1, 7, Cell(1, 7) + wxString(' ', 10) + wxString('x', 8 * view / 5));
    ASSERT_GT(grid->GetColSize(7), 3 * view);

    const auto colLeft = [&](int col) {
        int left = 0;
        for (int c = 0; c < col; ++c)
            left += grid->GetColSize(c);
        return left;
    };
    const auto viewLeft = [&] {
        int x = 0;
        grid->CalcUnscrolledPosition(0, 0, &x, nullptr);
        return x;
    };
    // On the screen, the column's title cell in view holds its title once,
    // centred in that part (as the grid centres its titles): the pixels far
    // from the titles' background, away from the cell's border lines, lie
    // around the centre of that part, no wider than the title's text.
    const auto titleOnScreen = [&](int col) {
        const int left = std::max(colLeft(col), viewLeft()) - viewLeft();
        const int right = std::min(colLeft(col) + grid->GetColSize(col), viewLeft() + view) - viewLeft();
        const int height = titles->GetClientSize().y;
        if (right - left < 8 || height < 8)
            return false;
        const wxImage shot =
            ScreenPicture(wxRect(titles->ClientToScreen(wxPoint(left, 0)), wxSize(right - left, height)));
        if (!shot.IsOk())
            return false;
        const wxColour back = titles->GetBackgroundColour();
        int count = 0, from = shot.GetWidth(), to = -1;
        for (int y = 3; y < shot.GetHeight() - 3; ++y) {
            for (int x = 3; x < shot.GetWidth() - 3; ++x) {
                const int distance = std::abs(shot.GetRed(x, y) - back.Red()) +
                                     std::abs(shot.GetGreen(x, y) - back.Green()) +
                                     std::abs(shot.GetBlue(x, y) - back.Blue());
                if (distance > 150) {
                    ++count;
                    from = std::min(from, x);
                    to = std::max(to, x);
                }
            }
        }
        int textWidth = 0, textHeight = 0;
        const wxFont font = grid->GetLabelFont();
        grid->GetTextExtent(grid->GetColLabelValue(col), &textWidth, &textHeight, nullptr, nullptr, &font);
        const int centre = (right - left) / 2;
        return count >= 10 && to - from + 1 <= textWidth + 4 && std::abs((from + to) / 2 - centre) <= 6;
    };
    int horizontal = 0, vertical = 0;
    grid->GetColLabelAlignment(&horizontal, &vertical);
    ASSERT_EQ(horizontal, wxALIGN_CENTRE);

    int unit = 1;
    grid->GetScrollPixelsPerUnit(&unit, nullptr);
    ASSERT_GT(unit, 0);
    const int wide = grid->GetColSize(7);
    const struct {
        const char* what;
        int col;
        int left;  // where the view starts
    } cases[] = {
        {"first pixels of the wide column", 7, colLeft(7) - view + 150},
        {"its middle, neither edge in view", 7, colLeft(7) + wide / 2 + 60},
        {"a third of a view further", 7, colLeft(7) + wide / 2 + 60 + view / 3},
        {"its last pixels", 7, colLeft(7) + wide - 150},
        {"first pixels of the last column", 8, colLeft(8) - view + 150},
        {"back at the start of the wide column", 7, colLeft(7) - view + 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid->Scroll((c.left + unit - 1) / unit, 0);
        ASSERT_LT(viewLeft(), colLeft(c.col) + grid->GetColSize(c.col));
        ASSERT_GT(viewLeft() + view, colLeft(c.col));
        EXPECT_TRUE(WaitUntil([&] { return titleOnScreen(c.col); }));
    }

    Click(frmMain::ID_BUTTON_DELETE_ALL);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetViewStart(), wxPoint(0, 0));
    for (int col = 0; col < grid->GetNumberCols(); ++col)
        EXPECT_EQ(grid->GetColSize(col), first[col]) << "column " << col;
    EXPECT_TRUE(WaitUntil([&] { return titleOnScreen(0) && titleOnScreen(1); }));

    // So does a Delete that empties the list.
    ASSERT_TRUE(Drop(files));
    grid->Scroll(grid->GetNumberCols() * 1000, 0);
    ASSERT_GT(viewLeft(), 0);
    grid->SelectAll();
    Click(frmMain::ID_BUTTON_DELETE_FILE);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetViewStart(), wxPoint(0, 0));
    for (int col = 0; col < grid->GetNumberCols(); ++col)
        EXPECT_EQ(grid->GetColSize(col), first[col]) << "column " << col;
}

TEST_F(InputListTest, DropAddsInOrderAndIgnoresFolders)
{
    wxArrayString files;
    files.Add(ClipPath("long.mov"));
    files.Add(g_clips);
    files.Add(ClipPath("short.mp4"));
    files.Add(ClipPath("long.mov"));
    ASSERT_TRUE(Drop(files));
    EXPECT_EQ(Names(), (std::vector<wxString>{"long.mov", "short.mp4", "long.mov"}));
    // The same file twice gives two identical rows.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(Cell(0, c), Cell(2, c)) << c;

    // Even a drop that adds nothing refreshes the main window: a profile
    // that cannot be joined turns "Create combined video" off.
    frame->selectedProfile->vtag.clear();
    frame->selectedProfile->acodec = "mp3";
    frame->combinedVideoCheck->Enable(true);
    wxArrayString one;
    one.Add(g_clips);
    ASSERT_TRUE(Drop(one));
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_FALSE(frame->combinedVideoCheck->IsEnabled());
}

TEST_F(InputListTest, CurrentInputIsTheHighestSelectedRow)
{
    wxArrayString files;
    const char* names[] = {"short.mp4", "long.mov", "silent.mkv", "short.mp4", "long.mov", "silent.mkv"};
    for (const char* n : names)
        files.Add(ClipPath(n));
    ASSERT_TRUE(Drop(files));
    ASSERT_EQ(grid->GetNumberRows(), 6);

    // Selecting in the grid makes the highest selected row current.
    grid->SelectRow(2, false);
    grid->SelectRow(5, true);
    EXPECT_EQ(frame->inputFilePath, ClipPath("silent.mkv"));
    EXPECT_EQ(frame->inputDuration, Cell(5, 6));
    EXPECT_TRUE(frame->inputVideoSize.StartsWith(" 176x144")) << frame->inputVideoSize;
    grid->ClearSelection();
    grid->SelectRow(1, false);
    EXPECT_EQ(frame->inputFilePath, ClipPath("long.mov"));
    EXPECT_TRUE(frame->inputVideoSize.StartsWith(" 320x240")) << frame->inputVideoSize;

    // Delete takes the selected rows; then row 0 is current.
    grid->ClearSelection();
    grid->SelectRow(2, false);
    grid->SelectRow(4, true);
    Click(frmMain::ID_BUTTON_DELETE_FILE);
    EXPECT_EQ(Names(), (std::vector<wxString>{"short.mp4", "long.mov", "short.mp4", "silent.mkv"}));
    EXPECT_EQ(frame->inputFilePath, ClipPath("short.mp4"));

    // Delete with nothing selected deletes nothing.
    grid->ClearSelection();
    frame->inputFilePath.clear();
    Click(frmMain::ID_BUTTON_DELETE_FILE);
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(frame->inputFilePath, ClipPath("short.mp4"));

    // Delete All empties the list and the current input.
    frame->combinedVideoCheck->SetValue(true);
    Click(frmMain::ID_BUTTON_DELETE_ALL);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_TRUE(frame->inputFilePath.empty());
    EXPECT_TRUE(frame->inputDuration.empty());
    EXPECT_TRUE(frame->inputVideoSize.empty());
    EXPECT_FALSE(frame->combinedVideoCheck->GetValue());
}

TEST_F(InputListTest, AddFileDialogOffersTheFilterInAnyLetterCase)
{
    frame->configParam->extSettingParam->SetInputExtFilter("mp4,MKV, .mov");
    frame->configParam->extSettingParam->SetThruExtFilter(false);
    wxArrayString chosen;
    chosen.Add(ClipPath("long.mov"));
    chosen.Add(ClipPath("UPPER.MP4"));
    chosen.Add(g_clips + "/notes.txt");  // the filter still decides
    chosen.Add(ClipPath("silent.mkv"));
    prompts.AnswerPaths(chosen);
    Click(frmMain::ID_BUTTON_ADD_FILE);

    ASSERT_EQ(prompts.Calls().size(), 1u);
    const ScriptedPrompts::Call& call = prompts.Calls()[0];
    EXPECT_EQ(call.kind, ScriptedPrompts::FILES);
    EXPECT_EQ(call.message, "Choose a Media file");
    EXPECT_TRUE(call.defaultDir.empty());
    EXPECT_TRUE(call.defaultFile.empty());
    EXPECT_EQ(call.style, wxFD_OPEN | wxFD_MULTIPLE);
    EXPECT_EQ(call.wildcard, "Media Files|*.[mM][pP]4;*.[mM][kK][vV];*.[mM][oO][vV];");
    EXPECT_EQ(Names(), (std::vector<wxString>{"long.mov", "UPPER.MP4", "silent.mkv"}));
    EXPECT_EQ(frame->inputFilePath, ClipPath("long.mov"));

    // Cancelled: nothing changes, not even the digest rule of profile 0.
    frame->profileChoice->SetSelection(0);
    frame->digestPhotoCheck->SetValue(false);
    prompts.AnswerCancel();
    Click(frmMain::ID_BUTTON_ADD_FILE);
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_FALSE(frame->digestPhotoCheck->GetValue());

    // Pass-through: every file.
    frame->configParam->extSettingParam->SetThruExtFilter(true);
    prompts.AnswerPath(g_clips + "/notes.txt");
    Click(frmMain::ID_BUTTON_ADD_FILE);
    EXPECT_EQ(prompts.Calls().back().wildcard, "All Files|*.*");
    EXPECT_EQ(grid->GetNumberRows(), 4);
}

TEST(CaseInsensitiveWildcard, LettersMatchEitherCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Media Files|*.mp4;*.avi;", "Media Files|*.[mM][pP]4;*.[aA][vV][iI];"},
        {"All Files|*.*", "All Files|*.*"},
        {"A|*.3gp|B|*.x[0-9]", "A|*.3[gG][pP]|B|*.[xX][0-9]"},
        {"Films|*.\xc3\xa9t\xc3\xa9", "Films|*.\xc3\xa9[tT]\xc3\xa9"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(frmMain::CaseInsensitiveWildcard(Utf8(in)), Utf8(out)) << in;
}

TEST_F(InputListTest, FolderScanWithAndWithoutSubFoldersSurvivesLinkCycles)
{
    // top/ a.mp4 .hidden.mp4 empty.mp4 notes.txt sub/ b.mkv deeper/ c.mov loop -> top
    const wxString top = env.Root() + "/top";
    ASSERT_TRUE(wxFileName::Mkdir(top + "/sub/deeper", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxCopyFile(ClipPath("short.mp4"), top + "/a.mp4"));
    ASSERT_TRUE(wxCopyFile(ClipPath("short.mp4"), top + "/.hidden.mp4"));
    ASSERT_TRUE(WriteFileBytes(top + "/empty.mp4", ""));
    ASSERT_TRUE(WriteFileBytes(top + "/notes.txt", "x"));
    ASSERT_TRUE(wxCopyFile(ClipPath("silent.mkv"), top + "/sub/b.mkv"));
    ASSERT_TRUE(wxCopyFile(ClipPath("long.mov"), top + "/sub/deeper/c.mov"));
    ASSERT_EQ(symlink(top.fn_str(), (top + "/sub/deeper/loop").fn_str()), 0);
    ASSERT_EQ(symlink("..", (top + "/sub/up").fn_str()), 0);

    auto sorted = [](std::vector<wxString> v) {
        std::sort(v.begin(), v.end());
        return v;
    };

    frame->subTreeCheck->SetValue(false);
    prompts.AnswerPath(top);
    Click(frmMain::ID_BUTTON_ADD_DIRECTORY);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].kind, ScriptedPrompts::FOLDER);
    EXPECT_EQ(prompts.Calls()[0].message, "input folder for convert.");
    EXPECT_EQ(prompts.Calls()[0].style, 0);
    EXPECT_EQ(frame->inputDirectory, top);
    EXPECT_EQ(sorted(Names()), (std::vector<wxString>{".hidden.mp4", "a.mp4"}));
    EXPECT_FALSE(frame->inputFilePath.empty());

    Click(frmMain::ID_BUTTON_DELETE_ALL);
    frame->subTreeCheck->SetValue(true);
    prompts.AnswerPath(top);
    Click(frmMain::ID_BUTTON_ADD_DIRECTORY);
    EXPECT_EQ(prompts.Calls()[1].defaultDir, top);  // starts where it was left
    EXPECT_EQ(sorted(Names()), (std::vector<wxString>{".hidden.mp4", "a.mp4", "b.mkv", "c.mov"}));
    // Depth first: a sub-folder's files come before what follows it.
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        if (Cell(r, 1) == "b.mkv") {
            EXPECT_EQ(Cell(r, 5), top + "/sub");
        }
        if (Cell(r, 1) == "c.mov") {
            EXPECT_EQ(Cell(r, 5), top + "/sub/deeper");
            ExpectLength(r, ProbeDuration(top + "/sub/deeper/c.mov"));
        }
    }

    // Cancelled: nothing is added, but the choices are refreshed.
    frame->profileChoice->SetSelection(0);
    frame->digestPhotoCheck->SetValue(false);
    prompts.AnswerCancel();
    Click(frmMain::ID_BUTTON_ADD_DIRECTORY);
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(frame->inputDirectory, top);
    EXPECT_TRUE(frame->digestPhotoCheck->GetValue());

    // A folder that cannot be listed adds nothing.
    frame->AddDirEntry(env.Root() + "/no such folder");
    EXPECT_EQ(grid->GetNumberRows(), 4);
}

TEST_F(InputListTest, ProbeResultsFollowTheirRowWhileTheListChanges)
{
    HoldProbes();
    frame->AddFileEntry(ClipPath("long.mov"));
    ASSERT_EQ(grid->GetNumberRows(), 1);
    ExpectLength(0, ProbeDuration(ClipPath("long.mov")));
    const wxString longVideo = Cell(0, 7);

    // A row above is deleted during the probe: the results land in the
    // probed file's row, which has moved up.
    AddDuringItsProbe(ClipPath("silent.mkv"), [&] {
        grid->SelectRow(0, false);
        Click(frmMain::ID_BUTTON_DELETE_FILE);
    });
    ASSERT_EQ(Names(), (std::vector<wxString>{"silent.mkv"}));
    ExpectLength(0, ProbeDuration(ClipPath("silent.mkv")));
    EXPECT_EQ(Cell(0, 8), "(none)");

    // The probed row itself is deleted: its results go nowhere.
    grid->ClearSelection();
    AddDuringItsProbe(ClipPath("long.mov"), [&] {
        grid->ClearSelection();
        grid->SelectRow(1, false);
        Click(frmMain::ID_BUTTON_DELETE_FILE);
    });
    ASSERT_EQ(Names(), (std::vector<wxString>{"silent.mkv"}));
    ExpectLength(0, ProbeDuration(ClipPath("silent.mkv")));
    EXPECT_EQ(Cell(0, 8), "(none)");

    // Delete All during the probe leaves the list empty.
    AddDuringItsProbe(ClipPath("long.mov"), [&] { Click(frmMain::ID_BUTTON_DELETE_ALL); });
    EXPECT_EQ(grid->GetNumberRows(), 0);

    // A drop during the probe adds its own row behind (its own probe is
    // not held); each row keeps its own results.
    AddDuringItsProbe(ClipPath("long.mov"), [&] {
        unlink(probeHold.fn_str());
        wxArrayString files;
        files.Add(ClipPath("short.mp4"));
        Drop(files);
    });
    ASSERT_EQ(Names(), (std::vector<wxString>{"long.mov", "short.mp4"}));
    ExpectLength(0, ProbeDuration(ClipPath("long.mov")));
    EXPECT_EQ(Cell(0, 7), longVideo);
    ExpectLength(1, ProbeDuration(ClipPath("short.mp4")));
}

// Adding many files, stopped by a close or by Delete All during the add:
// the file being probed is finished, nothing after it is probed or added,
// and the window closes at once or stays with an empty list. The probe
// stand-in notes every call and waits while the test holds it, so the
// request always comes during a probe, however fast or slow the machine.
TEST_F(InputListTest, CloseOrDeleteAllDuringAnAddStopsItAfterTheFileBeingProbed)
{
    HoldProbes();

    // Forty small files in a folder of their own.
    const int count = 40;
    const wxString folder = env.Root() + "/many";
    ASSERT_TRUE(wxMkdir(folder));
    wxArrayString files;
    for (int k = 0; k < count; ++k) {
        files.Add(folder + wxString::Format("/clip%02d.mp4", k));
        ASSERT_EQ(symlink(ClipPath("short.mp4").fn_str(), files.Last().fn_str()), 0);
    }

    enum Way { DIALOG, SCAN, DROP };
    enum Request { CLOSE, DELETE_ALL };
    struct Case {
        Way way;
        Request request;
    };
    const Case cases[] = {{DIALOG, CLOSE}, {SCAN, CLOSE}, {DROP, CLOSE},
                          {DIALOG, DELETE_ALL}, {SCAN, DELETE_ALL}, {DROP, DELETE_ALL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("way %d, request %d", c.way, c.request).utf8_string());
        if (!frame) {
            ASSERT_NE(Create(), nullptr);
        }
        grid = frame->inputFileGrid;
        frame->subTreeCheck->SetValue(false);
        unlink(probeLog.fn_str());
        ASSERT_TRUE(WriteFileBytes(probeHold, ""));
        wxWeakRef<wxWindow> alive(frame);

        int probedAtRequest = -1;
        WhenReady during([&] { return Probes() >= 1; },
                         [&] {
                             probedAtRequest = Probes();
                             if (c.request == CLOSE)
                                 frame->Close();
                             else
                                 Click(frmMain::ID_BUTTON_DELETE_ALL);
                             unlink(probeHold.fn_str());
                         });
        switch (c.way) {
        case DIALOG:
            prompts.AnswerPaths(files);
            Click(frmMain::ID_BUTTON_ADD_FILE);
            break;
        case SCAN:
            prompts.AnswerPath(folder);
            Click(frmMain::ID_BUTTON_ADD_DIRECTORY);
            break;
        case DROP:
            Drop(files);
            break;
        }
        ASSERT_TRUE(during.done);
        unlink(probeHold.fn_str());

        // Nothing was probed after the request.
        EXPECT_EQ(Probes(), probedAtRequest);
        EXPECT_LT(probedAtRequest, count);
        ASSERT_TRUE(alive);
        if (c.request == CLOSE) {
            // The window has all it added, and then it goes.
            EXPECT_EQ(grid->GetNumberRows(), probedAtRequest);
            EXPECT_TRUE(PumpUntil([&] { return !alive; }));
            if (!alive)
                frame = nullptr;
        } else {
            EXPECT_EQ(grid->GetNumberRows(), 0);
            EXPECT_TRUE(frame->inputFilePath.empty());
            // The list works as before: the next add adds everything.
            wxArrayString two;
            two.Add(files[0]);
            two.Add(files[1]);
            Drop(two);
            EXPECT_EQ(grid->GetNumberRows(), 2);
            ExpectLength(1, ProbeDuration(ClipPath("short.mp4")));
            Click(frmMain::ID_BUTTON_DELETE_ALL);
        }
    }
}

TEST_F(InputListTest, SmallListOperations)
{
    wxArrayString array;
    EXPECT_FALSE(frame->ExistInArrayString(array, ""));
    array.Add("/out/Clip.mp4");
    array.Add("/out/b.mp4");
    EXPECT_TRUE(frame->ExistInArrayString(array, "/out/b.mp4"));
    EXPECT_FALSE(frame->ExistInArrayString(array, "/out/clip.mp4"));
    EXPECT_FALSE(frame->ExistInArrayString(array, "/out/b.mp4 "));

    struct SizeCase {
        const char* text;
        unsigned long width, height;
        bool ok;
    };
    const SizeCase sizes[] = {
        {"640x480", 640, 480, true}, {"640X480", 640, 0, false}, {" 320x240 [SAR 1:1]", 320, 240, true},
        {"x480", 0, 480, false},     {"", 0, 0, false},
    };
    for (const SizeCase& s : sizes) {
        unsigned long w = 99, h = 99;
        EXPECT_EQ(frame->SizeString2Ints(s.text, &w, &h), s.ok) << s.text;
        if (s.ok) {
            EXPECT_EQ(w, s.width) << s.text;
            EXPECT_EQ(h, s.height) << s.text;
        }
    }

    // Saving writes the rows last first; loading puts each line on top, so
    // the rows come back in their order.
    grid->AppendRows(3);
    const char* names[] = {"a.mp4", "b, with comma.mp4", "\xc3\xa9t\xc3\xa9.mkv"};
    for (int r = 0; r < 3; ++r) {
        grid->SetCellValue(r, 0, wxString::Format("s%d", r));
        grid->SetCellValue(r, 1, Utf8(names[r]));
    }
    const wxString file = env.Root() + "/rows.txt";
    frame->SaveInputFilesData(grid, file);
    EXPECT_EQ(ReadFileBytes(file), "s2,\xc3\xa9t\xc3\xa9.mkv\r\ns1,b, with comma.mp4\r\ns0,a.mp4\r\n");
    frame->SaveInputFilesData(grid, file);  // replaced, not appended
    EXPECT_EQ(ReadFileBytes(file), "s2,\xc3\xa9t\xc3\xa9.mkv\r\ns1,b, with comma.mp4\r\ns0,a.mp4\r\n");
    grid->DeleteRows(0, 3);
    frame->LoadInputFilesData(grid, file);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(r, 0), wxString::Format("s%d", r));
        EXPECT_EQ(Cell(r, 1), Utf8(names[r]));
    }
    frame->LoadInputFilesData(grid, env.Root() + "/missing.txt");
    EXPECT_EQ(grid->GetNumberRows(), 3);
}

}  // namespace
