#pragma once
// The two boundaries of the program's 8-bit Windows-1251 text: the widgets (QString) and the
// file system (UTF-8 file names). Engine code keeps std::string in Windows-1251 everywhere else.
#include <QString>
#include <filesystem>
#include <string>

// Windows-1251 bytes -> QString, for showing engine text in a widget.
QString ToQt(const std::string& cp1251);
QString ToQt(const char* cp1251);
// QString -> Windows-1251 bytes; a character the code page cannot hold becomes '?'.
std::string FromQt(const QString& text);
// True when every character of text exists in Windows-1251.
bool FitsCp1251(const QString& text);

// The same boundary for text held in one of the three Cyrillic code pages (CodeTables.h): each
// byte shown as the character it stands for there, as "Замена кодов" reads it; back, a character
// the code page cannot hold becomes '?'. Windows-1251 goes as ToQt and FromQt take it.
// A character written as '?' is added to lost (when given).
enum class CyrPage;
struct TLostChars;
QString CyrPageToQt(const std::string& bytes, CyrPage page);
std::string CyrPageFromQt(const QString& text, CyrPage page, TLostChars* lost = nullptr);
// A text read from a file of page through the stored tables (CodeTables.h: Windows-1251 bytes,
// a character Windows-1251 lacks held by the byte that stands in for it) as the characters the
// file holds, and back: a character the code page lacks becomes '?' and is added to lost (when
// given).
QString StoredTextToQt(const std::string& stored, CyrPage page);
std::string StoredTextFromQt(const QString& text, CyrPage page, TLostChars* lost = nullptr);
// Characters (the clipboard's, a selection's) as a literal search context, as EscapeContextChars
// makes one of a Windows-1251 text (up to the first CR, special characters escaped), each
// character Windows-1251 lacks written by its number, "\u" and four hexadecimal digits ("\u2500"
// for "─").
std::string EscapeContextCharsOf(const QString& text);

// A Windows-1251 path -> the file system's path (UTF-8 bytes).
std::filesystem::path ToFsPath(const std::string& cp1251Path);
// The file system's path -> Windows-1251; false when a character of the name has no
// Windows-1251 code (such a name is reported and skipped by the callers, never mangled).
bool FromFsPath(const std::filesystem::path& path, std::string& cp1251Path);
// The same for a UTF-8 byte string (command-line arguments, environment values).
bool Utf8ToCp1251(const std::string& utf8, std::string& cp1251);
std::string Cp1251ToUtf8(const std::string& cp1251);
