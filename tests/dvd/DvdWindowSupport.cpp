/*
 * Test support for the DVD window: it authors small DVD-Video folders with ffmpeg, dvdauthor and
 * spumux, and drives the window the way a user would. Each disc builder works in a fresh temporary
 * root and returns root/dvd, or an empty string when a tool fails. The static DvdFolderHolder
 * objects build each disc at most once per program and remove its root at exit. SetUp installs the
 * fake drives and desktop and creates the main window that Build parents the frmDVD under.
 * TearDown undoes those steps in reverse order.
 */
#include "DvdWindowSupport.h"

#include "Utils.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/grid.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kPictures[] = {
    "eject.png", "Quillfern21.png", "dvd_stop_off.png", "dvd_stop_dis.png", "dvd_rec_off.png", "dvd_rec_dis.png",
};

// Runs the command synchronously in cwd and reports success only for exit status 0. Its output is
// captured and discarded. The environment is a copy of this process's environment with
// VIDEO_FORMAT set to PAL, for the tools that read it.
bool Run(const wxString& command, const wxString& cwd)
{
    wxExecuteEnv env;
    env.cwd = cwd;
    wxGetEnvMap(&env.env);
    env.env["VIDEO_FORMAT"] = "PAL";
    wxArrayString out, err;
    return wxExecute(command, out, err, wxEXEC_SYNC | wxEXEC_NODISABLE, &env) == 0;
}

// A fresh folder for a disc and what it is made of.
wxString MakeDiscRoot()
{
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array, not
    // a string literal.
    char pattern[] = "/tmp/qfdvd.XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? wxString::FromUTF8(made) : wxString();
}

// Authors the disc that the XML describes (its dest is "dvd") in root.
wxString Author(const wxString& root, const std::string& xml)
{
    // Success needs a zero exit status and also the first title set's information file, so a run
    // that writes nothing still counts as failure.
    if (!WriteFileBytes(root + "/dvd.xml", xml) || !Run("dvdauthor -x dvd.xml", root))
        return wxString();
    if (!wxFileExists(root + "/dvd/VIDEO_TS/VTS_01_0.IFO"))
        return wxString();
    return root + "/dvd";
}

// Builds two titles of 3 and 9 seconds (the %d pairs set the video and audio lengths alike) and
// authors them as one title set.
wxString MakeDvdFolder()
{
    const wxString root = MakeDiscRoot();
    if (root.empty())
        return wxString();
    const wxString lavfi = "ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25:duration=%d "
                           "-f lavfi -i sine=frequency=440:duration=%d -target pal-dvd %s";
    // Short-circuits: if the first encode fails, the second is not attempted.
    if (!Run(wxString::Format(lavfi, 3, 3, "short.mpg"), root) || !Run(wxString::Format(lavfi, 9, 9, "long.mpg"), root))
        return wxString();
    const std::string xml =
        "<dvdauthor dest=\"dvd\">\n"
        " <vmgm><menus><video format=\"pal\"/></menus></vmgm>\n"
        " <titleset><titles><video format=\"pal\"/><audio lang=\"en\"/>\n"
        "  <pgc><vob file=\"short.mpg\"/></pgc>\n"
        "  <pgc><vob file=\"long.mpg\" chapters=\"0,3,6\"/></pgc>\n"
        " </titles></titleset>\n"
        "</dvdauthor>\n";
    return Author(root, xml);
}

// Builds a 6 s black title with two audio tracks and one subtitle stream, then authors it with
// chapters at 0 and 4.8 s.
wxString MakeSubtitleDvdFolder()
{
    const wxString root = MakeDiscRoot();
    if (root.empty())
        return wxString();
    // The subtitle's picture: a white box on a transparent ground (two
    // colours, as spumux takes them).
    const wxString box = "ffmpeg -v error -y -f lavfi -i \"color=c=white:s=720x576,format=rgba,"
                         "geq=r=255:g=255:b=255:a='if(between(Y,380,500)*between(X,100,620),255,0)'\" "
                         "-frames 1 box.png";
    // The three -map options keep the picture and both sine inputs, so the movie has two audio
    // tracks. The first is 440 Hz and the second 880 Hz, in the order the XML below labels gd then
    // en.
    const wxString movie = "ffmpeg -v error -y -f lavfi -i color=c=black:s=720x576:r=25:d=6 "
                           "-f lavfi -i sine=frequency=440:duration=6 -f lavfi -i sine=frequency=880:duration=6 "
                           "-map 0 -map 1 -map 2 -target pal-dvd plain.mpg";
    const std::string subtitles = "<subpictures><stream>"
                                  "<spu start=\"00:00:00.00\" end=\"00:00:06.00\" image=\"box.png\"/>"
                                  "</stream></subpictures>\n";
    // The box picture, the plain movie and the subtitle XML all must exist before spumux runs.
    if (!Run(box, root) || !Run(movie, root) || !WriteFileBytes(root + "/subtitles.xml", subtitles))
        return wxString();
    // spumux reads the movie on its standard input and writes the result
    // on its standard output.
    if (!Run("/bin/sh -c 'spumux -s 0 subtitles.xml < plain.mpg > titled.mpg'", root))
        return wxString();
    const std::string xml =
        "<dvdauthor dest=\"dvd\">\n"
        " <vmgm><menus><video format=\"pal\"/></menus></vmgm>\n"
        " <titleset><titles><video format=\"pal\"/><audio lang=\"gd\"/><audio lang=\"en\"/>"
        "<subpicture lang=\"gd\"/>\n"
        "  <pgc><vob file=\"titled.mpg\" chapters=\"0,4.8\"/></pgc>\n"
        " </titles></titleset>\n"
        "</dvdauthor>\n";
    return Author(root, xml);
}

// One title of the given length whose brightness tells the time (a mean
// level of 16 + 16 per second), in the TV system (pal or ntsc) and display
// shape given.
wxString MakeRampDvdFolder(const std::string& system, const std::string& aspect, int seconds)
{
    // Each (system, aspect, seconds) call authors a new disc in its own root.
    const wxString root = MakeDiscRoot();
    if (root.empty())
        return wxString();
    const bool pal = system == "pal";
    // PAL uses 720x576 at 25 frames per second and anything else uses 720x480 at 30000/1001. The
    // system string also picks the ffmpeg target, so "ntsc" gives ntsc-dvd.
    const wxString movie = wxString::Format(
        "ffmpeg -v error -y -f lavfi "
        "-i \"color=c=black:s=%s:r=%s:d=%d,format=yuv420p,geq=lum='16+16*T':cb=128:cr=128\" "
        "-f lavfi -i sine=frequency=440:duration=%d -target %s-dvd -aspect %s ramp.mpg",
        pal ? "720x576" : "720x480", pal ? "25" : "30000/1001", seconds, seconds, wxString(system), wxString(aspect));
    if (!Run(movie, root))
        return wxString();
    const std::string xml =
        "<dvdauthor dest=\"dvd\">\n"
        " <vmgm><menus><video format=\"" + system + "\"/></menus></vmgm>\n"
        " <titleset><titles><video format=\"" + system + "\"/><audio lang=\"en\"/>\n"
        "  <pgc><vob file=\"ramp.mpg\"/></pgc>\n"
        " </titles></titleset>\n"
        "</dvdauthor>\n";
    return Author(root, xml);
}

// A disc whose title set's information file and its backup are cut short,
// as on a damaged disc: the disc lists its title, but nothing of it can be
// read.
wxString MakeDamagedDvdFolder()
{
    // Starts from a one-second PAL 4:3 ramp disc.
    const wxString folder = MakeRampDvdFolder("pal", "4:3", 1);
    if (folder.empty())
        return wxString();
    // Both the information file and its backup are cut, so a reader cannot fall back from one to
    // the other; any failed truncate gives an empty result.
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        if (truncate((folder + "/VIDEO_TS/" + name).utf8_str(), 1000) != 0)
            return wxString();
    }
    return folder;
}

// With empty the VOB stays as a 0-byte file; without it the VOB is removed.
wxString MakePictureLessDvdFolder(bool empty)
{
    const wxString folder = MakeRampDvdFolder("pal", "4:3", 1);
    if (folder.empty())
        return wxString();
    const wxString vob = folder + "/VIDEO_TS/VTS_01_1.VOB";
    if (empty ? truncate(vob.utf8_str(), 0) != 0 : !wxRemoveFile(vob))
        return wxString();
    return folder;
}

// A copy of the disc in the folder whole (as MakeDvdFolder makes it) with
// its title VOB file split in two at its middle, at a sector's boundary, as
// a disc whose title set outgrows one file has it: VTS_01_1.VOB and
// VTS_01_2.VOB, read one after the other as one. The second part as it is
// split, gone, or cut to 0 bytes.
wxString MakeSplitDvdFolder(const wxString& whole, SecondPart second)
{
    // The split disc gets its own root, so whole is only read. An empty whole gives an empty
    // result.
    const wxString root = MakeDiscRoot();
    if (root.empty() || whole.empty() || !wxFileName::Mkdir(root + "/dvd/VIDEO_TS", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return wxString();
    wxArrayString names;
    // Only plain files are listed, as full paths; GetFullName keeps just the name for the copy.
    wxDir::GetAllFiles(whole + "/VIDEO_TS", &names, wxEmptyString, wxDIR_FILES);
    for (const wxString& from : names) {
        if (!wxCopyFile(from, root + "/dvd/VIDEO_TS/" + wxFileName(from).GetFullName()))
            return wxString();
    }
    const wxString first = root + "/dvd/VIDEO_TS/VTS_01_1.VOB";
    const std::string bytes = ReadFileBytes(first);
    // Half the size rounded down to a 2048-byte sector: 10,000,000 bytes gives 5,000,000, which
    // becomes 2441 × 2048 = 4,999,168. A file under 4096 bytes gives 0 and the build fails.
    const size_t half = bytes.size() / 2 / 2048 * 2048;
    // The first part is rewritten in place over the copied file. bytes still holds the whole
    // content for the second part.
    if (half == 0 || !WriteFileBytes(first, bytes.substr(0, half)))
        return wxString();
    const wxString part = root + "/dvd/VIDEO_TS/VTS_01_2.VOB";
    switch (second) {
    case SecondPart::WHOLE:
        if (!WriteFileBytes(part, bytes.substr(half)))
            return wxString();
        break;
    case SecondPart::EMPTY:
        if (!WriteFileBytes(part, ""))
            return wxString();
        break;
    case SecondPart::MISSING:
        break;
    }
    return root + "/dvd";
}

// A disc made once for all the tests of a program, removed at its end.
struct DvdFolderHolder {
    // make runs lazily, inside the first Get, not at construction.
    explicit DvdFolderHolder(std::function<wxString()> make) : make(std::move(make)) {}
    const wxString& Get()
    {
        // made is set before make runs, so a failed build (empty folder) is not retried by later
        // tests; they all see the same empty string.
        if (!made) {
            made = true;
            folder = make();
        }
        return folder;
    }
    ~DvdFolderHolder()
    {
        // folder is root/dvd, so its parent, the whole temporary root with the sources, is
        // removed. A failed build leaves nothing to remove here.
        if (!folder.empty())
            wxFileName::Rmdir(wxFileName(folder).GetPath(), wxPATH_RMDIR_RECURSIVE);
    }
    std::function<wxString()> make;
    wxString folder;
    bool made = false;
};

}  // namespace

// Averages every byte of the RGB data, which has three bytes per pixel. Alpha is stored apart in
// wxImage, so it plays no part. A 0-pixel image gives 0 rather than dividing by zero.
double MeanLevel(const wxImage& image)
{
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    double sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += image.GetData()[i];
    return bytes ? sum / bytes : 0;
}

wxString DvdWindowTest::DvdFolder()
{
    static DvdFolderHolder holder(MakeDvdFolder);
    return holder.Get();
}

wxString DvdWindowTest::SubtitleDvdFolder()
{
    static DvdFolderHolder holder(MakeSubtitleDvdFolder);
    return holder.Get();
}

wxString DvdWindowTest::RampDvdFolder(const char* system, const char* aspect, int seconds)
{
    // One holder per distinct argument set, such as "pal 4:3 1" or "ntsc 16:9 3", so equal calls
    // share a disc.
    static std::map<std::string, DvdFolderHolder> holders;
    const std::string key = std::string(system) + " " + aspect + " " + std::to_string(seconds);
    auto made = holders.find(key);
    if (made == holders.end()) {
        // The strings are copied into the lambda because the caller's char pointers need not
        // outlive this call.
        const std::string tv = system, shape = aspect;
        made = holders.emplace(key, DvdFolderHolder([=] { return MakeRampDvdFolder(tv, shape, seconds); })).first;
    }
    return made->second.Get();
}

wxString DvdWindowTest::DamagedDvdFolder()
{
    static DvdFolderHolder holder(MakeDamagedDvdFolder);
    return holder.Get();
}

// Two separate holders, so the missing and cut variants are distinct discs.
wxString DvdWindowTest::PictureLessDvdFolder(bool empty)
{
    static DvdFolderHolder missing([] { return MakePictureLessDvdFolder(false); });
    static DvdFolderHolder cut([] { return MakePictureLessDvdFolder(true); });
    return (empty ? cut : missing).Get();
}

wxString DvdWindowTest::SplitDvdFolder(SecondPart second)
{
    // Each variant copies from the cached DvdFolder, so the whole disc is authored only once. If
    // that disc failed, every variant is empty.
    static DvdFolderHolder whole([] { return MakeSplitDvdFolder(DvdFolder(), SecondPart::WHOLE); });
    static DvdFolderHolder missing([] { return MakeSplitDvdFolder(DvdFolder(), SecondPart::MISSING); });
    static DvdFolderHolder empty([] { return MakeSplitDvdFolder(DvdFolder(), SecondPart::EMPTY); });
    return (second == SecondPart::WHOLE ? whole : second == SecondPart::MISSING ? missing : empty).Get();
}

void DvdWindowTest::SetUp()
{
    // Registers the PNG handler only once across tests, because wxImage keeps handlers globally.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    for (const char* name : kPictures)
        ASSERT_TRUE(wxCopyFile(RunDir() + "/" + name, env.Work() + "/" + name)) << name;
    ASSERT_TRUE(wxCopyFile(RunDir() + "/lang.txt", env.Work() + "/lang.txt"));

    // MyDocument is restored in TearDown; the test points it into its own home folder.
    savedDocument = MyDocument;
    MyDocument = env.Home() + "/.Quillfern.dir";
    ASSERT_TRUE(wxFileName::Mkdir(TempDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));

    // A snapshot may take long on a loaded machine; the test of the limit
    // sets one of its own.
    frmDVD::snapshotLimitMs = kWaitBoundMs;

    // Set returns the previous provider, which TearDown puts back.
    drivesBefore = OpticalDrive::Set(&drives);
    desktopBefore = OsServices::Set(&desktop);

    // The main window comes first, with its ID and its output folder field.
    mainWindow = new wxFrame(nullptr, 10000, "main");
    // The field starts with the out folder of the working folder, which is made just below without
    // checking the result.
    mainOutputFolder = new wxTextCtrl(mainWindow, 10006, env.Work() + "/out");
    wxFileName::Mkdir(env.Work() + "/out", wxS_DIR_DEFAULT, 0);
}

void DvdWindowTest::TearDown()
{
    // The window is deleted before its parent. Destroy only schedules deletion of the main window,
    // and ProcessIdle carries it out before the next test.
    delete window;
    window = nullptr;
    mainWindow->Destroy();
    wxTheApp->ProcessIdle();
    // If the previous provider was this fixture's own object, null is set instead, because that
    // object dies with the fixture.
    OpticalDrive::Set(drivesBefore == &drives ? nullptr : drivesBefore);
    OsServices::Set(desktopBefore == &desktop ? nullptr : desktopBefore);
    MyDocument = savedDocument;
    // Resets the static hooks a test may have changed, so they don't leak into the next test.
    frmDVD::screenHeightOverride = 0;
    frmDVD::snapshotLimitMs = frmDVD::kSnapshotLimitMs;
}

frmDVD* DvdWindowTest::Build(const char* formats)
{
    // With null, whatever format file is already in the working folder is kept, as
    // BuildWithShippedFormats relies on.
    if (formats) {
        EXPECT_TRUE(WriteFileBytes(env.Work() + "/Transcoding_dvd.ini", formats));
    }
    // The window is owned by the fixture through window, and TearDown deletes it.
    window = new frmDVD(mainWindow, &param, frmDVD::ID_FRMDVD, _("frmDVD"), wxDefaultPosition, wxSize(610, 630),
                        wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    window->Show(true);
    // As a window manager (if any) has placed and framed it: its sizes
    // change no more under the test's hands.
    EXPECT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
    Pump();
    return window;
}

frmDVD* DvdWindowTest::BuildWithShippedFormats()
{
    EXPECT_TRUE(wxCopyFile(RunDir() + "/Transcoding_dvd.ini", env.Work() + "/Transcoding_dvd.ini"));
    // The shipped file is copied first, so Build must not overwrite it.
    return Build(nullptr);
}

void DvdWindowTest::UseRealTools()
{
    // Links the whole cores folder; this fails the test if cores already exists, such as after
    // WriteTool or UseRealTool.
    ASSERT_EQ(symlink((RunDir() + "/cores").utf8_str(), (env.Work() + "/cores").utf8_str()), 0);
}

void DvdWindowTest::UseRealTool(const wxString& name)
{
    wxFileName::Mkdir(env.Work() + "/cores", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_EQ(symlink((RunDir() + "/cores/" + name).utf8_str(), (env.Work() + "/cores/" + name).utf8_str()), 0);
}

void DvdWindowTest::WriteTool(const wxString& name, const std::string& script)
{
    wxFileName::Mkdir(env.Work() + "/cores", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = env.Work() + "/cores/" + name;
    // A sh shebang is prepended, so script holds only the body; mode 0755 makes it runnable.
    ASSERT_TRUE(WriteFileBytes(path, "#!/bin/sh\n" + script));
    ASSERT_EQ(chmod(path.utf8_str(), 0755), 0);
}

void DvdWindowTest::WriteRecordingTool(const wxString& name, const std::string& rest)
{
    const std::string args = std::string((env.Work() + "/" + name + ".args").utf8_str());
    // ": >" empties the args file on each run, so it holds only the latest call's arguments, one
    // per line, before rest runs.
    WriteTool(name, ": > '" + args + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args + "'; done\n" + rest);
}

std::vector<wxString> DvdWindowTest::RecordedArgs(const wxString& name)
{
    std::vector<wxString> args;
    wxTextFile file;
    // A tool that never ran leaves no file, and the result is then an empty list.
    if (!wxFileExists(env.Work() + "/" + name + ".args") || !file.Open(env.Work() + "/" + name + ".args"))
        return args;
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        args.push_back(file.GetLine(i));
    return args;
}

void DvdWindowTest::Pump()
{
    // Five rounds let handlers that queue further events have their follow-up events handled too.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// Polls done every 10 ms while handling events, and gives up with false once more than ms
// milliseconds have passed. On success it pumps once more so work queued by the final step is
// done.
bool DvdWindowTest::WaitFor(const std::function<bool()>& done, int ms)
{
    const wxLongLong start = wxGetLocalTimeMillis();
    while (!done()) {
        if (wxGetLocalTimeMillis() - start > ms)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    Pump();
    return true;
}

void DvdWindowTest::Click(int id)
{
    // The control is searched for only among window's descendants; a missing ID fails the test.
    wxWindow* control = wxWindow::FindWindowById(id, window);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    // Handlers that ask for the event object get the control, as they would from a real click.
    click.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(click);
    Pump();
}

void DvdWindowTest::ClickCell(wxGrid* grid, int row)
{
    // The click is sent on column 0 and no pump follows, so queued work waits for the caller.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, 0);
    grid->GetEventHandler()->ProcessEvent(click);
}

void DvdWindowTest::SendMenu(int id)
{
    wxCommandEvent menu(wxEVT_MENU, id);
    menu.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(menu);
    Pump();
}

void DvdWindowTest::OpenFolder(const wxString& folder)
{
    window->textDvdFolder->SetValue(folder);
    Click(frmDVD::ID_BUTTON_OPEN_FOLDER);
}

// The quoted heredoc keeps the shell from expanding anything, so the text is printed exactly.
// Title 2's 5400 s is 90 minutes, and its chapters lie at 0, 4.8 s and 45 min.
const char DvdWindowTest::kFullIdentify[] = "cat <<'EOF'\n"
                                            "ID_DVD_TITLES=2\n"
                                            "ID_DVD_TITLE_1_CHAPTERS=1\n"
                                            "ID_DVD_TITLE_2_CHAPTERS=3\n"
                                            "ID_DVD_TITLE_1_LENGTH=100.000\n"
                                            "ID_DVD_TITLE_2_LENGTH=5400.000\n"
                                            "CHAPTERS: 00:00:00.000,00:00:04.800,00:45:00.000,\n"
                                            "audio stream: 0 format: ac3 (stereo) language: en aid: 128.\n"
                                            "audio stream: 1 format: ac3 (stereo) language: gd aid: 129.\n"
                                            "subtitle ( sid ): 1 language: en\n"
                                            "subtitle ( sid ): 31 language: gd\n"
                                            "EOF\n";

void DvdWindowTest::ShowChapterGroup()
{
    // SetValue does not send an event, so the checkbox event is sent by hand with SetInt(1) so the
    // handler reads it as checked.
    window->checkboxChapter->SetValue(true);
    wxCommandEvent on(wxEVT_CHECKBOX, frmDVD::ID_CHECKBOX_CHAPTER);
    on.SetInt(1);
    window->GetEventHandler()->ProcessEvent(on);
}

void DvdWindowTest::BuildFullLayout()
{
    WriteTool("mplayer", kFullIdentify);
    BuildWithShippedFormats();
    OpenFolder("/dvd");
    ASSERT_EQ(window->gridTitle->GetNumberRows(), 2);
    ShowChapterGroup();
    ASSERT_TRUE(window->sizerTop->IsShown(window->sizerChapterGroup));
    // The size the window grew to, as a window manager (if any) has
    // carried it out.
    ASSERT_TRUE(WaitUntilOnScreen(window)) << ScreenState(window);
}
