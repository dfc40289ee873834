#include "support/TestFiles.h"

#include <fstream>

#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

std::string WriteProgramFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}
