// Shared start of the benchmarks that drive the main window: a throw-away
// home folder (no settings of the user are read or changed), the working
// folder, the wx application, and a desktop that opens nothing.
#pragma once

#include "OsServices.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class QuietDesktop : public OsServices
{
public:
    bool OpenUrl(const wxString&) override { return true; }
    bool OpenWithFileManager(const wxString&, bool) override { return true; }
};

// Returns the home folder made for the run, empty (with a message) when
// something could not be set up.
inline std::string StartWindowBench(int argc, char** argv, const std::string& runDir, const std::string& name)
{
    std::string home = "/tmp/qf-" + name + "-bench-XXXXXX";
    if (!mkdtemp(&home[0]))
        return std::string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    if (chdir(runDir.c_str()) != 0) {
        std::fprintf(stderr, "no working folder %s\n", runDir.c_str());
        return std::string();
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display (run it under xvfb-run -a)\n");
        return std::string();
    }
    wxInitAllImageHandlers();
    static QuietDesktop desktop;
    OsServices::Set(&desktop);
    return home;
}
