#include "foundation/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "foundation/TextBoundary.h"

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code ec;
  if (fs::is_directory(ToFsPath(path), ec)) return false;
  std::ifstream in(ToFsPath(path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(bytes.data(), size)) {
    bytes.clear();
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  fs::path target = ToFsPath(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / (".korvix-tmp-XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Keep the permissions of the file being replaced.
  std::error_code ec;
  if (ok && fs::exists(target, ec)) {
    auto perms = fs::status(target, ec).permissions();
    if (!ec) fs::permissions(tmpl, perms, ec);
  } else if (ok) {
    ::fchmod(fd, 0644);
  }
  if (::close(fd) != 0) ok = false;
  if (ok) {
    fs::rename(tmpl, target, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(tmpl, ec);
  return ok;
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(ToFsPath(path), std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(ToFsPath(path), ec);
}

bool DirExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(ToFsPath(path), ec);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text, start, i - start);
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.emplace_back(text, start, n - start);
  return lines;
}

std::vector<std::string> SplitLinesAt(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t at = text.find(end, from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}
