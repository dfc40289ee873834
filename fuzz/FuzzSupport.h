#pragma once
// What the file-reader fuzz targets share: a program folder of their own under the temporary
// directory (the only place they write), the queued UI port answering every question with its
// default, and the fuzzed bytes as a file of that folder.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"
#include "foundation/testing/TestsHand.h"

inline QueuedUiPort* FuzzUi = nullptr;

// The target's own hand on the files while a case runs: the case's files laid or cleared, or what
// the user or another program does to them between two steps of the program. No call of the
// program's, so the file guard (linked into every target) lets it be; the program's own calls
// still go through the door.
using TByTheTargetsHand = TByTheTestsHand;

// Makes the program folder (one per fuzzing process, so parallel jobs never share one) and sets
// the UI port; call from LLVMFuzzerInitialize.
inline void InitFuzzProgramFolder(const char* target) {
  const auto home = std::filesystem::temp_directory_path() /
                    ("korvix_fuzz_" + std::string(target) + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  setenv("KORVIX_HOME", home.c_str(), 1);
  // The desktop trash a run's emptied output folder goes to stays in that folder too.
  setenv("XDG_DATA_HOME", (home / ".trash-home").c_str(), 1);
  auto port = std::make_unique<QueuedUiPort>();
  FuzzUi = port.get();
  SetUiPort(std::move(port));
}

// The program folder of a target whose runs write and replace small files at every case (texts,
// protocols, settings, work files), removed with the process when it ends without a failure (a
// failure's files stay to be looked at). It stands in the temporary folder as every target's does,
// where the file guard looks (a device's folder such as the memory file system's is no place of
// the program's to write).
inline void InitFuzzRunFolder(const char* target) {
  InitFuzzProgramFolder(target);
  std::atexit([] {
    std::error_code gone;
    if (const char* home = std::getenv("KORVIX_HOME")) std::filesystem::remove_all(home, gone);
  });
}

// The shared state as a fresh start has it, and an empty record of what was shown.
inline void FreshFuzzState() {
  ResetSharedStateForTests();
  FuzzUi->records.clear();
  FuzzUi->answers.clear();
  FuzzUi->inputs.clear();
  FuzzUi->files.clear();
}

inline std::string FuzzBytes(const std::uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes the bytes to a file of the program folder, given by its full path.
inline void FuzzWrite(const std::string& path, const std::string& bytes) {
  if (WriteFileAtomic(path, bytes)) return;
  // The fuzzer's own folder must be writable: say why it was not before stopping.
  std::fprintf(stderr, "fuzz: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  std::abort();
}

// Writes the bytes as the program folder's file name and returns its full path.
inline std::string FuzzProgramFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  FuzzWrite(path, bytes);
  return path;
}
