// Feeds random pause files to "Продолжить": the run state, the changed files and the context
// table of a paused run. The first byte chooses the page; the rest is split at the first two
// NUL-free separators "\x01\x02" into the three files.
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
  FuzzProgramFile(PauseStateFile(page), parts[0]);
  FuzzProgramFile(PauseChangedFile(page), parts[1]);
  FuzzProgramFile(PauseContextFile(), parts[2]);
  TPauseFiles files;
  std::string error;
  if (ReadPauseFiles(page, files, error)) {
    // What was accepted is written back as it was read.
    TPauseState again;
    if (!DecodePauseState(EncodePauseState(files.State), again, error)) std::abort();
  }
  return 0;
}
