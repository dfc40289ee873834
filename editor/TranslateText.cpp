/*
 * Prepares text for a translation library, calls it, and cuts large input files into portions.
 * Counting and cutting share one pass, so both place the portion borders alike as long as the file
 * and the sizes are unchanged. The end offsets gathered by counting give PortionStart its answers.
 * The library has to be loaded before Function can resolve an entry for Call.
 */
#include "editor/TranslateText.h"

#include <fstream>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"

const char* const TranslateLibraryName = "libkorvix-translate.so";
const char* const TranslateLanguages[6] = {"ru", "en", "de", "fr", "es", "it"};

// Each replacement is one byte for one byte, so length and positions stay the same. The cast
// matters where char is signed: codes above 127 would be negative and miss their cases.
std::string SanitizeTranslateText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    switch (static_cast<unsigned char>(c)) {
      case '"':
      case 147:
      case 148: c = '\''; break;
      case '_': c = '-'; break;
      case '$': c = '%'; break;
      case '\\':
      case '/': c = '|'; break;
      default: break;
    }
  }
  return out;
}

std::string UnescapeTranslation(const std::string& text) {
  std::string out = text;
  // Each escape is six characters long, the length replaced below; every replacement shortens the
  // text by five, so the loop ends.
  const std::pair<const char*, char> escapes[] = {{"\\u003c", '<'}, {"\\u003e", '>'}, {"\\u0026", '&'}};
  for (const auto& [escape, c] : escapes) {
    // Until none is left: a replacement may close a new escape with the bytes before it.
    for (std::size_t at = out.find(escape); at != std::string::npos; at = out.find(escape)) {
      out.replace(at, 6, 1, c);
    }
  }
  for (char& c : out) {
    if (static_cast<unsigned char>(c) == 160) c = ' ';
  }
  return out;
}

namespace {

// One pass over the input; number 0 counts, number > 0 stops once that portion is written.
TPortionResult Cut(const TPortionCut& cut, int number) {
  TPortionResult result;
  // With a size of 0 the pass below could not advance through the file.
  if (cut.PortionSize < 1 || cut.BlockSize < 1) {
    result.Status = PortionStatus::BadSize;
    return result;
  }
  std::ifstream in;
  if (FileExists(cut.InputFile)) in.open(ToFsPath(cut.InputFile), std::ios::binary);
  if (!in.is_open()) {
    result.Status = PortionStatus::NoFile;
    return result;
  }
  const auto size = static_cast<std::size_t>(cut.PortionSize);
  std::string buffer;
  std::size_t pos = 0;
  bool inputDone = false;
  std::int64_t offset = 0;
  // The portion in hand, written whole into the work file when it ends.
  std::string portion;
  std::size_t inPortion = 0;
  bool newPortion = true;
  while (true) {
    // Asked on every round. A stop resets Count, but Ends keeps the offsets gathered so far and
    // the work file its last portion.
    if (cut.Stopped && cut.Stopped()) {
      result.Status = PortionStatus::Stopped;
      result.Count = 0;
      return result;
    }
    if (newPortion) {
      ++result.Count;
      portion.clear();
      inPortion = 0;
      newPortion = false;
    }
    if (pos >= buffer.size() && !inputDone) {
      buffer.resize(cut.BlockSize);
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.resize(static_cast<std::size_t>(in.gcount()));
      pos = 0;
      // A full block may still be the file's last, so peek looks for a byte beyond it. An empty
      // file ends here too and gives one empty portion.
      if (buffer.size() < cut.BlockSize || in.peek() == std::char_traits<char>::eof()) inputDone = true;
    }
    const std::size_t left = buffer.size() - pos;
    const std::size_t room = size - inPortion;
    bool full = false;
    std::size_t take = left;
    // Looks back from the limit for a '.' or CR, which then begins the next portion. With size 10,
    // "Hello. World again" read in one block gives "Hello", ". World ag" and "ain", ending at 5,
    // 15 and 18. Stopping above pos keeps a cut from being empty while there is room. A portion
    // filled exactly at a block's end has room 0 and closes without taking more.
    if (room < left) {
      take = room;
      for (std::size_t j = pos + room; j > pos; --j) {
        if (buffer[j] == '.' || buffer[j] == '\r') {
          take = j - pos;
          break;
        }
      }
      full = true;
    }
    portion.append(buffer.data() + pos, take);
    pos += take;
    inPortion += take;
    offset += static_cast<std::int64_t>(take);
    const bool last = inputDone && pos >= buffer.size();
    if (full || last) {
      // Each portion overwrites the one before, even when counting. If the number asked for is
      // beyond the end, the file is left with the last portion and Count holds the total.
      if (!WriteFileAtomic(cut.WorkFile, portion)) {
        result.Status = PortionStatus::WorkFileError;
        return result;
      }
      if (number == 0) result.Ends.push_back(offset);
      if (number > 0 && result.Count == number) {
        result.Found = true;
        return result;
      }
      newPortion = true;
    }
    if (last) break;
  }
  return result;
}

}  // namespace

TPortionResult CountPortions(const TPortionCut& cut) { return Cut(cut, 0); }

// Raised to at least 1, because 0 would make the pass count instead of stopping.
TPortionResult CutPortion(const TPortionCut& cut, int number) { return Cut(cut, std::max(number, 1)); }

// A portion starts where the one before it ended: with ends 5, 15, 18 portion 2 starts at 5, and
// any number from 4 up gives 18.
std::int64_t PortionStart(const std::vector<std::int64_t>& ends, int number) {
  if (number <= 1 || ends.empty()) return 0;
  const std::size_t k = static_cast<std::size_t>(number - 2);
  return k < ends.size() ? ends[k] : ends.back();
}

std::int64_t FileBytePosition(const std::string& textBeforeCaret) {
  std::int64_t bytes = 0;
  // A line end is a lone '\n' in this text but CR LF in the file: "ab\nc" counts 5 bytes.
  for (char c : textBeforeCaret) bytes += c == '\n' ? 2 : 1;
  return bytes;
}

// The new library replaces the held one only after it has loaded, so a failure leaves the former
// one usable.
bool TTranslateLibrary::Load(const std::string& path) {
  if (library_ && library_->isLoaded() && library_->fileName() == QString::fromStdString(ToFsPath(path).string())) return true;
  auto library = std::make_unique<QLibrary>(QString::fromStdString(ToFsPath(path).string()));
  if (!FileExists(path) || !library->load()) return false;
  library_ = std::move(library);
  return true;
}

// resolve gives null for an unknown name, which Call turns into false. The cast checks nothing, so
// the named function must really have this signature.
TranslateFunction TTranslateLibrary::Function(const char* name) {
  if (!library_) return nullptr;
  return reinterpret_cast<TranslateFunction>(library_->resolve(name));
}

bool TTranslateLibrary::Call(TranslateFunction function, const std::string& text, const std::string& to,
                             const std::string& from, std::string& answer) {
  if (!function) return false;
  const char* result = function(text.c_str(), to.c_str(), from.c_str(), 0);
  if (!result) return false;
  // Copied at once into the caller's string; on failure answer keeps its former value.
  answer = result;
  return true;
}
