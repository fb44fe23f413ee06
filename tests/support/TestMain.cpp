// GoogleTest entry for every test program: a guardian made first, as the
// program makes its own, a wx application object (a GUI one when
// QF_TEST_GUI is set), wx assertions reported as test failures, wx log
// messages sent to stderr instead of message boxes, and file names
// converted byte for byte as in the program.
#include "FileNames.h"
#include "Guardian.h"
#include "Leftovers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

namespace {

#ifdef QF_TEST_GUI
using TestAppBase = wxApp;
#else
using TestAppBase = wxAppConsole;
#endif

class TestApp : public TestAppBase
{
public:
    bool OnInit() override { return true; }
};

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(static_cast<const char*>(file.utf8_str()), line)
        << "wx assertion failed in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

}  // namespace

int main(int argc, char** argv)
{
    Guardian::Start(Leftovers::NoteHowLeft);
    ::testing::InitGoogleTest(&argc, argv);
    // The application is reached through its own class: wxTheApp converts
    // to wxApp, which a console test's application is not.
    TestApp* app = new TestApp;
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "test: wxWidgets could not be initialised (no display?)\n");
        return 1;
    }
    // As the program does at start-up.
    FileNames::UseByteExactConverter();
    wxSetAssertHandler(AssertToFailure);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!app->CallOnInit()) {
        wxEntryCleanup();
        return 1;
    }
    const int rc = RUN_ALL_TESTS();
    app->OnExit();
    wxEntryCleanup();
    return rc;
}
