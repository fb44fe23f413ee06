/*
 * Runs the program as a child process on the test's display, with its standard error in a file,
 * and lets a test wait for its window, ask it to close, signal it and collect it. Without a
 * display connection the constructor starts nothing, so the other methods check Started() first.
 * Ended() polls waitpid without blocking and keeps the status, and Kill and the destructor end a
 * child that still runs with SIGKILL.
 */
#include "OnScreen.h"
#include "TestWait.h"

#include "FileNames.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProgramProcess.h"

ProgramProcess::ProgramProcess(const wxString& program, const wxArrayString& arguments, const wxString& errorFile)
{
    if (!m_display.display)
        return;
    // Everything the child needs is made before it exists.
    std::vector<std::string> bytes{FileNames::ToBytes(program)};
    for (const wxString& a : arguments)
        bytes.push_back(FileNames::ToBytes(a));
    std::vector<char*> argv;
    for (std::string& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const std::string error = FileNames::ToBytes(errorFile);
    // Flushing stdio before fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // Exit status 126 means the error file could not be set up; 127 means execv failed.
        const int fd = open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

ProgramProcess::~ProgramProcess()
{
    Kill();
}

Window ProgramProcess::WaitForWindow()
{
    Window window = None;
    // The lambda stores the window it finds as it polls, so a window seen before the wait ends is
    // kept.
    if (Started())
        WaitUntil([&] { return Ended() || (window = m_display.ViewableWindowOf(m_pid)) != None; }, kWaitBoundMs);
    // A program that ended meanwhile yields None, even if a window was seen.
    return Ended() ? None : window;
}

void ProgramProcess::RequestClose(Window window)
{
    if (Started() && window != None)
        m_display.RequestClose(window);
}

bool ProgramProcess::CloseAndWaitForEnd(Window window)
{
    if (!Started() || window == None)
        return false;
    RequestClose(window);
    return WaitForEnd();
}

bool ProgramProcess::WaitForEnd()
{
    return WaitUntil([&] { return Ended(); }, kWaitBoundMs);
}

bool ProgramProcess::Signal(int signo)
{
    return Started() && !Ended() && kill(m_pid, signo) == 0;
}

bool ProgramProcess::Ended()
{
    // m_ended stops waitpid from being called again on a child already collected.
    if (!m_ended && Started() && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_ended = true;
    return m_ended;
}

bool ProgramProcess::EndedWithSuccess()
{
    return Ended() && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

void ProgramProcess::Kill()
{
    if (!Started() || Ended())
        return;
    kill(m_pid, SIGKILL);
    if (waitpid(m_pid, &m_status, 0) == m_pid)
        m_ended = true;
}
