// Rewrites ffmpeg's console output into the form of the older builds while
// it streams through: the progress field "time=HH:MM:SS.xx" becomes
// "time=<seconds>.xx", and stream numbers "Stream #0:1" become "Stream #0.1".
// Only the few bytes that may still turn into one of these fields are held
// back; everything else goes out as soon as it arrives.
#pragma once

#include <string>

namespace tools {

class ProgressFilter
{
public:
    // Takes the next chunk; returns the text that can go out now.
    std::string Feed(const char* data, size_t size);
    // The end of the stream: returns whatever was held back.
    std::string Finish();

private:
    std::string Process(bool atEnd);

    std::string m_pending;
};

}  // namespace tools
