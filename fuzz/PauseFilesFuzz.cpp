// Feeds random pause files to "Продолжить": the run state, the changed files and the context
// table of a paused run. The first byte chooses the page and whether the state file is written
// by the pause itself; the rest is split at the first two separators "\x01\x02" into the three
// files.
#include "FuzzSupport.h"
#include "pageblock/PauseFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("pause");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FreshFuzzState();
  const int page = data[0] % 3;
  std::string parts[3];
  std::string rest = FuzzBytes(data + 1, size - 1);
  for (int i = 0; i < 2; ++i) {
    const size_t at = rest.find("\x01\x02");
    parts[i] = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 2);
  }
  parts[2] = rest;
  // With bit 2 of the first byte the state file is the one a pause writes for a state made of
  // the input's texts, and it must read back as that state.
  TPauseState written;
  const bool wellFormed = data[0] & 4;
  if (wellFormed) {
    written.ListFileInput = data[0] & 8;
    written.BaseDir = parts[0].substr(0, parts[0].size() / 2);
    written.CurrentFile = parts[0].substr(parts[0].size() / 2);
    written.InputLine = parts[1];
    written.LineNumber = static_cast<int>(size * 7919);
    written.LineRangeLast = -1;
    // The archive's field ends at a NUL byte, so a cell holding one cannot be written (a limit
    // of the file's form).
    written.ArchiveText = parts[2];
    for (char& c : written.ArchiveText)
      if (c == '\0') c = ' ';
    parts[0] = EncodePauseState(written);
  }
  // The names are full paths in the program folder.
  FuzzWrite(PauseStateFile(page), parts[0]);
  FuzzWrite(PauseChangedFile(page), parts[1]);
  FuzzWrite(PauseContextFile(), parts[2]);
  TPauseFiles files;
  std::string error;
  const bool read = ReadPauseFiles(page, files, error);
  if (wellFormed && (!read || files.State.CurrentFile != written.CurrentFile ||
                     files.State.InputLine != written.InputLine || files.State.LineNumber != written.LineNumber))
    std::abort();
  if (read) {
    // What was accepted is written back as it was read.
    TPauseState again;
    if (!DecodePauseState(EncodePauseState(files.State), again, error)) std::abort();
  }
  return 0;
}
