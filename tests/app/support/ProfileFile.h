// A profile file of the given number of profiles, "Profile 0" onwards, each
// with a bitrate of its own (100k, 101k, ...), and padding bytes in a comment
// before its end.
#pragma once

#include <cstddef>
#include <string>

inline std::string ProfileFile(int profiles, size_t padding = 0)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillfernProfile>\n";
    for (int k = 0; k < profiles; ++k) {
        xml += "<item type=\"system\"><title>Profile " + std::to_string(k) +
               "</title><command><exec>cores/ffmpegzr</exec><i>$ARG[1]</i><s>320x240</s><b>" +
               std::to_string(100 + k) + "k</b><ab>128k</ab><ar>44100</ar><ac>2</ac>"
               "<output>$ARG[3]</output><ext>mp4</ext></command></item>\n";
    }
    if (padding > 0)
        xml += "<!-- " + std::string(padding, 'x') + " -->\n";
    return xml + "</QuillfernProfile>\n";
}
