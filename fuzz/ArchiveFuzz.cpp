// Feeds random archive files and cell files to their readers, and checks that what they read is
// written back to the same cells.
#include "FuzzSupport.h"
#include "foundation/ArchiveFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("archive");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  FreshFuzzState();
  const std::string bytes = FuzzBytes(data, size);
  const std::string path = FuzzProgramFile("_archive.txt", bytes);
  std::vector<std::string> cells;
  if (LoadArchiveFile(path, cells)) {
    SetArchiveCellTexts(cells);
    if (ArchiveCellTexts() != cells) std::abort();
    if (!SaveArchiveFile(ProgramFile("_again.txt"), cells)) std::abort();
    std::vector<std::string> again;
    if (!LoadArchiveFile(ProgramFile("_again.txt"), again)) std::abort();
    // The format cannot tell the letters "#13#10" from a line break, nor keep a lone CR at a
    // cell's end before the line end: only cells free of both must come back as they were.
    bool plain = true;
    for (const std::string& c : cells)
      if (c.find("#13") != std::string::npos || c.find("#10") != std::string::npos ||
          c.find('\r') != std::string::npos || c.find('\n') != std::string::npos)
        plain = false;
    if (plain && again != cells) std::abort();
  }
  std::string cell;
  if (LoadArchiveCellFile(path, cell)) (void)EncodeArchiveCell(cell);
  return 0;
}
