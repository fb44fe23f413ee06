// File names that must never split or change a command.
#pragma once

#include <wx/string.h>

#include <vector>

// Covers blanks, both quote kinds, backslashes (one trailing), shell and placeholder syntax,
// leading dashes, non-ASCII text, a tab, shell metacharacters and the empty name. Each must stay
// one unchanged argument.
inline std::vector<wxString> HostileNames()
{
    return {
        "plain.mp4",
        "with blank.mp4",
        "  leading and trailing  ",
        "double\"quote.mp4",
        "single'quote.mp4",
        "back\\slash.mp4",
        "trailing backslash\\",
        "\\\"",
        "$HOME.mp4",
        "$ARG[3].mp4",
        "$ARG[1]",
        "<%input%>.mp4",
        "<%IN_FILENAME%>",
        "-leading-dash.mp4",
        "--help",
        wxString::FromUTF8("ñandú—ビデオ.mp4"),
        "tab\there.mp4",
        "semi;colon&amp|pipe>redirect.mp4",
        "`backtick` $(sub) ${brace}",
        "",
    };
}
