#pragma once
// Splitting the files of a list into parts ("Разделить", dialog TFormPartListFiles) and changing
// the extensions of the files of a list ("Изменить расширение", dialog TFormChangeListExtn).
// Both run in the frame of FileOperPage.h.
//
// Script lines (after the header and the page's parameter lines, recorded after the dialog; a
// dialog left through "Выйти" is recorded with the kind 2 and replays as no work):
//   "[РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ]", its lines /1/../11/, "/12/тип разделителя: " + kind,
//   ">РАЗДЕЛИТЬ"
//   "[ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА]", its lines /1/../10/, "/11/тип разделителя: " + kind,
//   ">ИЗМЕНИТЬ РАСШИРЕНИЕ"
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "lists/FileOperPage.h"
#include "pageblock/ScriptWriter.h"

// Kinds of the two operations: the dialog's modal result.
enum : int {
  OperKindExit = 2,    // "Выйти": nothing is done
  SplitByBytes = 11,     // bbRunByte: by byte sizes
  SplitByLines = 12,     // bbRunLine: by line counts
  SplitByPattern = 13,   // bbRunPatt: at a pattern line
  ExtnAll = 11,        // bbRunExtAll: one extension for every file
  ExtnByType = 12,     // bbRunExtType: a prefix for text files, another for binary files
  ExtnBySize = 13,     // bbRunExtSize: by the size table
  ExtnByPattern = 14,  // bbRunExtPatt: by the pattern table
};

// ---- Split ----

// The fields of the split dialog ([PartListFiles] of "Korvix.ini").
struct TPartListParams {
  std::string NameFile;        // edNamefile, PattOutFile: name pattern of the parts
  int NameMode = 0;            // rgNamefile, PattInsInd: 0 the pattern replaces the name, 1 follows it
  std::string AddFile;         // edAddfile, ExtOutFile: extension of the parts
  std::string Bytes;           // edByte, SizeByte
  std::string Lines;           // edLine, SizeLine
  bool IgnoreEmpty1 = true;    // cbLign1, cbIgnSpLn
  std::string Pattern;         // edPatt, PattLine
  bool InsertPattern = false;  // cbPatt, cbInsPattLn
  bool IgnoreEmpty2 = true;    // cbLign2, cbIgnPattLn
  bool IgnoreCase = false;     // cbCase, cbIgnCase
  bool IgnoreSpace = false;    // cbSpace, cbIgnSpace
};

TPartListParams ReadPartListSettings();
void WritePartListSettings(const TPartListParams& params);
// The name of the split's block in scripts.
inline constexpr const char* PartListBlock = "РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ";
// The dialog's fields as the script writer reads them, and the block they give: "[" + name +
// "]" and the lines /1/ .. /11/ (the kind line /12/ is the operation's).
TScriptControls PartListControls(const TPartListParams& params);
std::vector<std::string> PartListParamLines(const TPartListParams& params);
// Parameter n (1..11) of the block; false for another number.
bool ApplyPartListParam(TPartListParams& params, int n, const std::string& value);

// Shows the split dialog and returns its kind (SplitByBytes, SplitByLines, SplitByPattern, or
// OperKindExit) with the dialog's fields in params; the windows register it. Unset: OperKindExit.
extern std::function<int(TPartListParams& params)> PartListFilesDialog;

// "Разделить". Without a script the dialog gives the kind and the fields; a replayed script
// passes those it set.
void SplitListFiles(TFileOperPage& page, TPartListParams scriptParams = {}, int scriptKind = OperKindExit);

// A byte-size list of the split: ";"-separated decimal or "$"-hexadecimal numbers, each above
// 0, an empty entry standing for the rest.
bool ValidByteSizes(const std::string& sizes);

// ---- Change of extension ----

// The fields of the extension dialog ([ChangeListExtn] of "Korvix.ini"). The tables hold their
// data rows (the header row is not kept here).
struct TChangeExtnParams {
  std::string ExtAll;  // edExtAll
  std::string ExtTxt;  // edExtTxt: prefix of text files
  std::string ExtBin;  // edExtBin: prefix of binary files
  std::vector<std::array<std::string, 3>> SizeRows{2};  // sgExtSize: "Min БАЙТ", "Max БАЙТ", "РАСШИРЕНИЕ"
  std::vector<std::array<std::string, 2>> PattRows{2};  // sgExtPatt: "ВХОД.РАСШ.", "ВЫХОД.РАСШ."
};

// The tables' header texts (Russian; shown translated).
extern const char* const ExtSizeHeaders[3];
extern const char* const ExtPattHeaders[2];

TChangeExtnParams ReadChangeExtnSettings();
void WriteChangeExtnSettings(const TChangeExtnParams& params);
// "Очистить форму": empty extension, prefixes "t" and "b", each table one empty data row.
void ClearChangeExtnParams(TChangeExtnParams& params);
// The name of the change of extension's block in scripts.
inline constexpr const char* ChangeExtnBlock = "ИЗМЕНЕНИЕ РАСШИРЕНИЯ ФАЙЛОВ СПИСКА";
// The dialog's fields as the script writer reads them (the tables with their header row), and
// the block they give: "[" + name + "]" and the lines /1/ .. /10/ (the kind line /11/ is the
// operation's).
TScriptControls ChangeExtnControls(const TChangeExtnParams& params);
std::vector<std::string> ChangeExtnParamLines(const TChangeExtnParams& params);
// Parameter n (1..10) of the block; false for another number.
bool ApplyChangeExtnParam(TChangeExtnParams& params, int n, const std::string& value);
// A table column as the settings and scripts keep it: every cell, the header first, joined by
// CR LF, the line breaks written as "#13" and "#10"; and back (cells beyond rows are dropped,
// missing ones stay empty).
std::string EncodeGridColumn(const std::string& header, const std::vector<std::string>& cells);
std::vector<std::string> DecodeGridColumn(const std::string& text, size_t rows);

// Shows the extension dialog and returns its kind (ExtnAll .. ExtnByPattern, or OperKindExit)
// with the dialog's fields in params; the windows register it. Unset: OperKindExit.
extern std::function<int(TChangeExtnParams& params)> ChangeListExtnDialog;

// "Изменить расширение". Without a script the dialog gives the kind and the fields; a replayed
// script passes those it set, and every replacement question is taken as answered "Все".
void ChangeListExtensions(TFileOperPage& page, TChangeExtnParams scriptParams = {}, int scriptKind = OperKindExit);

// The file name with its extension (from the last "." of the name) replaced by ext, or ext
// appended to a name without ".". The folder part stays.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// The extension of the file name with its ".", empty when there is none.
std::string FileExtOf(const std::string& path);
