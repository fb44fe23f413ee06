/*
 * Quotes values into command texts, splits texts into argument arrays and finds the program a bare
 * name stands for. Split, CopyStep and Substitute read backslash escapes and double quotes by the
 * same rule, so a value that Fill or Join quotes comes back from Split as one unchanged argument.
 * PrepareArgs splits and then resolves the first argument; ArgumentBytes turns the result into the
 * byte strings and the null-ended pointer array a program is started with.
 */
#include "CommandLine.h"

#include "FileNames.h"
#include "GLibRules.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace CommandLine {

namespace {

// Line ends count as blanks, so a command written over several lines splits as if it were on one.
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only these two characters are escaped: a backslash before anything else stays as written.
bool IsEscapable(wxUniChar c)
{
    return c == '"' || c == '\\';
}

bool IsExecutableFile(const wxString& path)
{
    return wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
}

}  // namespace

wxString EscapeInQuotes(const wxString& value)
{
    wxString out;
    out.reserve(value.length() + 4);
    for (wxUniChar c : value) {
        if (IsEscapable(c))
            out += '\\';
        out += c;
    }
    return out;
}

wxString Quote(const wxString& value)
{
    return "\"" + EscapeInQuotes(value) + "\"";
}

wxString PathArgument(const wxString& path)
{
    // Example: "-x.mkv" becomes "./-x.mkv", while "/tmp/-x" and "" come back unchanged.
    return path.StartsWith("-") ? "./" + path : path;
}

wxString QuotePath(const wxString& path)
{
    return Quote(PathArgument(path));
}

wxArrayString Split(const wxString& command)
{
    wxArrayString args;
    wxString current;
    bool inArg = false;
    bool inQuote = false;
    const size_t n = command.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = command[i];
        // An escaped quote or backslash is taken literally and never toggles the quote state; the
        // text \"a\" gives the argument "a" with its quotes.
        if (c == '\\' && i + 1 < n && IsEscapable(command[i + 1])) {
            current += command[++i];
            inArg = true;
        } else if (c == '"') {
            inQuote = !inQuote;
            // A quote pair sets inArg, so the text "" gives one empty argument rather than none.
            inArg = true;
        } else if (!inQuote && IsBlank(c)) {
            // A run of blanks gives no empty arguments: inArg is already false after the first
            // blank.
            if (inArg)
                args.Add(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg)
        args.Add(current);
    return args;
}

namespace {

enum class Mode { Quoted, Raw, OutsideQuotesOnly };

// One pass over the text, tracking the quote state exactly as Split() does.
wxString Substitute(const wxString& text, const Substitutions& values, Mode mode)
{
    wxString out;
    bool inQuote = false;
    const size_t n = text.length();
    size_t i = 0;
    while (i < n) {
        bool replaced = false;
        // In OutsideQuotesOnly mode no key is tried while a quote is open, so the quoted text is
        // copied as it stands.
        if (!(mode == Mode::OutsideQuotesOnly && inQuote)) {
            for (const auto& [key, value] : values) {
                // An empty key would match at every position without moving on, so it is skipped.
                if (!key.empty() && text.compare(i, key.length(), key) == 0) {
                    if (mode != Mode::Quoted)
                        out += value;
                    else
                        out += inQuote ? EscapeInQuotes(value) : Quote(value);
                    // The scan jumps past the key, so the inserted value is never scanned again
                    // and its own quotes do not change inQuote.
                    i += key.length();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            i = CopyStep(text, i, out, inQuote);
    }
    return out;
}

}  // namespace

size_t CopyStep(const wxString& text, size_t i, wxString& out, bool& inQuote)
{
    const wxUniChar c = text[i];
    // An escape is copied as two characters at once so that an escaped quote never toggles
    // inQuote.
    if (c == '\\' && i + 1 < text.length() && IsEscapable(text[i + 1])) {
        out += c;
        out += text[i + 1];
        return i + 2;
    }
    if (c == '"')
        inQuote = !inQuote;
    out += c;
    return i + 1;
}

wxString Fill(const wxString& command, const Substitutions& values)
{
    return Substitute(command, values, Mode::Quoted);
}

wxString ReplaceOnce(const wxString& text, const Substitutions& values)
{
    return Substitute(text, values, Mode::Raw);
}

wxString ReplaceOutsideQuotes(const wxString& text, const Substitutions& values)
{
    return Substitute(text, values, Mode::OutsideQuotesOnly);
}

wxString ResolveProgram(const wxString& name)
{
    // An empty name, or one with a slash, is returned as it is and is taken relative to the
    // working folder.
    if (name.empty() || name.Find('/') != wxNOT_FOUND)
        return name;
    const wxString ownDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    for (const wxString& dir : {ownDir, wxGetCwd()}) {
        const wxString candidate = dir + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    const wxString found = GLibRules::ProgramInPath(name);
    return found.empty() ? name : found;
}

wxArrayString PrepareArgs(const wxString& command)
{
    wxArrayString args = Split(command);
    if (!args.empty())
        args[0] = ResolveProgram(args[0]);
    return args;
}

ArgumentBytes::ArgumentBytes(const wxArrayString& args)
{
    m_bytes.reserve(args.size());
    for (const wxString& a : args)
        m_bytes.push_back(FileNames::ToBytes(a));
    // The pointers are taken in a second loop, after m_bytes has stopped growing, so no
    // reallocation can move the strings they point into.
    for (const std::string& a : m_bytes)
        m_argv.push_back(a.c_str());
    // The null pointer ends the array, as the exec family of calls requires.
    m_argv.push_back(nullptr);
}

wxString Join(const wxArrayString& args)
{
    wxString out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            out += ' ';
        // Every argument is quoted, plain ones too, so Split restores each one, empty arguments
        // included.
        out += Quote(args[i]);
    }
    return out;
}

}  // namespace CommandLine
