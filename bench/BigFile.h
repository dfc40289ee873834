#pragma once
// The corpus's large file that the editor's benchmarks open (../shared/bench/make-corpus.sh).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchClock.h"
#include "editor/StrucRec.h"
#include "foundation/FileDoor.h"
#include "foundation/ProcessStart.h"
#include "foundation/SharedState.h"

// The file KORVIX_BIG names, by default /work/corpus/big-1g.txt.
inline std::string BigFilePath() {
  const char* env = std::getenv("KORVIX_BIG");
  return env ? env : "/work/corpus/big-1g.txt";
}

// The start of a benchmark over the file (after its QCoreApplication): the process and the shared
// state as the program sets them up, and the file read once, so that the editor and the tools it
// is timed beside all read it from the page cache. The file's path.
inline std::string StartBigFileBench() {
  StartKorvixProcess();
  InitSharedState();
  const std::string big = BigFilePath();
  ShellSeconds("cat '" + big + "' > /dev/null");
  return big;
}

// Opens file into rec as the editor opens it (size: the file's size). False, said on the error
// stream, when it cannot be opened.
inline bool OpenBigFile(TStrucRec& rec, const std::string& file, TPos& size) {
  if (LoadFileIntoPieces(rec, file, size, false)) return true;
  std::fprintf(stderr, "cannot open %s\n", file.c_str());
  return false;
}

// A file of one line without a line end made by the benchmark itself in folder (once; kept for the
// next run while its size is right): Windows-1251 words in lower case, a blank after each, drawn
// by a fixed sequence, to `bytes` bytes, then `tail` (a word found there only, when it holds a
// capital). The file's path, empty (said on the error stream) when it cannot be written.
inline std::string OneLineFile(const std::string& folder, long long bytes, const std::string& tail) {
  const std::string path = folder + "/one-line-" + std::to_string(bytes) + ".txt";
  const long long size = bytes + static_cast<long long>(tail.size());
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) == static_cast<std::uintmax_t>(size)) return path;
  static const char* const words[] = {"кот", "и", "пёс", "дом", "строка", "поле", "текст", "в", "на", "длинная",
                                      "файл", "редактор", "река", "лес", "время", "слово", "мир", "окно"};
  const int fd = OpenOwnFileForAppending(path, true);
  if (fd < 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return {};
  }
  std::string block;
  unsigned seed = 12345;
  long long left = bytes;
  bool written = true;
  while (left > 0 && written) {
    block.clear();
    while (static_cast<long long>(block.size()) < std::min<long long>(left, 1 << 20)) {
      seed = seed * 1103515245u + 12345u;
      block += words[(seed >> 16) % (sizeof words / sizeof *words)];
      block += ' ';
    }
    if (static_cast<long long>(block.size()) > left) block.resize(static_cast<size_t>(left));
    written = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    left -= static_cast<long long>(block.size());
  }
  written = written && ::write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size());
  written = ::close(fd) == 0 && written;
  if (!written) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return written ? path : std::string();
}
