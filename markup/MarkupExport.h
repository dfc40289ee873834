#pragma once
// The RTF and HTML export of a format resource (the bracket markup of the file editor) and of
// tables.
//
// A format resource is Windows-1251 text, one markup line a file line. Block tags at the start
// of a line ("[p]", "[h]", "[f]", "[/f]", "[t](file)", "[g](picture)", "[l](list)", "[lh]",
// "[li]", "[/l]", letter case ignored) open blocks; inline tags ("[i]" "[b]" "[u]" and their
// closings, "[br]", "[" blanks "]", "[hp](address text)", "[hm](name text)", "[mr](name text)")
// may stand anywhere. Both writers walk the same block structure and write the whole document
// through a temporary file and a rename, so a failed write leaves no half-written file under
// the target's name.
//
// What the writers guarantee for the readers other people use:
// - RTF: "\" is written "\\", braces and every letter and every byte from 0x80 up as \'xx,
//   a control word followed by text is ended by a blank, groups are balanced on each line;
// - HTML: "<", ">" and a bare "&" are escaped ("&name;" and "&#n;" stay entity references),
//   '"' is escaped in attribute values, <i> <b> <u> are balanced on each line, and every list,
//   preformatted block and heading still open is closed at the end of the document.
// A closing style tag with no open style is dropped; a closing tag met under other open styles
// closes those too and opens them again after it.
#include <functional>
#include <string>
#include <vector>

class TTableModel;

struct TMarkupExportOptions {
  // Folder of relative picture and table names (the format resource's own folder); empty: the
  // names are taken as they stand.
  std::string BaseDir;
  // The width of the blank character in pixels: the unit of a table's left margin.
  int CharWidth = 8;
  // Bytes of picture data per line of hexadecimal digits.
  int HexLineBytes = 70;
};

// A picture as the RTF writer embeds it: JPEG files as they are, other formats converted to PNG.
struct TExportPicture {
  bool Jpeg = false;
  int Width = 0;  // pixels
  int Height = 0;
  std::string Bytes;
};
// Reads a picture file for the RTF export: false when it cannot be read or drawn. Filled where
// Qt's image plugins are at hand (the windows library, at start-up); unset, every picture gives
// "Не удалось вставить Картинку".
extern std::function<bool(const std::string& file, TExportPicture& picture)> ReadExportPicture;

// The documents. True when the whole document was written. An error (a missing picture, a
// parameter error, a tag without its closing bracket) is reported where it is met; the document
// is then written up to and including that line, closed, and false is returned. A table file
// that is missing or damaged is reported and left out; the export goes on.
bool ExportMarkupToRtf(const std::vector<std::string>& lines, const std::string& file,
                       const TMarkupExportOptions& options);
bool ExportMarkupToHtml(const std::vector<std::string>& lines, const std::string& file,
                        const TMarkupExportOptions& options);
// The same for a format-resource file; relative names are taken from its folder. A file that
// cannot be read is reported.
bool ExportMarkupFile(const std::string& source, const std::string& target, bool html);
// The same for the text of a format-resource file as the editor shows it (its edits not saved yet
// included); relative names are taken from the file's folder.
bool ExportMarkupText(const std::string& source, const std::string& text, const std::string& target, bool html);

// The inline tags and characters of one text. error receives the message of a link or bookmark
// tag without its closing bracket; the text is then converted up to that tag.
std::string InlineTagsToRtf(const std::string& text, bool blanksAsNbsp, std::string* error = nullptr);
std::string InlineTagsToHtml(const std::string& text, bool blanksAsNbsp, std::string* error = nullptr);

// The table of the model: newDocument true writes a document of its own to the file (through
// a temporary file and a rename), false appends the table to the file. A failure is reported with
// its reason and gives false; the file stays as it was (a failed append is taken back). The
// bodies are the table's lines as a document being written takes them.
bool WriteTableRtf(const TTableModel& table, const std::string& file, bool newDocument, int charWidth);
bool WriteTableHtml(const TTableModel& table, const std::string& file, bool newDocument, int charWidth);
std::string TableRtfBody(const TTableModel& table, int charWidth);
std::string TableHtmlBody(const TTableModel& table, int charWidth);
