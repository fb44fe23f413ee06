// Helpers of the DVD window: HH:MM:SS times, default macros of the DVD
// format templates, stream ids of list entries, the history file, the
// DVD language table and the one-pass template filler.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// Whole seconds as "%02d:%02d:%02d" (hours not limited; negative fields
// keep their minus signs).
wxString SecToTime(int seconds);

// Reads a time as a user types it or the player tool prints it: H:MM:SS,
// M:SS or plain seconds, blanks around it allowed. Minutes and seconds that
// follow another field have one or two digits and stay below 60; the last
// field may carry a decimal fraction, which is dropped (whole seconds).
// False, with *seconds unchanged, for any other text.
bool ParseTime(const wxString& text, int* seconds);

// The same time exactly, in milliseconds: the fraction of the last field
// has at most three digits. False, with *milliseconds unchanged, for any
// other text.
bool ParseTimeMs(const wxString& text, long long* milliseconds);

// Milliseconds (not negative) as seconds for a command line: "150", "9.5",
// "0.04".
wxString SecondsText(long long milliseconds);

// Milliseconds (not negative) as a time that ParseTimeMs reads back
// exactly: SecToTime of the whole seconds, followed by the fraction when
// there is one ("00:15:00", "00:15:00.5", "00:00:00.04").
wxString MsToTime(long long milliseconds);

// A length in seconds as the player tool prints it ("900.500"), in whole
// milliseconds; 0 for a text that gives no length above 0, at most
// INT_MAX seconds.
long long LengthMs(const wxString& text);

// The whole seconds of a time that ParseTime accepts; 0 for any other text.
int TimeToSec(const wxString& text);

// Replaces the first macro that runs from begin to the next end after it:
// by value when value is not empty, else by the text between the markers
// (the macro's default). Without begin, or without an end after it, the
// text comes back unchanged.
wxString ReplaceBetween(wxString text, wxString begin, wxString end, wxString value);

// The stream id of an audio or subtitle entry: the text in the last pair
// of angle brackets; empty when there is none.
wxString GetID(wxString entry);

// Replaces the history file (temporary folder, "CommandHistory.txt") by the
// command and CR LF, in UTF-8.
void WriteHistory(wxString command);

// DVD language codes and their display names, from "lang.txt" in the
// working folder: one entry per line, the code before the first blank and
// the name after it.
class DVDLang
{
public:
    DVDLang();
    explicit DVDLang(const wxString& path);

    // The name of the first entry with exactly this code; empty when none.
    wxString FindName(const wxString& code) const
    {
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] == code)
                return names[i];
        }
        return wxString();
    }

    wxArrayString codes;
    wxArrayString names;

private:
    void Load(const wxString& path);
};

// Fills a DVD format template in one pass over its text, so that nothing
// that goes in is ever looked at again (a file name holding "<%b=...%>" or
// "<%input%>" stays as it is).
class DVDTemplate
{
public:
    // How a value goes in: as command text of our own (raw), or quoted for
    // the place it lands in, so that it stays one unchanged part of an
    // argument.
    enum Mode { RAW, QUOTED };

    // Every occurrence of key becomes value.
    void Plain(const wxString& key, const wxString& value, Mode mode);
    // The first macro from begin to the next "%>" becomes value, or its
    // default (the template text between the markers) when value is empty.
    // Later macros with the same begin stay as written; so does a begin
    // without a "%>" after it.
    void Default(const wxString& begin, const wxString& value, Mode mode);

    wxString Fill(const wxString& text) const;

private:
    struct Macro {
        wxString key;
        wxString value;
        Mode mode;
        bool isDefault;
    };
    std::vector<Macro> m_macros;
};

// The length in seconds that a run of the media tool over a whole file
// reached: its last progress record "time=" (seconds, or HH:MM:SS.xx).
// False when the text holds none.
bool ReadReachedTime(const wxString& toolText, double* seconds);

// The text after the first "<%output%>" of a template up to the next double
// quote (the rest of the template when none follows); empty without the
// macro.
wxString OutputExtension(const wxString& conversionTemplate);

// The picture files of a title of a DVD folder: the VOB files of the title
// set that holds the title, as the disc's title table (in VIDEO_TS.IFO, or
// its backup VIDEO_TS.BUP) names it, from the first (VTS_nn_1.VOB) on to
// the last one the title reaches, as the title set's information file (its
// VTS_nn_0.IFO, or the backup) says; only the first when that file does
// not say.
struct TitlePicture {
    enum State {
        UNKNOWN,  // no DVD folder, or no title table that names the title
        PRESENT,  // all of them
        MISSING,  // the one named is missing
        EMPTY,    // the one named is empty
    };
    State state = UNKNOWN;
    wxString name;  // "VTS_01_1.VOB"; for MISSING and EMPTY, the part at fault
};

// The picture files of a title (counted from 1) of the DVD that the
// player's device argument names: a VIDEO_TS folder, or a folder that
// holds one. The player reads the parts one after the other as one file,
// each as long as it is: a part is needed while those before it do not
// reach the title's end. Names are matched without regard to letter case,
// as the player matches them. A drive or an image file gives UNKNOWN.
TitlePicture FindTitlePicture(const wxString& device, int title);
