#pragma once
// Small files of a test in the program folder: written from bytes, read back whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/OpenFiles.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

// Writes bytes to name in the program folder and returns the file's canonical path.
inline std::string WriteProgramFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return CanonicalFilePath(path);
}

inline std::string DiskBytes(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}
