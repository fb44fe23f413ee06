/*
 * Sends the process's stderr into a file for one scope, then shows it on the real stderr, and
 * lists one made clip as the main window's only input row. StderrCapture swaps descriptor 2 and
 * keeps the old one for its destructor to put back.
 */
#include "StartupSupport.h"

#include "AppHarness.h"
#include "TestEnv.h"

#include "frmmain.h"

#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

StderrCapture::StderrCapture(const wxString& path) : m_path(path)
{
    // Flushing first keeps earlier buffered text out of the file.
    std::fflush(stderr);
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // If the file cannot be opened, m_saved stays -1, so the destructor does not restore
    // descriptor 2.
    if (fd < 0)
        return;
    m_saved = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    if (m_saved >= 0) {
        dup2(m_saved, 2);
        close(m_saved);
    }
    const std::string text = Text();
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string StderrCapture::Text() const
{
    std::fflush(stderr);
    return ReadFileBytes(m_path);
}

bool ListOneClip(frmMain* frame, const wxString& clip, double seconds, const wxString& out)
{
    if (!MakeClip(clip, seconds) || !wxMkdir(out))
        return false;
    frame->digestPhotoCheck->SetValue(false);
    frame->combinedVideoCheck->SetValue(false);
    frame->saveThisDirectoryRadio->SetValue(true);
    frame->outputDirectoryText->SetValue(out);
    const wxFileName name(clip);
    // The duration cell counts in hundredths: 0.2 seconds gives 20, shown as " 00:00:00.20".
    const long hundredths = std::lround(seconds * 100);
    wxGrid* grid = frame->inputFileGrid;
    grid->AppendRows(1);
    grid->SetCellValue(0, 1, name.GetFullName());
    grid->SetCellValue(0, 2, name.GetExt().Lower());
    grid->SetCellValue(0, 5, name.GetPath());
    grid->SetCellValue(0, 6, wxString::Format(" 00:00:%02ld.%02ld", hundredths / 100, hundredths % 100));
    return true;
}
