#include "compare/CompareProtocol.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "compare/LineCompare.h"
#include "foundation/CodeTables.h"
#include "foundation/FileDoor.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace {

constexpr size_t kFlushBytes = 4 << 20;
const std::string kRule(55, '=');

std::string LineNumberText(std::int64_t line) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6lld", static_cast<long long>(line));
  return buf;
}

}  // namespace

// ---- The protocol file ----

TProtocolOut::TProtocolOut(bool started) {
  if (started) {
    const int fd = OpenOwnFileForAppending(ToFsPath(ProgramFile(kWorkProtocolFile)), false);
    file_ = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    if (fd >= 0 && !file_) ::close(fd);
  }
  if (!file_) {
    failed_ = true;
    err_ = errno;
    return;
  }
  // The object buffers itself: without a buffer of the stream's own a failed write is known at
  // once and nothing is left to be written after it is taken back.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  struct stat st;
  if (::fstat(::fileno(file_), &st) == 0) start_ = st.st_size;
}

TProtocolOut::~TProtocolOut() {
  Flush();
  if (file_) std::fclose(file_);
}

void TProtocolOut::Raw(const std::string& text) {
  buf_ += text;
  if (buf_.size() >= kFlushBytes) Flush();
}

void TProtocolOut::Line(const std::string& text) {
  buf_ += text;
  buf_ += "\r\n";
  if (buf_.size() >= kFlushBytes) Flush();
}

bool TProtocolOut::Flush() {
  if (!failed_ && !buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) {
    failed_ = true;
    err_ = errno;
    if (start_ >= 0) (void)CutOwnFile(::fileno(file_), start_);
  }
  buf_.clear();
  return !failed_;
}

void ReportProtocolNotWritten(const TProtocolOut& out) {
  ShowMsg(FileNotWrittenText(ProgramFile(kWorkProtocolFile), out.Error()), 1);
}

// ---- One entry ----

std::string DiffPositionsText(const TDiffEntry& entry, long long limit) {
  std::string result = FormatNumberRanges(entry.Positions, limit);
  if (entry.From >= 0) {
    const std::string range = entry.From == entry.To ? std::to_string(entry.From)
                                                     : std::to_string(entry.From) + "-" + std::to_string(entry.To);
    result += (entry.Positions.empty() ? "[" : ",[") + range + "]";
  }
  return TranslateStr("Байты отличия: ") + result;
}

bool WriteLineDiffProtocol(const TCompareState& st, const TDiffEntry& entry, const std::string& text1,
                           const std::string& text2, TProtocolOut& out) {
  long long shorter = std::min(st.Cmp1.FileSize, st.Cmp2.FileSize);
  if (!entry.Line.empty()) {
    const long long line = std::stoll(entry.Line);
    if (line > st.Cmp1.LineCount || line > st.Cmp2.LineCount) return false;
    out.Line("");
    out.Line(TranslateStr("Строка:") + " " + entry.Line);
    const std::string a = RecodeToCodePage(st.CodePage, text1, 0);
    const std::string b = RecodeToCodePage(st.CodePage, text2, 0);
    const size_t s = std::min(a.size(), b.size());
    std::string marker(std::max(a.size(), b.size()), '*');
    for (size_t p = 0; p < s; ++p)
      if (a[p] == b[p]) marker[p] = ' ';
    const int width = st.ProtocolLineMax;
    const int keep = st.ProtocolLineMax - 25;
    out.Line("F1:" + TextPreview(a, b, width, keep));
    out.Line("<>:" + TextPreview(marker, std::string(marker.size(), ' '), width, keep));
    out.Line("F2:" + TextPreview(b, a, width, keep));
    shorter = static_cast<long long>(s);
  } else {
    out.Line("");
  }
  out.Line(DiffPositionsText(entry, std::max(0LL, shorter - 1)));
  return true;
}

// ---- Header and end ----

namespace {

void WriteLegend(const TCompareState& st, TProtocolOut& out);

void WriteHeader(const TCompareState& st, TProtocolOut& out) {
  out.Line(ProtocolHeaderLine());
  const bool binary = st.Binary();
  out.Line(TranslateStr(binary ? "Протокол сравнения двоичных файлов:" : "Протокол сравнения текстовых файлов:"));
  out.Line("");
  for (int n : {1, 2}) {
    const TCompareFile& f = st.Cmp(n);
    out.Line((n == 1 ? "F1: " : "F2: ") + f.Name + " ( " + std::to_string(binary ? f.CharCount : f.LineCount) +
             TranslateStr(binary ? " байт" : " строк") + " )");
  }
  WriteLegend(st, out);
}

void WriteLegend(const TCompareState& st, TProtocolOut& out) {
  out.Line("");
  out.Line(kRule);
  if (!(st.Cmp1.Binary && st.Cmp2.Binary)) {
    out.Line("<" + TranslateStr("номер строки") + ">: ");
    out.Line("<F1>: <" + TranslateStr("символьная строка") + ">");
    out.Line("* - " + TranslateStr("отличающиеся символы в строках файлов"));
    out.Line("<F2>: <" + TranslateStr("символьная строка") + ">");
  }
  out.Line("<" + TranslateStr("номера байтов отличия, [...] - при разной длине строк") + ">");
  out.Line("  (" + TranslateStr("счет байтов от 0") + ")");
  out.Line(kRule);
}

void WriteEnd(const TCompareState& st, bool anyEntry, TProtocolOut& out) {
  if (!anyEntry && st.Cmp1.LineCount == st.Cmp2.LineCount) {
    out.Line("");
    out.Line(TranslateStr("Файлы совпадают"));
  }
  out.Line("");
  if (!st.Binary() && st.Cmp1.LineCount != st.Cmp2.LineCount) {
    out.Line(TranslateStr("Длины файлов не совпадают (после строки номер ") +
             std::to_string(std::min(st.Cmp1.LineCount, st.Cmp2.LineCount)) + ")");
    out.Line("");
  }
  out.Line(TranslateStr("Конец сравнения файлов"));
}

// Starts the protocol: the file anew or appended to. False when it could not be made (errno
// telling why): the protocol's end reports that, once.
[[nodiscard]] bool StartProtocol(TCompareState& st) {
  st.ProtocolOn = true;
  ResetCompareState(st);
  Ui().Status(TranslateStr("Создается протокол сравнения строк ..."));
  return StartWorkProtocol(!st.ProtocolNew);
}

// Esc pressed, or the dialog closed, while the protocol is written: nothing more is compared.
bool Stopped(TCompareState& st) { return st.StopRequest || Ui().EscPressed(); }

// A stopped comparison's protocol ends with the stop and how far the comparison got (reached:
// "Сравнено строк: N из M", or nothing where it cannot be told), so that the protocol shown
// afterwards never reads as complete; it is on disk before the box tells of the stop.
void EndStoppedProtocol(TCompareState& st, TProtocolOut& out, const std::string& reached) {
  out.Line("");
  out.Line(TranslateStr("Процесс сравнения файлов прерван"));
  if (!reached.empty()) out.Line(reached);
  const bool written = out.Flush();
  st.ProtocolOn = false;
  Ui().Status("");
  Ui().Progress(0, 0, "");
  ShowMsg(TranslateStr("Процесс сравнения файлов прерван"), 1);
  if (!written) ReportProtocolNotWritten(out);
}

// "Сравнено строк: N из M" (or "байт") for a stop after done of total.
std::string ReachedText(bool binary, std::int64_t done, std::int64_t total) {
  return TranslateStr(binary ? "Сравнено байт:" : "Сравнено строк:") + " " + std::to_string(done) + " " +
         TranslateStr("из") + " " + std::to_string(total);
}

// The end of the protocol; true when the whole protocol is on disk, false when it could not be
// written (reported).
[[nodiscard]] bool Finish(TCompareState& st, bool anyEntry, TProtocolOut& out) {
  WriteEnd(st, anyEntry, out);
  Ui().Progress(0, 0, "");
  Ui().Status("");
  st.DiffGrid.clear();
  st.ProtocolOn = false;
  if (out.Flush()) return true;
  ReportProtocolNotWritten(out);
  return false;
}

// Reads a chain from the start in large blocks.
class TBlockReader {
 public:
  explicit TBlockReader(const TPieceChain& chain) : chain_(chain), size_(chain.Size()) {}
  // Makes at least want bytes from the current position available (fewer at the end).
  std::string_view Have(size_t want) {
    if (buf_.size() - at_ < want && read_ < size_) {
      buf_.erase(0, at_);
      at_ = 0;
      const TPos chunk = std::max<TPos>(static_cast<TPos>(want), TPos(1) << 20);
      const TPos to = std::min(size_, read_ + chunk);
      chain_.ForEachBlock(read_, to, [&](const char* d, size_t n) {
        buf_.append(d, n);
        return true;
      });
      read_ = to;
    }
    return std::string_view(buf_).substr(at_);
  }
  void Take(size_t n) { at_ += n; }
  TPos Position() const { return read_ - static_cast<TPos>(buf_.size() - at_); }
  bool AtEnd() const { return read_ >= size_ && at_ >= buf_.size(); }

 private:
  const TPieceChain& chain_;
  TPos size_;
  TPos read_ = 0;
  std::string buf_;
  size_t at_ = 0;
};

// The lines of a chain in order, cut by the loader's rule exactly as the chain's own lines.
class TLineReader {
 public:
  explicit TLineReader(const TPieceChain& chain)
      : in_(chain),
        min_(chain.MinLineSize()),
        max_(std::max(1, chain.MaxLineSize())),
        crEnds_(chain.CrLineEnds()),
        empty_(chain.Size() == 0) {}
  // The next line's text without its line end; false after the last line.
  bool Next(std::string& text) {
    if (empty_) {
      empty_ = false;
      text.clear();
      return true;
    }
    if (in_.AtEnd()) return false;
    size_t len = 0;
    for (;;) {
      const std::string_view v = in_.Have(len + static_cast<size_t>(max_) + 2);
      const int n = static_cast<int>(std::min<size_t>(v.size() - len, static_cast<size_t>(max_) + 2));
      if (n <= 0) break;
      const TCut cut = CutPiece(v.data() + len, n, min_, max_, false, crEnds_);
      len += static_cast<size_t>(cut.Length);
      if (!cut.Continues) break;
    }
    const std::string_view v = in_.Have(len);
    size_t end = len;
    if (end >= 2 && v[end - 2] == '\r' && v[end - 1] == '\n')
      end -= 2;
    else if (end >= 1 && (v[end - 1] == '\r' || v[end - 1] == '\n'))
      end -= 1;
    text.assign(v.data(), end);
    in_.Take(len);
    return true;
  }
  TPos Position() const { return in_.Position(); }

 private:
  TBlockReader in_;
  int min_, max_;
  bool crEnds_;
  bool empty_;
};

// Appends the runs of ascending numbers to the output as they come, never holding them all.
class TRunWriter {
 public:
  explicit TRunWriter(TProtocolOut& out) : out_(out) {}
  void Add(long long n) {
    if (count_ > 0 && n == last_ + 1) {
      last_ = n;
      return;
    }
    Close();
    first_ = last_ = n;
    ++count_;
  }
  void Close() {
    if (count_ == 0 || closed_ == count_) return;
    std::string run = (closed_ > 0 ? "," : "") + std::to_string(first_);
    if (last_ > first_) run += "-" + std::to_string(last_);
    out_.Raw(run);
    closed_ = count_;
  }
  bool Any() const { return count_ > 0; }

 private:
  TProtocolOut& out_;
  long long first_ = 0, last_ = 0;
  std::int64_t count_ = 0, closed_ = 0;
};

// The entries of both files streamed to the protocol; true when streamed to the end or when the
// protocol failed (its end then reports it), false when stopped by Esc (reported).
[[nodiscard]] bool StreamBinary(TCompareState& st, TProtocolOut& out, bool& anyEntry, std::string& reached) {
  TBlockReader a(st.Cmp1.Pieces), b(st.Cmp2.Pieces);
  const TPos s1 = st.Cmp1.Pieces.Size(), s2 = st.Cmp2.Pieces.Size();
  const TPos common = std::min(s1, s2);
  TRunWriter runs(out);
  bool started = false;
  auto start = [&] {
    if (started) return;
    started = true;
    out.Line("");
    out.Raw(TranslateStr("Байты отличия: "));
  };
  TPos at = 0;
  while (at < common) {
    if (Stopped(st)) {
      runs.Close();
      if (started) out.Line("");
      reached = ReachedText(true, at, common);
      return false;
    }
    // A protocol that can no longer be written takes nothing more: the rest is not compared.
    if (out.Failed()) break;
    Ui().Progress(static_cast<int>(at >> 10), static_cast<int>(common >> 10) + 1, TranslateStr("1(2) этап:"));
    const std::string_view va = a.Have(1 << 20), vb = b.Have(1 << 20);
    const size_t n = static_cast<size_t>(std::min<TPos>({static_cast<TPos>(va.size()), static_cast<TPos>(vb.size()), common - at}));
    size_t p = 0;
    while (p < n) {
      // Equal stretches are skipped a word at a time.
      while (p + 8 <= n && std::memcmp(va.data() + p, vb.data() + p, 8) == 0) p += 8;
      if (p < n && va[p] != vb[p]) {
        start();
        runs.Add(at + static_cast<long long>(p));
      }
      ++p;
    }
    a.Take(n);
    b.Take(n);
    at += static_cast<TPos>(n);
  }
  runs.Close();
  if (s1 != s2) {
    start();
    const TPos from = common, to = std::max(s1, s2) - 1;
    out.Raw((runs.Any() ? ",[" : "[") + (from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to)) + "]");
  }
  if (started) out.Line("");
  anyEntry = started;
  return true;
}

[[nodiscard]] bool StreamText(TCompareState& st, TProtocolOut& out, bool& anyEntry, std::string& reached) {
  TLineReader a(st.Cmp1.Pieces), b(st.Cmp2.Pieces);
  std::string t1, t2;
  const std::int64_t lines = std::min(st.Cmp1.LineCount, st.Cmp2.LineCount);
  const TPos total = st.Cmp1.Pieces.Size() + 1;
  TDiffEntry e;
  for (std::int64_t line = 1; line <= lines; ++line) {
    if ((line & 0x3FFF) == 1) {
      if (Stopped(st)) {
        reached = ReachedText(false, line - 1, lines);
        return false;
      }
      Ui().Progress(static_cast<int>(a.Position() >> 10), static_cast<int>(total >> 10) + 1, TranslateStr("1(2) этап:"));
    }
    if (out.Failed()) break;
    if (!a.Next(t1) || !b.Next(t2)) break;
    if (t1 == t2) continue;
    e.Line = LineNumberText(line);
    e.Positions.clear();
    e.From = e.To = -1;
    const size_t s = std::min(t1.size(), t2.size());
    for (size_t p = 0; p < s; ++p)
      if (t1[p] != t2[p]) e.Positions.push_back(static_cast<long long>(p));
    if (t1.size() != t2.size()) {
      e.From = static_cast<std::int64_t>(s);
      e.To = static_cast<std::int64_t>(std::max(t1.size(), t2.size())) - 1;
    }
    if (!WriteLineDiffProtocol(st, e, t1, t2, out)) break;
    anyEntry = true;
  }
  return true;
}

}  // namespace

bool WriteLineCompareProtocol(TCompareState& st) {
  TProtocolOut out(StartProtocol(st));
  WriteHeader(st, out);
  bool anyEntry = false;
  std::string reached;
  const bool streamed =
      st.Binary() ? StreamBinary(st, out, anyEntry, reached) : StreamText(st, out, anyEntry, reached);
  if (!streamed) {
    EndStoppedProtocol(st, out, reached);
    return false;
  }
  Ui().Progress(0, 0, TranslateStr("2(2) этап:"));
  return Finish(st, anyEntry, out);
}

namespace {

// Every page drawn off screen from the start of both files with collecting into DiffGrid, then
// the entries written in order; withStops: Esc and the progress are looked at. True when every
// entry was written, false when stopped (reported).
[[nodiscard]] bool WriteEntriesByPages(TCompareState& st, TProtocolOut& out, bool withStops) {
  st.DiffGrid.clear();
  ResetCompareState(st);
  st.Cmp1.CanPageDown = st.Cmp2.CanPageDown = -1;
  const int w = st.MaxLineSize;
  bool exhausted[2] = {false, false};
  // Stage 1: every page drawn off screen with collecting; each window then moves on by the rows
  // the page consumed of it (a window at its end stays there, ended).
  for (;;) {
    if (withStops) {
      if (Stopped(st)) return false;
      Ui().Progress(static_cast<int>(std::min<std::int64_t>(CompareScrollPosition(st), 1 << 30)),
                    static_cast<int>(std::min<std::int64_t>(st.RowCount, 1 << 30)), TranslateStr("1(2) этап:"));
    }
    for (int n : {1, 2}) st.Cmp(n).CanPageDown = exhausted[n - 1] ? 0 : 1;
    DrawComparePage(st, true);
    if (st.Binary()) {
      const std::int64_t start = CompareScrollPosition(st) + st.Cmp1.PageConsumed;
      if (start > st.RowCount || st.Cmp1.PageConsumed == 0) break;
      for (int n : {1, 2}) {
        TCompareFile& f = st.Cmp(n);
        f.Pos = TCompareRowPos{};
        f.Pos.Row = start;
        f.Pos.Column = (start - 1) * w + 1;
      }
      continue;
    }
    bool moved = false;
    for (int n : {1, 2}) {
      TCompareFile& f = st.Cmp(n);
      for (std::int64_t r = 0; r < f.PageConsumed; ++r) {
        if (!StepDisplayPosition(f.Pieces, w, f.Pos)) {
          exhausted[n - 1] = true;
          break;
        }
        moved = true;
      }
    }
    if (!moved) break;
  }
  // Stage 2: the entries in order.
  if (withStops) Ui().Progress(0, 0, TranslateStr("2(2) этап:"));
  for (const TDiffEntry& e : st.DiffGrid) {
    if (withStops && Stopped(st)) return false;
    std::string t1, t2;
    if (!e.Line.empty()) {
      const std::int64_t line = std::stoll(e.Line);
      t1 = st.Cmp1.Pieces.LineText(line, false);
      t2 = st.Cmp2.Pieces.LineText(line, false);
      for (std::string* t : {&t1, &t2}) {
        if (t->size() >= 2 && t->compare(t->size() - 2, 2, "\r\n") == 0) t->resize(t->size() - 2);
        else if (!t->empty() && (t->back() == '\r' || t->back() == '\n')) t->pop_back();
      }
    }
    if (!WriteLineDiffProtocol(st, e, t1, t2, out)) break;
  }
  return true;
}

}  // namespace

bool WriteLineCompareProtocolByPages(TCompareState& st) {
  TProtocolOut out(StartProtocol(st));
  WriteHeader(st, out);
  if (!WriteEntriesByPages(st, out, true)) {
    EndStoppedProtocol(st, out, std::string());
    return false;
  }
  return Finish(st, !st.DiffGrid.empty(), out);
}

bool AppendLineCompareDifferences(TCompareState& st, const std::vector<std::string>& head) {
  TProtocolOut out;
  for (const std::string& line : head) out.Line(line);
  WriteLegend(st, out);
  Ui().Status(TranslateStr("Создается протокол сравнения строк ..."));
  // The windows stay where they are: their places are kept and the page is drawn again.
  const TCompareRowPos pos1 = st.Cmp1.Pos, pos2 = st.Cmp2.Pos;
  // Without Esc the list is never stopped.
  static_cast<void>(WriteEntriesByPages(st, out, false));
  const bool anyEntry = !st.DiffGrid.empty();
  st.Cmp1.Pos = pos1;
  st.Cmp2.Pos = pos2;
  st.Cmp1.CanPageDown = st.Cmp2.CanPageDown = -1;
  DrawComparePage(st);
  return Finish(st, anyEntry, out);
}
