// Turns the command line of the older extended ffmpeg build into one that
// today's ffmpeg accepts: the picture options become one filter chain,
// options that moved or vanished are moved or replaced, codec and format
// names that no longer exist are mapped to the nearest that do, and file
// names are marked so that no name can pass for an option or a protocol.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tools {

struct Translation
{
    bool ok = false;
    std::vector<std::string> args;  // ffmpeg's arguments, without the program
    std::string output;             // the output file as given; empty when none
    std::string error;              // the message when !ok
    // The codec names handed to ffmpeg that the command gave otherwise (an
    // older build's name: "amr_nb" for "libamr_nb"), by ffmpeg's name.
    std::map<std::string, std::string> givenCodecs;
    long pass = 0;                  // -pass: 1 or 2 of a two-pass encode, 0 without
    std::string passLogPrefix;      // -passlogfile, or ffmpeg's own prefix
};

// extendedFilters: accept -sharp, -contrast, -gamma, -mirror and -rotate
// (the extended build); without it they are unknown options.
Translation TranslateLegacyArgs(const std::vector<std::string>& legacy, bool extendedFilters);

// When ffmpeg's messages end in "Unknown encoder 'NAME'" for a codec that
// it knows but has no encoder of, the line that says so in words for the
// user (naming the codec as the command gave it); empty otherwise.
std::string NoEncoderReason(const std::string& messages, const Translation& translation);

// After a first pass: the line that says so when a pass log it was to
// write (PREFIX-N.log) was left empty by a run that ended well on a file
// system with no room left, which ffmpeg does not count as its own
// failure, or was cut short, as ffmpeg's messages say (its line on closing
// the log, x264's on writing its own); empty when every pass log was
// written whole, or none was written, or was left empty with room to
// spare (the log of an encoder that keeps no two-pass statistics).
std::string PassLogFault(const Translation& translation, const std::string& messages, bool endedWell);

}  // namespace tools
