// Command texts: how values are quoted into them, how they are split into
// the argument array a program is started with, and where a bare program
// name is looked up. Commands are never handed to a shell.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

namespace CommandLine {

using Substitutions = std::vector<std::pair<wxString, wxString>>;

// Wraps a value in double quotes so that Split() gives it back as one
// argument, unchanged, whatever characters it holds.
wxString Quote(const wxString& value);

// The form of a value that stands inside an already opened quote.
wxString EscapeInQuotes(const wxString& value);

// A file name as it goes into a command: a name that begins with "-" (a
// relative one; an absolute name begins with "/") gets "./" in front,
// which names the same file, so that no tool reads it as an option.
// Every other name is returned unchanged.
wxString PathArgument(const wxString& path);

// Quote(PathArgument(path)): a file name as one argument of a command.
wxString QuotePath(const wxString& path);

// Splits a command text into arguments. Blanks, tabs and line ends outside
// double quotes separate arguments; double quotes group and are removed;
// a backslash before a double quote or another backslash makes that
// character literal; any other backslash is kept as it is.
wxArrayString Split(const wxString& command);

// Replaces every placeholder in one pass over the text. Each value goes in
// quoted for the place it lands in (Quote() outside quotes,
// EscapeInQuotes() inside), so it stays one argument and is never scanned
// again. At one position the first matching placeholder of the list wins.
wxString Fill(const wxString& command, const Substitutions& values);

// Plain one-pass replacement: values go in as they are and are not scanned
// again.
wxString ReplaceOnce(const wxString& text, const Substitutions& values);

// One-pass replacement that touches only text outside double quotes, so a
// quoted argument (a file name) is never changed; values go in as they are.
wxString ReplaceOutsideQuotes(const wxString& text, const Substitutions& values);

// For scanners of command texts: copies the character at position i (a
// backslash escape as one unit) to out, following the quote state exactly
// as Split() reads it. Returns the next position.
size_t CopyStep(const wxString& text, size_t i, wxString& out, bool& inQuote);

// Finds a program the way the desktop finds it: a name with a path
// separator is taken as it is (relative to the working folder); a bare
// name is looked up in the program's own folder, then in the working
// folder, then along PATH. Returns the name unchanged when nothing is found.
wxString ResolveProgram(const wxString& name);

// Split() plus ResolveProgram() on the first argument.
wxArrayString PrepareArgs(const wxString& command);

// The arguments as a program receives them: each one's bytes
// (FileNames::ToBytes, so a name read from the disk arrives as it is
// there), in an array ended by a null pointer. Every launch of a command
// text takes its argument array from here.
class ArgumentBytes
{
public:
    explicit ArgumentBytes(const wxArrayString& args);
    ArgumentBytes(const ArgumentBytes&) = delete;
    ArgumentBytes& operator=(const ArgumentBytes&) = delete;

    const char* const* Get() const { return m_argv.data(); }

private:
    std::vector<std::string> m_bytes;
    std::vector<const char*> m_argv;
};

// The arguments joined back into a command text that Split() reproduces.
wxString Join(const wxArrayString& args);

}  // namespace CommandLine
