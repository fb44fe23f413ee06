// The program itself, run by a test as a process of its own on the test's
// display: its window as the display server has it, and its end. Include
// this header after the library's: X11's names (None, Status and the like)
// are macros.
#pragma once

#include "DisplayConnection.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/types.h>

class ProgramProcess
{
public:
    // Starts the program (a path) with the arguments, in the test's working
    // folder, its standard error written into errorFile. No shell is run.
    ProgramProcess(const wxString& program, const wxArrayString& arguments, const wxString& errorFile);
    // A program that still runs is killed.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // Waits until a window of the program is viewable on the display, or
    // the program has ended; the window, None when there is none.
    Window WaitForWindow();
    // Asks the window to close, as a window manager's close box does.
    void RequestClose(Window window);
    // Asks the window to close, and waits for the program's end; whether it
    // ended.
    bool CloseAndWaitForEnd(Window window);
    // Whether the program has ended (it is collected then).
    bool Ended();
    // Whether it ended by itself with exit status 0.
    bool EndedWithSuccess();
    // Sends the signal to a program that still runs; whether it was sent.
    bool Signal(int signo);
    // Waits for the program's end; whether it ended.
    bool WaitForEnd();
    // The wait status of the end, for a message.
    int WaitStatus() const { return m_status; }
    // Ends a program that still runs with SIGKILL and collects it.
    void Kill();

private:
    DisplayConnection m_display;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};
