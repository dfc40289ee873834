#pragma once
// Reading the parts of a zip archive (a workbook) with minizip: shared by the workbook reader
// and the chart rewrite.
#include <minizip/unzip.h>

#include <memory>
#include <string>

#include "foundation/TextBoundary.h"

struct ZipCloser {
  void operator()(void* z) const { unzClose(z); }
};
using ZipReader = std::unique_ptr<void, ZipCloser>;

inline ZipReader OpenZip(const std::string& file) { return ZipReader(unzOpen64(ToFsPath(file).string().c_str())); }

// The bytes of the archive's current part; false when it cannot be opened or read whole.
inline bool ReadCurrentPart(unzFile zip, std::string& bytes) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  bytes.clear();
  char buf[65536];
  int got = 0;
  while ((got = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(got));
  return unzCloseCurrentFile(zip) == UNZ_OK && got == 0;
}
