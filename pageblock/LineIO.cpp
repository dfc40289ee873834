#include "pageblock/LineIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "context/LineSpan.h"
#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "pageblock/RunOptions.h"
#include "pageblock/WorkFiles.h"

TRunOutput RunOutput;
bool EditorRewriteFailed = false;
TFileImage RunInputImage;
TEditorRunText* EditorRunText = nullptr;
bool HeldAsText = false;

namespace {
std::string HeldText;  // the held lines while HeldAsText is set
// The held text of a large file goes into the work file whenever it passes this size, so that a
// run holds a bounded part of a file in memory; HeldSpilled tells that the work file holds the
// file's output before the held text.
constexpr size_t DefaultHeldTextLimit = 1u << 20;
size_t HeldTextLimit = DefaultHeldTextLimit;
bool HeldSpilled = false;
std::string SpillPath;  // the work file it went into
}  // namespace

namespace {

constexpr size_t DefaultBlock = 1 << 17;
const char* const kUtf8Mark = "\xEF\xBB\xBF";
size_t BlockSize = DefaultBlock;
const TKeptStartState kKeptForTests(EditorRewriteFailed, EditorRunText, HeldAsText, HeldText, HeldTextLimit,
                                    HeldSpilled, SpillPath, BlockSize);
// A piece of output at least this large is written without the buffer when the buffer is empty.
constexpr size_t kWriteThrough = 1 << 16;

// The units of a big-endian UTF-16 text in the order of the machine's (little-endian) units.
void SwapUnitBytes(char16_t* units, size_t n) {
  for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
}

// ---- The sequential reader ----
//
// One open file, a window of it in buf_, and the file offset of the next unread unit. A line is
// gathered from the window; when the window ends inside a line (or right after a CR, whose LF
// may be the first unit of the next block) the unread tail moves to the front and the window is
// filled again, so a line end is found wherever it falls relative to the blocks.
template <class Unit>
class UnitReader {
 public:
  ~UnitReader() { Close(); }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = nullptr;
    name_.clear();
  }

  bool IsOpenOn(const std::string& name) const { return (fd_ >= 0 || held_) && name_ == name; }

  // Opens the file at unit offset 0; raises FileIoError when it cannot. Byte files that hold
  // LF but no CR are read with LF line ends.
  void Open(const std::string& name) {
    Close();
    // The run's current file has had its line end found already.
    const bool current = EDR && !EDR->CurrentFileName.empty() && name.size() > EDR->CurrentFileName.size() &&
                         name.compare(name.size() - EDR->CurrentFileName.size(), std::string::npos,
                                      EDR->CurrentFileName) == 0 &&
                         name == GetCurrentFileDir(true) + EDR->CurrentFileName;
    bool lfLines = false;
    if constexpr (sizeof(Unit) == 1) {
      lfLines = current ? EDR->InputLineEnd == "\n" : TextLineEnd(name) == "\n";
      // The run's current file, unchanged since the walk read it: its lines come from memory.
      // Its identity was checked at the file's start; an open after this first one asks again.
      const bool checked = EDR && EDR->InputImageChecked && RunInputImage.IsOf(name);
      if (checked) EDR->InputImageChecked = false;
      if (checked || RunInputImage.Holds(name)) {
        const std::string_view bytes = RunInputImage.Bytes();
        held_ = bytes.data();
        name_ = name;
        lf_ = lfLines;
        size_ = static_cast<std::int64_t>(bytes.size());
        Seek(0);
        nextLine_ = 1;
        return;
      }
    } else {
      lfLines = current ? EDR->InputLineEnd == "\n" : UnicodeLineEnd(name) == "\n";
      swap_ = UnicodeBigEndian(name);
    }
    int fd = ::open(ToFsPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileIoError(IoResultCode(errno, name), name);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw FileIoError(5, name);
    }
    fd_ = fd;
    name_ = name;
    lf_ = lfLines;
    size_ = static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(sizeof(Unit));
    Seek(0);
    nextLine_ = 1;
  }

  // Moves to a unit offset (the next read starts there).
  void Seek(std::int64_t offset) {
    if (held_) {
      // The window is the whole file; an offset past its end reads nothing.
      winStart_ = 0;
      pos_ = static_cast<size_t>(offset);
      len_ = static_cast<size_t>(size_);
      eof_ = true;
      return;
    }
    winStart_ = offset;
    pos_ = len_ = 0;
    eof_ = offset >= size_;
    fileAt_ = -1;
  }

  std::int64_t Offset() const { return winStart_ + static_cast<std::int64_t>(pos_); }
  std::int64_t Size() const { return size_; }
  int NextLine() const { return nextLine_; }
  void SetNextLine(int n) { nextLine_ = n; }

  // The next line into line (cleared first); false when nothing is left. gathered tells whether
  // the line ended at the end of the file without a line end.
  bool Next(std::basic_string<Unit>& line, bool& atEnd) {
    line.clear();
    atEnd = false;
    bool any = false;
    for (;;) {
      if (pos_ < len_) {
        const Unit* from = Base() + pos_;
        const Unit* end = Base() + len_;
        const Unit* hit = Find(from, end, lf_ ? Unit('\n') : Unit('\r'));
        if (!hit) {
          line.append(from, end);
          any = true;
          pos_ = len_;
        } else if (lf_) {
          line.append(from, hit);
          pos_ = static_cast<size_t>(hit - Base()) + 1;
          ++nextLine_;
          return true;
        } else if (hit + 1 < end) {
          if (hit[1] == Unit('\n')) {
            line.append(from, hit);
            pos_ = static_cast<size_t>(hit - Base()) + 2;
            ++nextLine_;
            return true;
          }
          // A lone CR stays in the line.
          line.append(from, hit + 1);
          any = true;
          pos_ = static_cast<size_t>(hit - Base()) + 1;
          continue;
        } else {
          // A CR as the last unit of the window: its LF, if any, comes with the next block.
          line.append(from, hit);
          any = true;
          pos_ = static_cast<size_t>(hit - Base());
          if (!Fill()) {
            line.push_back(Unit('\r'));
            pos_ = len_;
            atEnd = true;
            ++nextLine_;
            return true;
          }
          continue;
        }
      }
      if (!Fill()) {
        if (!any) return false;
        atEnd = true;
        ++nextLine_;
        return true;
      }
    }
  }

  // Skips lines up to line n (the next line read is line n); false when the file ends first.
  bool SkipTo(int n) {
    std::basic_string<Unit> scratch;
    bool atEnd = false;
    while (nextLine_ < n) {
      if (!Next(scratch, atEnd) || atEnd) return false;
    }
    return true;
  }

 private:
  static const Unit* Find(const Unit* from, const Unit* end, Unit u) {
    if constexpr (sizeof(Unit) == 1)
      return static_cast<const Unit*>(std::memchr(from, static_cast<unsigned char>(u), static_cast<size_t>(end - from)));
    else {
      const Unit* p = std::find(from, end, u);
      return p == end ? nullptr : p;
    }
  }

  // Moves the unread tail (at most the CR of a pending line end) to the front and reads on
  // behind it; false when nothing more came.
  const Unit* Base() const { return held_ ? held_ : buf_.data(); }

  bool Fill() {
    if (eof_) return false;
    const size_t units = std::max<size_t>(BlockSize / sizeof(Unit), 2);
    const size_t keep = len_ - pos_;
    if (keep && pos_) std::memmove(buf_.data(), buf_.data() + pos_, keep * sizeof(Unit));
    winStart_ += static_cast<std::int64_t>(pos_);
    pos_ = 0;
    len_ = keep;
    if (buf_.size() < len_ + units) buf_.resize(len_ + units);
    const std::int64_t at = winStart_ + static_cast<std::int64_t>(len_);
    if (fileAt_ != at) {
      if (::lseek(fd_, static_cast<off_t>(at * static_cast<std::int64_t>(sizeof(Unit))), SEEK_SET) < 0)
        throw FileIoError(IoResultCode(errno, name_), name_);
      fileAt_ = at;
    }
    const size_t want = std::min<size_t>(buf_.size() - len_, static_cast<size_t>(std::max<std::int64_t>(size_ - at, 0)));
    if (want == 0) {
      eof_ = true;
      return false;
    }
    char* dst = reinterpret_cast<char*>(buf_.data() + len_);
    size_t got = 0;
    const size_t bytes = want * sizeof(Unit);
    while (got < bytes) {
      ssize_t r = ::read(fd_, dst + got, bytes - got);
      if (r < 0) {
        if (errno == EINTR) continue;
        throw FileIoError(IoResultCode(errno, name_), name_);
      }
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    const size_t units_got = got / sizeof(Unit);
    if constexpr (sizeof(Unit) == 2)
      if (swap_) SwapUnitBytes(buf_.data() + len_, units_got);
    len_ += units_got;
    fileAt_ = at + static_cast<std::int64_t>(units_got);
    if (units_got < want) eof_ = true;
    return units_got > 0;
  }

  std::string name_;
  int fd_ = -1;
  const Unit* held_ = nullptr;  // the lines of a file held in memory (RunInputImage), no descriptor
  bool lf_ = false;
  bool swap_ = false;  // the units of a UTF-16 file whose mark says big-endian
  std::int64_t size_ = 0;
  std::vector<Unit> buf_;
  std::int64_t winStart_ = 0;  // unit offset of buf_[0]
  size_t pos_ = 0, len_ = 0;
  std::int64_t fileAt_ = -1;  // unit offset the descriptor stands at
  bool eof_ = false;
  int nextLine_ = 1;  // number of the line that starts at Offset()
};

UnitReader<char> ByteReader;
UnitReader<char16_t> WideReader;
// Tests start with no output file bound, no input held and no file open for reading.
const TStartStateRestore kClosedForTests([] {
  (void)RunOutput.Close();
  RunInputImage.Clear();
  ByteReader.Close();
  WideReader.Close();
});

// Places the reader for line n of the file as ReadFileLineN defines it.
template <class Unit>
void PlaceReader(UnitReader<Unit>& r, const std::string& fileName, int n, bool cont) {
  if (cont) {
    if (!r.IsOpenOn(fileName)) r.Open(fileName);
    if (r.Offset() != LastLineIndex) r.Seek(LastLineIndex);
    r.SetNextLine(n);
    return;
  }
  // Counting from the start: read on when line n is still ahead, else start again.
  if (!r.IsOpenOn(fileName) || n <= 1 || r.NextLine() > n) r.Open(fileName);
}

template <class Unit>
bool ReadLineOf(UnitReader<Unit>& r, const std::string& fileName, int n, std::basic_string<Unit>& line, bool cont) {
  line.clear();
  PlaceReader(r, fileName, n, cont);
  if (!cont && !r.SkipTo(n)) {
    LastLineIndex = r.Offset();
    return true;
  }
  if (r.Offset() > r.Size()) return true;  // past the end after a last line without a line end
  bool atEnd = false;
  if (!r.Next(line, atEnd)) {
    LastLineIndex = r.Offset();
    return true;
  }
  // A last line without a line end leaves the offset one past the end, so the next continued
  // read finds nothing.
  LastLineIndex = r.Offset() + (atEnd ? 1 : 0);
  if (atEnd) r.Seek(LastLineIndex);
  return false;
}

std::string WideToCp1251(const std::u16string& wide) {
  return FromQt(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())));
}

// ---- Writing helpers ----

bool EndsWithLF(const std::string& s) { return !s.empty() && s.back() == '\n'; }

// ---- Line ends under a table that searches them ----

// A table that searches line ends sees each line with the line end it has, and a line without
// one with none. A table that searches CR LF finds the end of every line as CR LF, whichever
// the line has (LF in a Linux text, CR where the editor's text ends with it); the writer gives
// the line its own end back.
bool LineEndsAsCrLf() { return ContextHasCR && ContextHasLF; }

std::string SeenLineEnd(const std::string& end) { return LineEndsAsCrLf() && !end.empty() ? std::string("\r\n") : end; }

void TakeLineEnd(TEditRec& e, std::string& line, const std::string& end) {
  e.LineEndRead = end;
  line += SeenLineEnd(end);
}

// The line as the file gets it back: the CR LF at its very end, where the table saw the line's own
// end, becomes that end again. Any other CR LF in the line was written by a row ("#13#10") and stays
// as it was written, as it does where no row searches line ends: what one row writes does not hang
// on another row of the table.
void GiveLineEndBack(const TEditRec& e, std::string& line) {
  const std::string& end = e.LineEndRead;
  if (!LineEndsAsCrLf() || end.empty() || end == "\r\n") return;
  if (line.ends_with("\r\n")) line.replace(line.size() - 2, 2, end);
}

}  // namespace

// ---- Reading ----

void SetLineReaderBlockSize(size_t bytes) {
  BlockSize = bytes ? std::max<size_t>(bytes, 2) : DefaultBlock;
  CloseLineReaders();
}

void CloseLineReaders() {
  ByteReader.Close();
  WideReader.Close();
}

bool ReadFileLineN(const std::string& fileName, int n, std::string& line, bool cont) {
  return ReadLineOf(ByteReader, fileName, n, line, cont);
}

bool ReadUnicodeLine(const std::string& fileName, int n, std::string& line, bool cont, std::u16string& wide,
                     bool* marked) {
  const bool end = ReadLineOf(WideReader, fileName, n, wide, cont);
  if (marked && n == 1 && !cont) *marked = false;
  if (end) {
    line.clear();
    return true;
  }
  // The mark at the head of line 1, in either byte order: the file's, no character of its text.
  if (n == 1 && !cont && !wide.empty() && (wide[0] == u'\xFEFF' || wide[0] == u'\xFFFE')) {
    wide.erase(0, 1);
    if (marked) *marked = true;
  }
  line = WideToCp1251(wide);
  return false;
}

namespace {

// Goes through the 16-bit units of a UTF-16 file block by block; false when it cannot be read.
template <class Visit>
bool ForEachUnitBlock(const std::string& fileName, Visit visit) {
  std::ifstream in(ToFsPath(fileName), std::ios::binary);
  if (!in) return false;
  std::vector<char16_t> block(32768);
  const bool swap = UnicodeBigEndian(fileName);
  while (in) {
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size() * sizeof(char16_t)));
    const size_t n = static_cast<size_t>(in.gcount()) / sizeof(char16_t);
    if (swap) SwapUnitBytes(block.data(), n);
    if (n > 0 && !visit(block.data(), n)) break;
  }
  return true;
}

// What a 16-bit unit is to a reader of text: a unit that breaks the text into lines and words, a
// sign of no script (digits, punctuation), a letter of one script, a unit no text holds, or any
// other character (of a script or block a text of either order seldom shows).
enum class UnitKind {
  Break,     // a line end, a blank, a tab, the ideographic blank
  Sign,      // digits, punctuation, symbols beside any script
  Latin,     // Latin letters
  Greek,
  Cyrillic,
  Armenian,
  Hebrew,
  Arabic,
  Indic,     // the scripts of India, from Devanagari to Malayalam
  Thai,      // Thai and Lao
  Hangul,
  Cjk,       // Chinese characters, kana, their punctuation and the full-width forms
  High,      // the first half of a surrogate pair
  Low,       // its second half
  Invalid,   // a control, a private-use unit, a noncharacter
  Rare,      // any other character
};

UnitKind KindOf(char16_t u) {
  if (u == u'\t' || u == u'\n' || u == u'\r' || u == u' ' || u == 0x3000) return UnitKind::Break;
  if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return UnitKind::Invalid;
  if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return UnitKind::Latin;
  if (u < 0x80 || (u >= 0xA0 && u <= 0xBF) || u == 0xD7 || u == 0xF7) return UnitKind::Sign;
  if (u <= 0x24F || (u >= 0x1E00 && u <= 0x1EFF)) return UnitKind::Latin;
  if (u >= 0x370 && u <= 0x3FF) return UnitKind::Greek;
  if (u >= 0x400 && u <= 0x52F) return UnitKind::Cyrillic;
  if (u >= 0x531 && u <= 0x58F) return UnitKind::Armenian;
  if (u >= 0x591 && u <= 0x5F4) return UnitKind::Hebrew;
  if (u >= 0x600 && u <= 0x6FF) return UnitKind::Arabic;
  if (u >= 0x900 && u <= 0xD7F) return UnitKind::Indic;
  if (u >= 0xE01 && u <= 0xEDF) return UnitKind::Thai;
  if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x3131 && u <= 0x318E) || (u >= 0xAC00 && u <= 0xD7A3))
    return UnitKind::Hangul;
  if ((u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20C0) ||
      (u >= 0x2100 && u <= 0x22FF) || (u >= 0x2500 && u <= 0x25FF))
    return UnitKind::Sign;
  if ((u >= 0x3001 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF01 && u <= 0xFF9F))
    return UnitKind::Cjk;
  if (u >= 0xD800 && u <= 0xDBFF) return UnitKind::High;
  if (u >= 0xDC00 && u <= 0xDFFF) return UnitKind::Low;
  if ((u >= 0xE000 && u <= 0xF8FF) || (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE) return UnitKind::Invalid;
  return UnitKind::Rare;
}

bool IsLetterKind(UnitKind k) { return k >= UnitKind::Latin && k <= UnitKind::Cjk; }

// How plainly the units of a UTF-16 text read as text in one byte order: the breaks (line ends and
// blanks), the letters next to a letter of their own script and the whole surrogate pairs count
// for it; each unit no text holds (a control, a lone half of a pair) counts twice against it. A
// text read in the wrong order keeps none of these: its line ends and blanks become other
// characters (CR LF as U+0D00 U+0A00, a blank as U+2000), and its letters scatter over blocks.
long long TextEvidence(std::string_view bytes, bool big) {
  long long evidence = 0;
  UnitKind before = UnitKind::Rare;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    const UnitKind k = KindOf(static_cast<char16_t>(big ? a << 8 | b : b << 8 | a));
    if (k == UnitKind::Break) ++evidence;
    else if (IsLetterKind(k) && k == before) ++evidence;
    else if (k == UnitKind::Low && before == UnitKind::High) ++evidence;
    else if (k == UnitKind::Invalid || (before == UnitKind::High && k != UnitKind::Low)) evidence -= 2;
    if (k == UnitKind::Low && before != UnitKind::High) evidence -= 2;
    before = k;
  }
  return evidence;
}

}  // namespace

bool Utf16BytesBigEndian(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != '\xFE' || bytes[1] != '\xFF') return false;
  // The mark says big-endian. The program's own UTF-16 files of before put FE FF before
  // little-endian units: they are read so where only that order reads as text (its line ends and
  // blanks, its letters in words of one script). Where both orders read as text (a single
  // character: a Chinese "一" read the other way is "N"), the mark decides.
  const std::string_view units = bytes.substr(2);
  return TextEvidence(units, true) >= TextEvidence(units, false);
}

bool Utf16Text(std::string_view bytes, bool marked) {
  const std::string_view units = marked ? bytes.substr(std::min<size_t>(2, bytes.size())) : bytes;
  const long long count = static_cast<long long>(units.size() / 2);
  if (count < 2) return marked && bytes.size() % 2 == 0;
  // Control bytes no single-byte text holds: the halves of the units of European scripts (00,
  // 04), of line ends and blanks.
  long long controls = 0;
  for (const char c : units) {
    const auto b = static_cast<unsigned char>(c);
    controls += b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f';
  }
  const long long evidence = std::max(TextEvidence(units, false), TextEvidence(units, true));
  return controls * 8 >= count && evidence * 2 >= count;
}

bool UnicodeBigEndian(const std::string& fileName) {
  std::ifstream in(ToFsPath(fileName), std::ios::binary);
  std::string head(kUtf16HeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return Utf16BytesBigEndian(head);
}

std::string UnicodeLineEnd(const std::string& fileName) {
  bool cr = false, lf = false;
  ForEachUnitBlock(fileName, [&](const char16_t* units, size_t n) {
    for (size_t i = 0; i < n && !cr; ++i) {
      cr = units[i] == u'\r';
      lf = lf || units[i] == u'\n';
    }
    return !cr;
  });
  return lf && !cr ? "\n" : "\r\n";
}

std::int64_t CountUnicodeLines(const std::string& fileName, bool& noLineEnd, bool lfLines) {
  noLineEnd = false;
  std::int64_t ends = 0, units = 0;
  char16_t before = 0, last = 0;  // the file's last two units
  const bool read = ForEachUnitBlock(fileName, [&](const char16_t* block, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (lfLines ? block[i] == u'\n' : last == u'\r' && block[i] == u'\n') ++ends;
      before = last;
      last = block[i];
    }
    units += static_cast<std::int64_t>(n);
    return true;
  });
  if (!read) return -1;
  if (units == 0) return 0;
  const bool endsWithEnd = lfLines ? last == u'\n' : units >= 2 && before == u'\r' && last == u'\n';
  noLineEnd = !endsWithEnd;
  return ends + (endsWithEnd ? 0 : 1);
}

std::string SearchedLineEnd() { return EDR ? SeenLineEnd(EDR->LineEndRead) : std::string(); }

bool ReadEditLine(std::string& line) {
  line.clear();
  if (!EDR) return true;
  TEditRec& e = *EDR;

  if (e.EditorDriven) {
    if (!EditorRunText) return true;
    const int n = e.LineNumber;
    if (n < 1 || n > EditorRunText->LineCount()) return true;
    const bool ends = ContextHasCR || ContextHasLF;
    const bool withEnd = EditorRunText->HexView() || ends;
    RunLineSpan.Lengths.clear();
    if (RunLineSpan.Lines > 0 && withEnd && !EditorRunText->HexView()) {
      // The lines a find may run on into go behind the line; the line itself is read last, so the
      // text stays at its place for the run's questions about it.
      std::string behind;
      RunLineSpan.Lengths.push_back(0);
      const int last = std::min(n + RunLineSpan.Lines, EditorRunText->LineCount());
      for (int k = n + 1; k <= last; ++k) {
        const std::string next = EditorRunText->Line(k, true);
        RunLineSpan.Lengths.push_back(static_cast<int>(next.size()));
        behind += next;
      }
      // The joined text ends with the line end of its last line.
      e.LineEndRead = EditorRunText->LineEnd(last);
      line = EditorRunText->Line(n, true);
      RunLineSpan.Lengths.front() = static_cast<int>(line.size());
      line += behind;
    } else if (ends) {
      line = EditorRunText->Line(n, false);
      TakeLineEnd(e, line, EditorRunText->LineEnd(n));
    } else {
      line = EditorRunText->Line(n, withEnd);
    }
    e.FileLineCount = EditorRunText->LineCount();
    return false;
  }

  if (!e.LDir || e.LDir->Empty()) return true;
  bool end = false;
  if (RereadPending) {
    if (e.PushBackLines) {
      TStringList& back = *e.PushBackLines;
      if (back.Count()) {
        line = back[back.Count() - 1];
        const bool falseMark = e.PushBackLabels && e.PushBackLabels->Count() &&
                               e.PushBackLabels->Object(e.PushBackLabels->Count() - 1) == FalseCell;
        if (!e.PushBackLabels || e.PushBackLabels->Empty() || falseMark) back.Delete(back.Count() - 1);
      }
      if (back.Empty()) RereadPending = false;
    } else {
      line = e.InputLine;
      RereadPending = false;
    }
    --e.LineNumber;
  } else {
    BlockInfoText.clear();
    // The file's path, built in place: this runs once per line.
    static std::string path;
    path = (*e.LDir)[e.LDir->Count() - 1];
    if (!path.empty() && path.back() != '/') path += '/';
    path += e.CurrentFileName;
    const bool cont = e.PrevLineNumber != 0;
    end = e.InputUtf16 ? ReadUnicodeLine(path, e.LineNumber, line, cont, e.WideInputLine, &e.WideInputMarked)
                       : ReadFileLineN(path, e.LineNumber, line, cont);
    if (!e.InputUtf16 && e.LineNumber == 1 && !cont) {
      // The byte-order mark at the head of a text file is the file's, no character of its line 1 in
      // any code page (in Windows-1251 it would read as "п»ї", whose "»" a row may find).
      e.FileMark.clear();
      if (!end && line.starts_with(kUtf8Mark)) {
        e.FileMark = kUtf8Mark;
        line.erase(0, e.FileMark.size());
      }
    }
    if (!end) {
      const double step = e.BinaryFile ? static_cast<double>(line.size() + 2) : 1.0;
      e.ProgressBase += step;
      if (e.GaugeByLines) e.ProgressCount = static_cast<int>(e.ProgressBase / static_cast<double>(e.GaugeUnit));
      ShowRunProgress();
    }
  }

  if (!end && e.PageIndex == 0) {
    // Every character Windows-1251 has is read as itself, as "Замена кодов" reads it; the bytes of
    // the others (box drawing ...) pass through paired bytes, so the line is written back as it was.
    if (e.InputCode == 1) line = RecodeByTable(line, TabDosWinStored);
    else if (e.InputCode == 2) line = RecodeByTable(line, TabKoiWinStored);
    // A table that searches line breaks sees each line with the line end it had in the file.
    if (ContextHasCR || ContextHasLF) {
      const int n = e.LineNumber, c = e.FileLineCount;
      TakeLineEnd(e, line, n < c || (n == c && !e.NoFinalLineEnd) ? e.InputLineEnd : std::string());
    }
  }
  return end;
}

// ---- TRunOutput ----

TRunOutput::~TRunOutput() { Close(); }

bool TRunOutput::Fail(int err) {
  err_ = IoResultCode(err, path_);
  lost_ = true;
  return false;
}

void TRunOutput::Bind(const std::string& path) {
  if (path != path_) {
    Close();
    path_ = path;
    err_ = 0;
  }
  lost_ = false;
}

bool TRunOutput::Create() {
  Close();
  err_ = 0;
  lost_ = false;
  NoteRunWorkFileOpened(path_);
  fd_ = OpenOwnFileForAppending(ToFsPath(path_), true, 0644);
  if (fd_ < 0) return Fail(errno);
  return true;
}

bool TRunOutput::OpenAppend() {
  if (fd_ >= 0) return true;
  err_ = 0;
  NoteRunWorkFileOpened(path_);
  fd_ = OpenOwnFileForAppending(ToFsPath(path_), false, 0644);
  if (fd_ < 0) return Fail(errno);
  return true;
}

bool TRunOutput::Write(const char* data, size_t size) {
  if (fd_ < 0 && !OpenAppend()) return false;
  // A large piece with nothing buffered before it (a held text of a file) goes to the file as it
  // is, not through a copy: it takes one write either way.
  if (buf_.empty() && size >= kWriteThrough) return WriteThrough(data, size);
  buf_.append(data, size);
  if (buf_.size() >= DefaultBlock * 2) return Flush();
  return true;
}

bool TRunOutput::Flush() {
  const bool ok = WriteThrough(buf_.data(), buf_.size());
  buf_.clear();
  return ok;
}

bool TRunOutput::WriteThrough(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    if (fd_ < 0) return Fail(EBADF);
    ssize_t w = ::write(fd_, data + done, size - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

bool TRunOutput::Close() {
  bool ok = true;
  if (fd_ >= 0) {
    ok = Flush();
    if (::close(fd_) != 0 && ok) ok = Fail(errno);
    fd_ = -1;
  }
  buf_.clear();
  return ok;
}

bool FlushRunOutput() { return RunOutput.Flush(); }

void ReportRunOutputError(const TRunOutput& out) {
  const bool rewrite = EDR && EDR->EditorDriven && EditorFileRewrite;
  if (rewrite && EditorRewriteFailed) return;
  // The work file now holds less than the text: the editor must not take it.
  if (rewrite) EditorRewriteFailed = true;
  ShowMsg(RunIoErrorText(out.Error() ? out.Error() : 5), 2);
}

std::string RunIoErrorText(int code) {
  std::string t = TranslateStr("Ошибка ввода/вывода N");
  if (code == 2) return t + "2 :\r\n" + TranslateStr("(файл не найден)");
  if (code == 3) return t + "3 :\r\n" + TranslateStr("(ошибочное имя файла)");
  return t + std::to_string(code);
}

// ---- WriteEditLine ----

namespace {

// What a line written differs in from the line read: the lengths they have in common at their
// start and at their end.
struct LineDifference {
  size_t head = 0, tail = 0;
};
LineDifference DifferenceOf(const std::string& read, const std::string& line) {
  LineDifference d;
  const size_t most = std::min(read.size(), line.size());
  while (d.head < most && read[d.head] == line[d.head]) ++d.head;
  while (d.tail < most - d.head && read[read.size() - 1 - d.tail] == line[line.size() - 1 - d.tail]) ++d.tail;
  return d;
}

// A changed line that holds a zero byte is not put into the editor's text: the run stops there.
void RefuseLineWithZero() {
  ShowMsg(TranslateStr("Редактирование некорректно, т.к. фрагмент") + "\r\n" +
              TranslateStr("нетекстового файла содержит символ #0 .") + "\r\n" +
              TranslateStr("Попробуйте редактировать в Страничном Блоке!"),
          1);
}

// The editor branch: the line changes the editor's text in place. Only the part between what
// the line read and the line written have in common at their start and at their end is
// patched, so a line with several replacements (or one the user edited) changes exactly where
// it differs and the rest of the editor's line keeps its pieces.
bool WriteIntoEditor(const std::string& line) {
  TEditRec& e = *EDR;
  EditorRunText->MarkChanged();
  const std::string& read = e.SavedInputLine;
  if (!read.empty() && line.find('\0') == std::string::npos && !ContextHasCR && !ContextHasLF) {
    const LineDifference d = DifferenceOf(read, line);
    EditorRunText->PatchLine(e.LineNumber, static_cast<int>(d.head) + 1, static_cast<int>(read.size() - d.head - d.tail),
                             line.substr(d.head, line.size() - d.head - d.tail));
    return false;
  }
  if (line.find('\0') != std::string::npos) {
    RefuseLineWithZero();
    return true;
  }
  EditorRunText->ReplaceLine(e.LineNumber, line);
  return false;
}

// The summary file of a run that reads its files by "Auto" gathers lines of files in different
// code pages: it is one text in one code page, Windows-1251, the program's own. A line goes there by
// its characters: one of a KOI8-R or 866 file that Windows-1251 lacks (box drawing, held as a
// stand-in) is written as "?" and counted with the file, as a conversion counts it.
bool SummaryInWin1251(const TEditRec& e) {
  return e.PageIndex == 0 && e.SummaryFileOn && !e.EditorDriven && PageRunOptions.PageInputCode == 3;
}
std::string SummaryLine(TEditRec& e, const std::string& line) {
  const CyrPage page = e.InputCode == 1 ? CyrPage::Dos : e.InputCode == 2 ? CyrPage::Koi : CyrPage::Win;
  std::string written = StandInsAsUnknown(line, page);
  for (size_t i = 0; i < line.size(); ++i) e.LostChars += written[i] != line[i];
  return written;
}

// The output of the current input file made anew, beginning with OutputFileMark.
bool CreateOutput(TRunOutput& out) {
  if (!out.Create()) return false;
  const std::string mark = OutputFileMark();
  return mark.empty() || out.Write(mark);
}

// A line that a row of the context page emptied leaves the file (or stays as an empty line where
// the output keeps such lines). A conversion empties no line: an empty line it writes was empty as
// read, a blank line of the file (every line of a UTF-16 file counts as changed, a blank one too).
bool Emptied(const TEditRec& e, const std::string& line) {
  return e.LineChanged && line.empty() && (e.PageIndex == 0 || !e.SavedInputLine.empty());
}

// A line handed over under a table that searches line ends, without the end the table saw after
// it (a line a row took that end from has none to lose).
void CutSeenLineEnd(const TEditRec& e, std::string& line) {
  const std::string seen = SeenLineEnd(e.LineEndRead);
  if (!seen.empty() && line.ends_with(seen)) line.resize(line.size() - seen.size());
}

// The held block ends with a line that is a single LF or ends with LF not preceded by CR.
bool ClosesHeldBlock(const std::string& s) {
  if (s == "\n") return true;
  return EndsWithLF(s) && (s.size() < 2 || s[s.size() - 2] != '\r');
}

// A line of text output as the file gets it: the line as the run left it, then the line end it
// goes out with (the input file's, CR LF in the summary file). Every line break a row wrote into
// the line is the line's text, also one at its very end or start, one that is all the line holds,
// and two in a row: each makes a line of the file, as in the file editor's text after its
// replacement. No part of the line is ever taken for its line end. Held, spilled and written
// output all take their lines from here.
void AppendTextLine(std::string& to, const std::string& line, const std::string& end) {
  to += line;
  to += end;
}
bool WriteTextLine(TRunOutput& out, const std::string& line, const std::string& end) {
  return out.Write(line) && out.Write(end);
}

}  // namespace

std::string EditorLineAsFileBytes(int n, const std::string& read, const std::string& line) {
  if (EditorRunText->CodePageKeepsBytes()) return EditorRunText->ToFileCodePage(line);
  std::string bytes = EditorRunText->FileLine(n, false);
  if (line == read) return bytes;
  if (read.empty() || line.find('\0') != std::string::npos || bytes.size() != read.size())
    return EditorRunText->ToFileCodePage(line);
  // The part the run changed, converted, between the file's own bytes around it: as the line
  // is patched in place.
  const LineDifference d = DifferenceOf(read, line);
  return bytes.replace(d.head, read.size() - d.head - d.tail,
                       EditorRunText->ToFileCodePage(line.substr(d.head, line.size() - d.head - d.tail)));
}

bool WriteEditLine(TRunOutput& out, const std::string& lineIn) {
  if (!EDR) return true;
  TEditRec& e = *EDR;
  if (e.EditorDriven && !EditorFileRewrite) {
    if (!EditorRunText) return true;
    return WriteIntoEditor(lineIn);
  }

  static std::string line;
  line = lineIn;
  if (e.EditorDriven && EditorRunText && !ContextHasCR && !ContextHasLF) {
    // The editor's text rewritten line by line: each line as the run left it (an emptied one
    // stays, as in place) with the line end the editor holds for it.
    if (line != e.SavedInputLine && line.find('\0') != std::string::npos) {
      // As in place: the line stays as it was, and so does the rest of the text.
      RefuseLineWithZero();
      e.StepMode = StepStop;
      return true;
    }
    if (!out.IsOpen() && !out.OpenAppend()) {
      ReportRunOutputError(out);
      return true;
    }
    if (!out.Write(EditorLineAsFileBytes(e.LineNumber, e.SavedInputLine, line)) ||
        !out.Write(EditorRunText->LineEnd(e.LineNumber))) {
      ReportRunOutputError(out);
      return true;
    }
    return false;
  }
  if (e.EditorDriven && EditorRunText) line = EditorRunText->ToFileCodePage(line);
  else if (SummaryInWin1251(e)) line = SummaryLine(e, line);
  else if (e.PageIndex == 0 && e.OutputCode == 3) line = RecodeByTable(line, TabWinDosStored);
  else if (e.PageIndex == 0 && e.OutputCode == 4) line = RecodeByTable(line, TabWinKoiStored);

  if (HoldOutputLines) {
    if (!ClosesHeldBlock(line)) {
      if (!Emptied(e, line)) {
        if (e.LineNumber >= e.FileLineCount) e.FinalLineWritten = true;
        if (HeldAsText) {
          AppendTextLine(HeldText, line, e.InputLineEnd);
          if (HeldText.size() >= HeldTextLimit && !SpillHeldText(out)) {
            ReportRunOutputError(out);
            return true;
          }
        } else {
          HeldOutputLines.Add(line);
        }
      }
      e.NewOutputPending = false;
      return false;
    }
    std::string joined;
    if (HeldAsText) joined.swap(HeldText);
    for (int i = 0; i < HeldOutputLines.Count(); ++i) AppendTextLine(joined, HeldOutputLines[i], e.InputLineEnd);
    line = joined + line;
    // What went into the work file before stays: the rest follows it.
    const bool spilled = HeldSpilled;
    ClearHeldOutput();
    e.NewOutputPending = !spilled;
    e.HoldingEnded = true;
    HoldOutputLines = false;
  }

  auto open = [&](bool append) {
    if (e.NewOutputPending) {
      e.NewOutputPending = false;
      return append ? out.OpenAppend() : CreateOutput(out);
    }
    return out.OpenAppend();
  };
  auto failed = [&]() {
    ReportRunOutputError(out);
    return true;
  };

  if (e.OutputUtf16) {
    if (!open(false)) return failed();
    const std::u16string& w = e.WideOutputLine;
    std::string bytes;
    bytes.reserve(w.size() * 2);
    for (char16_t u : w) {
      bytes.push_back(static_cast<char>(u & 0xFF));
      bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
    if (!out.Write(bytes)) return failed();
  } else if ((e.BinaryFile || ContextHasCR || ContextHasLF) && !e.InputUtf16 && !e.SummaryFileOn) {
    if (!open(false)) return failed();
    if (Emptied(e, line)) return false;
    // The line end goes back after the line wherever the file had one: after every line but
    // the last, and after the last when the file ends with one. A table that searches line
    // breaks hands the line over with its line end, or with what it made of it; a line that
    // had none gets none.
    const bool ends = ContextHasCR || ContextHasLF;
    const int n = e.LineNumber, c = e.FileLineCount;
    const std::string& end = ends ? e.LineEndRead : e.InputLineEnd;
    const bool hadEnd = ends ? !end.empty() : n < c || (n == c && !e.NoFinalLineEnd);
    if (ends) GiveLineEndBack(e, line);
    const bool carries = ends && (EndsWithLF(line) || (hadEnd && line.ends_with(end)));
    if (!out.Write(line)) return failed();
    if (hadEnd && !carries && !out.Write(end)) return failed();
  } else {
    if (!open(e.SummaryFileOn)) return failed();
    // The summary file gathers the edited lines of every file, each ended by its CR LF, whatever
    // the file's own line ends: a line a table that searches line ends hands over with the end it
    // saw goes there without it.
    if (e.SummaryFileOn && (ContextHasCR || ContextHasLF)) CutSeenLineEnd(e, line);
    bool write;
    // A line that a replacement emptied stays as an empty line for directory and clipboard
    // output. In the rest of a file whose holding a lone LF ended it leaves the file, as it does
    // from the held output of that file's first part.
    if (Emptied(e, line))
      write = !e.HoldingEnded &&
              (PageRunOptions.OutputKind == OutputToDirectory || PageRunOptions.OutputKind == OutputToClipboard);
    else if (!e.SummaryFileOn)
      write = true;
    else {
      write = (e.LineChanged && !EditBlockOpened) || (EditBlockOpened && LineEndOwed);
      LineEndOwed = false;
    }
    if (write) {
      if (e.LineNumber >= e.FileLineCount) e.FinalLineWritten = true;
      if (!WriteTextLine(out, line, e.SummaryFileOn ? std::string("\r\n") : e.InputLineEnd)) return failed();
    }
  }
  // The context language measures and cuts the work file while edit blocks run.
  if (EditBlockOpened && !out.Flush()) return failed();
  return false;
}

std::string OutputFileMark() {
  const TEditRec* e = EDR.get();
  if (!e || e->FileMark.empty() || e->PageIndex == 1 || e->SummaryFileOn || e->EditorDriven ||
      PageRunOptions.OutputKind != OutputToDirectory)
    return {};
  return e->FileMark;
}

bool HeldOutputEmpty() { return HeldText.empty() && HeldOutputLines.Empty(); }

void ClearHeldOutput() {
  HeldText.clear();
  HeldOutputLines.Clear();
  HeldSpilled = false;
}

bool SpillHeldText(TRunOutput& out) {
  if (HeldText.empty()) return true;
  if (!(HeldSpilled ? out.OpenAppend() : CreateOutput(out))) return false;
  HeldSpilled = true;
  SpillPath = out.Path();
  const bool ok = out.Write(HeldText);
  HeldText.clear();
  return ok;
}

bool HeldOutputSpilled() { return HeldSpilled; }

void HoldOutputAfter(const std::string& workFile) {
  ClearHeldOutput();
  HoldOutputLines = true;
  HeldSpilled = true;
  SpillPath = workFile;
}

bool JoinSpilledOutput(TRunOutput& out) {
  if (!HeldSpilled) return true;
  if (!out.OpenAppend()) return false;
  bool ok = SpillHeldText(out);
  for (int i = 0; ok && i < HeldOutputLines.Count(); ++i)
    ok = WriteTextLine(out, HeldOutputLines[i], EDR ? EDR->InputLineEnd : std::string("\r\n"));
  HeldOutputLines.Clear();
  return out.Flush() && ok;
}

void SetHeldTextLimit(size_t bytes) { HeldTextLimit = bytes == 0 ? DefaultHeldTextLimit : bytes; }

bool TakeHeldText(std::string& into) {
  const bool whole = HeldAsText && HeldOutputLines.Empty() && !HeldSpilled;
  if (whole) into.swap(HeldText);
  ClearHeldOutput();
  return whole;
}

bool SaveHeldOutputLines(TRunOutput& out) {
  if (!EDR) return false;
  const std::string& end = EDR->InputLineEnd;
  // A work file that already holds the output before the held text is appended to; what is
  // appended is then in the file and no longer held, so a second save adds nothing.
  if (HeldSpilled && out.Path() == SpillPath) return JoinSpilledOutput(out);
  if (!CreateOutput(out)) return false;
  if (!HeldText.empty() && !out.Write(HeldText)) return false;
  for (int i = 0; i < HeldOutputLines.Count(); ++i)
    if (!WriteTextLine(out, HeldOutputLines[i], end)) return false;
  return out.Flush();
}

bool FinalLineEndToCut(const TEditRec& e) {
  // The summary file's lines each end with their CR LF: the next file's lines follow them.
  return e.NoFinalLineEnd && e.FinalLineWritten && !e.BinaryFile && !ContextHasCR && !ContextHasLF && !e.SummaryFileOn;
}

bool CutFinalLineEnd(const std::string& path) {
  const std::string end = EDR ? EDR->InputLineEnd : std::string("\r\n");
  int fd = ::open(ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ok = false;
  } else if (st.st_size >= static_cast<off_t>(end.size())) {
    std::string tail(end.size(), '\0');
    const off_t at = st.st_size - static_cast<off_t>(end.size());
    if (::pread(fd, tail.data(), tail.size(), at) != static_cast<ssize_t>(tail.size())) ok = false;
    else if (tail == end && !CutOwnFile(ToFsPath(path), at)) ok = false;
  }
  ::close(fd);
  return ok;
}
