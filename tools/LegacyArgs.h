// Turns the command line of the older extended ffmpeg build into one that
// today's ffmpeg accepts: the picture options become one filter chain,
// options that moved or vanished are moved or replaced, codec and format
// names that no longer exist are mapped to the nearest that do, and file
// names are marked so that no name can pass for an option or a protocol.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct Translation
{
    bool ok = false;
    std::vector<std::string> args;  // ffmpeg's arguments, without the program
    std::string output;             // the output file as given; empty when none
    std::string error;              // the message when !ok
};

// extendedFilters: accept -sharp, -contrast, -gamma, -mirror and -rotate
// (the extended build); without it they are unknown options.
Translation TranslateLegacyArgs(const std::vector<std::string>& legacy, bool extendedFilters);

}  // namespace tools
