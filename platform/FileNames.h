// File names are bytes. The program holds a name as text decoded with the
// library's file-name converter; that converter is made one that keeps
// every byte which is not part of UTF-8 as a code point of its own
// (U+100000 plus the byte), so the text always turns back into exactly the
// bytes it came from, whatever the locale. Whatever goes to the system as a
// name (an open call, a program's arguments, a line of a file that a tool
// reads) goes through ToBytes; only what is shown is made readable.
#pragma once

#include <wx/string.h>

#include <string>

namespace FileNames {

// Makes the library's file-name converter the byte-exact UTF-8 one. Called
// once at start-up, before any name is read or written.
void UseByteExactConverter();

// The bytes of a name, or of a text that holds names (a command, the lines
// of the information file): UTF-8, each kept byte as itself.
std::string ToBytes(const wxString& text);

// The text of bytes that name a file (from the disk, the system or a
// tool): the inverse of ToBytes.
wxString FromBytes(const std::string& bytes);

// The file's address as a URL ("file://" and the absolute path's bytes,
// escaped), for what opens a file by its address rather than by its name.
wxString FileUrl(const wxString& path);

// The name as it is shown: a kept byte reads as the Latin-1 letter it
// stands for there (0xE9 as "é"), or as the replacement character when it
// stands for none; so does a control character (a line break, a tab).
wxString Readable(const wxString& name);

}  // namespace FileNames
