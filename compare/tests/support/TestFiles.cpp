/*
 * Writes test files into the program folder and puts the shared comparison and editor records into
 * a known starting state.
 */
#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>

#include "compare/CompareState.h"
#include "compare/EditorSearch.h"
#include "editor/EditOps.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"

#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

std::string WriteProgramFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  // Binary mode keeps CR LF as given, and the temporary stream closes at the end of this
  // statement, so the file can be read once the path is returned.
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

void ResetCompareTest() {
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  SetProtocolTimeForTests("13.12.2026", "08:00:00");
  CompareRec = TCompareState{};
  // Must follow the reset above, which would overwrite it; 8 rows are three pairs of two plus two
  // rows between them.
  CompareRec.ViewRows = 8;
  StrucRec = TStrucRec{};
}

std::string Bytes(const std::string& file) {
  std::string b;
  ReadWholeFile(file, b);
  return b;
}

std::string OpenForSearch(TStrucRec& rec, const std::string& name, const std::string& bytes,
                          const std::string& codePage) {
  const std::string path = WriteProgramFile(name, bytes);
  ResetEditState(rec);
  rec.CodePage = codePage;
  rec.FileName = path;
  TPos size = 0;
  // On failure the record already carries the new name and code page.
  if (!LoadFileIntoPieces(rec, path, size, false)) return {};
  AdvanceIndex(rec, 0);
  rec.TopLine = rec.TopRow = 1;
  rec.ViewShiftX = 0;
  rec.CaretX = rec.CaretY = 0;
  ResetEditorSearch(rec);
  return path;
}
