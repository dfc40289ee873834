#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>

#include "compare/CompareState.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"

#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

std::string WriteProgramFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

void ResetCompareTest() {
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  SetProtocolTimeForTests("13.12.2026", "08:00:00");
  CompareRec = TCompareState{};
  CompareRec.ViewRows = 8;
  StrucRec = TStrucRec{};
}

std::string Bytes(const std::string& file) {
  std::string b;
  ReadWholeFile(file, b);
  return b;
}
