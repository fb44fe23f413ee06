#include "StartupSupport.h"

#include "TestEnv.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

StderrCapture::StderrCapture(const wxString& path) : m_path(path)
{
    std::fflush(stderr);
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
