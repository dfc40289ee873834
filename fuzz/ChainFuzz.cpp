// Drives the editor's text structure (editor/PieceChain.h) from the fuzz input beside a plain
// model: the text as a list of pieces, each edit cutting the pieces it touches again by the
// loader's rule (lone CRs ending lines when the text opened starts with CRs and no LF), and the
// lines counted from the pieces afresh. Small cutting sizes, a small
// block cache and a small checkpoint spacing make spans, blocks and checkpoints split and merge
// on small inputs. After every step the text, the pieces, the totals, the pass and (in an order
// the input chooses) every line by number, with its bytes, by offset and by row are compared,
// and SelfCheck is asked; the changed lines an edit reports must leave the lines outside them as
// they were. Replacement runs replace the matches of one text by another as the editor's runs
// do, forward, backward and one by one, the model being the leftmost, non-overlapping matches
// of the text before the run. Another program's write into the open file in place ends a run:
// the text kept then is the model's, but for stretches given as lost, which marked between the
// line starts around them leave an index that agrees with the text.
//
// The input: four bytes of sizes, the text the chain is opened with, then one byte per step (the
// step's kind and the order of the line check) and that step's own bytes. Texts are made of
// atoms (letters, blanks, line ends of every kind, NUL, Cyrillic, long runs), so that short
// inputs make many lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "editor/PieceChain.h"

namespace {

// ---- The input ----

struct Input {
  const std::uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint32_t Word() { return Byte() | (std::uint32_t(Byte()) << 8); }
};

using namespace std::literals;
const std::string_view kAtoms[16] = {"a"sv,   "b"sv,      " "sv,        "\r\n"sv, "\n"sv,   "\r"sv,
                                     "\xC0\xE1"sv, "\0"sv, "xyz"sv, "  \r\n"sv, "\r\n\r\n"sv, "\t"sv,
                                     "q\r"sv,  "\n\r"sv,   "0123456789abcdefghij"sv, "end"sv};

// A text of at most `tokens` atoms, each repeated 1 to 8 times.
std::string MakeText(Input& in, int tokens) {
  std::string out;
  for (int n = in.Byte() % (tokens + 1); n > 0; --n) {
    const std::uint8_t t = in.Byte();
    const int k = t & 15;
    for (int r = 1 + ((t >> 4) & 7); r > 0; --r) out += kAtoms[k];
  }
  return out;
}

// A large text: a short one repeated to some hundreds or thousands of bytes.
std::string MakeLargeText(Input& in) {
  const std::string unit = MakeText(in, 12);
  const size_t want = 64 + size_t(in.Byte()) * 16;
  std::string out;
  while (!unit.empty() && out.size() < want) out += unit;
  return out;
}

// ---- Failing ----

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "chain fuzz: %s\n", what.c_str());
  std::abort();
}

std::string Shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out += c;
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", u);
      out += b;
    }
  }
  return s.size() > 80 ? out + "..." : out;
}

// ---- The plain model ----

struct Piece {
  std::string text;
  bool cont = false;  // its line goes on in the next piece (said of the last piece, not shown)
};

struct Model {
  std::vector<Piece> pieces;  // never empty: the empty text is one empty piece
  int minLine = 0, maxLine = 70;
  bool crEnds = false;  // lone CRs end lines: the text held at the start had CRs and no LF

  std::string Text() const {
    std::string out;
    for (const Piece& p : pieces) out += p.text;
    return out;
  }
  TPos Size() const {
    TPos n = 0;
    for (const Piece& p : pieces) n += static_cast<TPos>(p.text.size());
    return n;
  }
  // The continuation as the chain gives it: the last piece ends its line.
  bool Shown(size_t k) const { return k + 1 < pieces.size() && pieces[k].cont; }
  size_t PieceAt(TPos at, TPos* start = nullptr) const {
    TPos s = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const TPos len = static_cast<TPos>(pieces[k].text.size());
      if (at < s + len || k + 1 == pieces.size()) {
        if (start) *start = s;
        return k;
      }
      s += len;
    }
    return 0;
  }
  // The pieces the loader's rule cuts from text, one after the other from its start.
  std::vector<Piece> Cut(std::string_view text, bool skipBlank = false) const {
    std::vector<Piece> out, line;
    bool lineBlank = true;
    for (size_t at = 0; at < text.size();) {
      const int n = static_cast<int>(std::min<size_t>(maxLine + 2, text.size() - at));
      const TCut c = CutPiece(text.data() + at, n, minLine, maxLine, skipBlank, crEnds);
      if (c.Length <= 0) Fail("the loader's rule cut an empty piece");
      Piece p{std::string(text.substr(at, static_cast<size_t>(c.Length))), c.Continues};
      at += static_cast<size_t>(c.Length);
      if (!skipBlank) {
        out.push_back(std::move(p));
        continue;
      }
      // A line of blanks only that ends with CR LF is left out, however many pieces it takes.
      if (c.Continues) {
        lineBlank = lineBlank && p.text.find_first_not_of(' ') == std::string::npos;
        line.push_back(std::move(p));
        continue;
      }
      if (!(lineBlank && c.Skip)) {
        line.push_back(std::move(p));
        out.insert(out.end(), line.begin(), line.end());
      }
      line.clear();
      lineBlank = true;
    }
    out.insert(out.end(), line.begin(), line.end());
    return out;
  }
  // A piece that ends with c ends its line whatever follows it.
  bool EndsLine(char c) const { return c == '\n' || (crEnds && c == '\r'); }
  void Hold(std::vector<Piece> cut) {
    pieces = std::move(cut);
    if (pieces.empty()) pieces.push_back({});
  }
  // Removes len bytes from at and puts text there: the pieces from the one holding at to the one
  // holding the last removed byte are cut again from memory; the last of them keeps its line's
  // continuation (a removed line end joins the next line), unless it was the last piece or the
  // new text ends a line.
  void Replace(TPos at, TPos len, std::string_view text) {
    const TPos size = Size();
    at = std::clamp<TPos>(at, 0, size);
    len = std::clamp<TPos>(len, 0, size - at);
    TPos s = 0, s1 = 0;
    const size_t i0 = PieceAt(at, &s);
    const size_t i1 = len > 0 ? PieceAt(at + len - 1, &s1) : i0;
    if (len == 0) s1 = s;
    const TPos e = s1 + static_cast<TPos>(pieces[i1].text.size());
    const bool lastPiece = i1 + 1 == pieces.size();
    bool lastCont = Shown(i1);
    if (!pieces[i1].text.empty() && EndsLine(pieces[i1].text.back()) && !lastPiece) lastCont = true;
    if (lastPiece) lastCont = false;
    const std::string whole = Text();
    std::string content = whole.substr(static_cast<size_t>(s), static_cast<size_t>(at - s));
    content.append(text);
    content += whole.substr(static_cast<size_t>(at + len), static_cast<size_t>(e - at - len));
    std::vector<Piece> made = Cut(content);
    if (!made.empty()) made.back().cont = EndsLine(made.back().text.back()) ? false : lastCont;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i0), pieces.begin() + static_cast<std::ptrdiff_t>(i1) + 1);
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i0), made.begin(), made.end());
    if (pieces.empty()) pieces.push_back({});
  }
  // The text of a file in place of the text from at to the end: only at a piece start (the
  // empty text's start included); the file's pieces are those cut from its own start.
  bool RestFromFile(TPos at, const std::string& bytes) {
    const TPos size = Size();
    TPos s = 0;
    const size_t k = PieceAt(at, &s);
    if (at < 0 || at > size || s != at || (at == size && size > 0)) return false;
    if (bytes.empty()) {
      Replace(at, size - at, {});
      return true;
    }
    pieces.resize(k);
    for (Piece& p : Cut(bytes)) pieces.push_back(std::move(p));
    return true;
  }
};

// A line as a fresh count of the model's pieces gives it.
struct ModelLine {
  TPos start = 0, length = 0;
  std::int64_t firstRow = 1, rows = 1;
  std::string end;
  size_t firstPiece = 0;
  std::vector<std::pair<TPos, TPos>> ranges;
};

std::vector<ModelLine> LinesOf(const Model& m, const std::string& text) {
  std::vector<ModelLine> lines;
  ModelLine cur;
  TPos at = 0;
  std::int64_t row = 1;
  for (size_t k = 0; k < m.pieces.size(); ++k) {
    const TPos len = static_cast<TPos>(m.pieces[k].text.size());
    cur.ranges.push_back(len ? std::make_pair(cur.length + 1, cur.length + len) : std::make_pair<TPos, TPos>(0, 0));
    cur.length += len;
    at += len;
    if (m.Shown(k)) continue;
    const std::string_view t = std::string_view(text).substr(static_cast<size_t>(cur.start), static_cast<size_t>(cur.length));
    if (t.size() >= 2 && t.substr(t.size() - 2) == "\r\n")
      cur.end = "\r\n";
    else if (!t.empty() && (t.back() == '\r' || t.back() == '\n'))
      cur.end = std::string(1, t.back());
    cur.firstRow = row;
    cur.rows = RowsOfLine(cur.length, cur.end, m.maxLine);
    row += cur.rows;
    lines.push_back(std::move(cur));
    cur = ModelLine{};
    cur.start = at;
    cur.firstPiece = k + 1;
  }
  return lines;
}

// The model's line holding offset at (the last line for the end of the text), from 0.
size_t LineIndexAt(const std::vector<ModelLine>& lines, TPos at) {
  size_t k = 0;
  while (k + 1 < lines.size() && lines[k + 1].start <= at) ++k;
  return k;
}

// The places of the leftmost, non-overlapping matches of what in text, at most count of them.
std::vector<TPos> Matches(const std::string& text, const std::string& what, size_t count) {
  std::vector<TPos> out;
  for (size_t at = text.find(what); at != std::string::npos && out.size() < count; at = text.find(what, at + what.size()))
    out.push_back(static_cast<TPos>(at));
  return out;
}

std::string ReplacedAll(const std::string& text, const std::string& what, const std::string& by) {
  std::string out;
  size_t from = 0;
  for (TPos at : Matches(text, what, std::string::npos)) {
    out.append(text, from, static_cast<size_t>(at) - from);
    out += by;
    from = static_cast<size_t>(at) + what.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

// ---- The run over one input ----

// The files of the program folder the steps write: the open file and the texts taken from
// files (their paths found once: finding the program folder fills it first).
std::string OpenPath, RestPath;

// Each input stays well within the fuzzer's time limit, also on a busy machine and with the
// smallest block cache: its text stays below kMaxText bytes, it takes at most kMaxSteps steps,
// and its checks read at most kLineReads lines one by one (past that, the steps are still
// checked by the text, the pieces, the totals and SelfCheck).
constexpr TPos kMaxText = 1500;
constexpr int kMaxSteps = 48;
constexpr std::int64_t kLineReads = 4000;

struct Entry {
  std::vector<TChainEdit> edits;
};

class Driver {
 public:
  explicit Driver(Input& in) : in_(in) {}
  void Run();

 private:
  Input& in_;
  TPieceChain chain_;
  Model model_;
  std::string text_;                 // the model's text
  std::vector<ModelLine> lines_;     // and its lines
  std::vector<Entry> history_;
  std::vector<Model> states_;        // states_[k]: the model after the first k entries
  size_t done_ = 0;                  // entries in force (the rest can be redone)
  std::string path_;                 // the open file, when the chain holds one
  std::string prefix_;               // the file's bytes before the start offset
  std::vector<TPiece> handles_;      // the chain's pieces at the last check
  bool handlesValid_ = false;        // ... and no edit since
  std::int64_t lineReads_ = 0;       // lines the checks have read one by one
  int step_ = 0;
  bool writtenOver_ = false;         // another program wrote into the open file: the run ends
  void MarkLost(TPos lost);

  std::string Where() const { return "step " + std::to_string(step_) + ": "; }
  void Renew() {
    text_ = model_.Text();
    lines_ = LinesOf(model_, text_);
  }
  void Open();
  // A new history entry of the edits made since states_[done_], which made the model as it is
  // now (the entries that could be redone are dropped, as an editor does).
  void Record(std::vector<TChainEdit> edits) {
    history_.resize(done_);
    states_.resize(done_ + 1);
    history_.push_back(Entry{std::move(edits)});
    states_.push_back(model_);
    ++done_;
  }
  TPos Room() const { return std::max<TPos>(0, kMaxText - model_.Size()); }

  // One edit through Replace, checked with the changed lines it reports; EditEntry makes it an
  // entry of the history of its own.
  void Edit(TPos at, TPos len, const std::string& text, std::vector<TChainEdit>& edits);
  void EditEntry(TPos at, TPos len, const std::string& text) {
    std::vector<TChainEdit> edits;
    Edit(at, len, text, edits);
    Record(std::move(edits));
  }
  void CheckChanged(const TChangedLines& c, const std::vector<ModelLine>& before, const std::string& textBefore,
                    bool reached, const char* what);
  bool PassReached(TPos s) const { return chain_.Indexed() || s < chain_.IndexedTo(); }

  void StepEdit();
  void StepLargePaste();
  void StepCut();
  void StepHistory(bool undo);
  void StepReads();
  void StepEditByLine();
  void StepReplaceRun(int order);
  void StepRestReplaced();
  void StepRestFromFile();
  void StepSave();
  void StepWrittenOver();
  void StepPieces();

  void ReadStretch(TPos from, TPos to, bool byBlocks);
  void ExpectLine(const TLineInfo& info, size_t k, bool counted, bool ranges, const char* how);
  void Check(int order);
};

void Driver::Open() {
  const std::uint8_t sizes = in_.Byte(), cutting = in_.Byte(), spacing = in_.Byte(), cache = in_.Byte();
  static const int kMax[8] = {2, 3, 4, 5, 8, 12, 20, 70};
  static const int kMin[4] = {0, 0, 1, 4};
  model_.maxLine = kMax[cutting & 7];
  model_.minLine = std::min(kMin[(cutting >> 3) & 3], model_.maxLine - 1);
  // Mostly a cache of some blocks of 32 to 256 bytes; now and then one of the smallest blocks
  // there are, barely more than a piece's cut reads, which the cuts read across while they push
  // them out.
  if ((cache & 15) == 15)
    SetBlockCacheSize(16, 8);
  else
    SetBlockCacheSize(32 << (cache & 3), 4 + ((cache >> 2) & 3) * 4);
  chain_.SetCheckpointBytes(1 + spacing % 160);
  const int way = sizes & 3;
  std::string bytes = sizes & 4 ? MakeLargeText(in_) : MakeText(in_, 48);
  if (static_cast<TPos>(bytes.size()) > kMaxText) bytes.resize(static_cast<size_t>(kMaxText));
  const bool skipBlank = way == 1 || way == 3;
  if (way < 2) {
    chain_.SetText(bytes, model_.minLine, model_.maxLine, skipBlank);
    model_.crEnds = TextEndsLinesWithCr(bytes);
    model_.Hold(model_.Cut(bytes, skipBlank));
  } else {
    // A file of the program folder, opened from an offset with the file ways.
    const size_t offset = sizes & 8 ? in_.Byte() % (bytes.size() + 1) : 0;
    path_ = OpenPath;
    FuzzWrite(path_, bytes);
    prefix_ = bytes.substr(0, offset);
    int err = 0;
    if (chain_.OpenFile(path_, model_.minLine, model_.maxLine, static_cast<TPos>(offset), err) != ChainOpen::Ok)
      Fail("the file could not be opened: errno " + std::to_string(err));
    const std::string held = bytes.substr(offset);
    if (skipBlank && !chain_.DropBlankLines()) Fail("the blank lines were not left out");
    model_.crEnds = TextEndsLinesWithCr(held);
    model_.Hold(model_.Cut(held, skipBlank));
  }
  if (chain_.CrLineEnds() != model_.crEnds) Fail("the chain tells its line ends otherwise than the text's start");
  // The editor counts the lines behind the open text: mostly they are counted when the steps
  // begin, now and then only partly or not at all.
  switch ((sizes >> 4) & 3) {
    case 1:
      break;
    case 2:
      chain_.IndexStep(1 + in_.Byte());
      break;
    default:
      chain_.IndexAll();
      break;
  }
  Renew();
  states_.assign(1, model_);
}

void Driver::CheckChanged(const TChangedLines& c, const std::vector<ModelLine>& before, const std::string& textBefore,
                          bool reached, const char* what) {
  const std::string w = Where() + what + ": changed lines " + std::to_string(c.FirstLine) + ", " +
                        std::to_string(c.OldLastLine) + " -> " + std::to_string(c.NewLastLine) + ": ";
  if (reached != (c.FirstLine != NoLine)) Fail(w + (reached ? "none for an edit the pass had reached" : "given beyond the pass"));
  if (c.FirstLine == NoLine) return;
  const auto same = [&](const ModelLine& a, const ModelLine& b, TPos shift) {
    return a.start + shift == b.start && a.length == b.length &&
           textBefore.compare(static_cast<size_t>(a.start), static_cast<size_t>(a.length), text_,
                              static_cast<size_t>(b.start), static_cast<size_t>(b.length)) == 0;
  };
  const std::int64_t first = c.FirstLine, nBefore = static_cast<std::int64_t>(before.size()),
                     nAfter = static_cast<std::int64_t>(lines_.size());
  if (first < 1 || first > nBefore + 1 || first > nAfter + 1) Fail(w + "the first line is out of the text");
  for (std::int64_t n = 1; n < first; ++n)
    if (!same(before[static_cast<size_t>(n - 1)], lines_[static_cast<size_t>(n - 1)], 0))
      Fail(w + "line " + std::to_string(n) + " before the change changed");
  if (c.OldLastLine == NoLine) {
    if (c.NewLastLine != NoLine && c.NewLastLine != nAfter) Fail(w + "the change to the end ends before the last line");
    return;
  }
  if (c.NewLastLine == NoLine || c.OldLastLine < first - 1 || c.NewLastLine < first - 1 || c.OldLastLine > nBefore ||
      nBefore - c.OldLastLine != nAfter - c.NewLastLine)
    Fail(w + "the range does not fit the lines (" + std::to_string(nBefore) + " before, " + std::to_string(nAfter) + " after)");
  const TPos shift = static_cast<TPos>(text_.size()) - static_cast<TPos>(textBefore.size());
  for (std::int64_t k = 1; c.OldLastLine + k <= nBefore; ++k)
    if (!same(before[static_cast<size_t>(c.OldLastLine + k - 1)], lines_[static_cast<size_t>(c.NewLastLine + k - 1)], shift))
      Fail(w + "line " + std::to_string(c.OldLastLine + k) + " after the change is not line " +
           std::to_string(c.NewLastLine + k) + " now");
}

void Driver::Edit(TPos at, TPos len, const std::string& text, std::vector<TChainEdit>& edits) {
  const std::vector<ModelLine> before = lines_;
  const std::string textBefore = text_;
  TPos s = 0;
  model_.PieceAt(std::clamp<TPos>(at, 0, model_.Size()), &s);
  const bool reached = PassReached(s);
  edits.emplace_back();
  handlesValid_ = false;
  const TChangedLines changed = chain_.Replace(at, len, text, &edits.back());
  model_.Replace(at, len, text);
  Renew();
  if (edits.back().At() != s) Fail(Where() + "the edit's record starts at " + std::to_string(edits.back().At()));
  CheckChanged(changed, before, textBefore, reached, "replace");
}

void Driver::StepEdit() {
  const TPos at = static_cast<TPos>(in_.Word()) % (model_.Size() + 1);
  const std::uint8_t l = in_.Byte();
  const TPos len = l & 0x80 ? static_cast<TPos>(in_.Word()) % (model_.Size() + 1) : l % 8;
  std::string text = MakeText(in_, 6);
  text.resize(std::min<size_t>(text.size(), static_cast<size_t>(Room() + std::min(len, model_.Size() - at))));
  EditEntry(at, len, text);
}

void Driver::StepLargePaste() {
  const TPos at = static_cast<TPos>(in_.Word()) % (model_.Size() + 1);
  std::string text = MakeLargeText(in_);
  text.resize(std::min<size_t>(text.size(), static_cast<size_t>(Room())));
  EditEntry(at, 0, text);
}

// Deletions along lines: from a line start to the end, everything, whole lines, from within a
// line to the end.
void Driver::StepCut() {
  const std::uint8_t how = in_.Byte();
  const size_t k = in_.Word() % lines_.size(), j = k + in_.Byte() % 8;
  TPos from = 0, to = model_.Size();
  switch (how % 4) {
    case 0:
      from = lines_[k].start;
      break;
    case 1:
      break;
    case 2:
      from = lines_[k].start;
      to = j < lines_.size() ? lines_[j].start : to;
      break;
    default:
      from = lines_[k].start + lines_[k].length / 2;
      break;
  }
  EditEntry(from, to - from, {});
}

// Undo (the entry's edits taken back last first) or redo of a history entry.
void Driver::StepHistory(bool undo) {
  if (undo ? done_ == 0 : done_ >= history_.size()) return;
  Entry& e = history_[undo ? done_ - 1 : done_];
  const std::vector<ModelLine> before = lines_;
  const std::string textBefore = text_;
  const TPos s = e.edits.size() == 1 ? e.edits[0].At() : 0;
  const bool reached = PassReached(s);
  TChangedLines changed;
  handlesValid_ = false;
  for (size_t k = 0; k < e.edits.size(); ++k) changed = chain_.Apply(e.edits[undo ? e.edits.size() - 1 - k : k]);
  model_ = states_[undo ? --done_ : ++done_];
  Renew();
  if (e.edits.size() == 1) CheckChanged(changed, before, textBefore, reached, undo ? "undo" : "redo");
}

// A stretch of the text read as a search and a save read it: by blocks (byBlocks), and by
// stretches of the files it lies in and held bytes.
void Driver::ReadStretch(TPos from, TPos to, bool byBlocks) {
  const std::string want = text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  std::string blocks = want, stretches;
  // (The block reader takes a buffer of a MiB each time, which would cost more than the rest of
  // a step: it reads only in the steps that ask for it.)
  if (byBlocks) {
    blocks.clear();
    chain_.ForEachBlock(from, to, [&](const char* d, size_t n) {
      blocks.append(d, n);
      return true;
    });
  }
  chain_.ForEachStretch(from, to, [&](const char* d, size_t n, int fd, TPos fo) {
    if (fd < 0) {
      stretches.append(d, n);
      return true;
    }
    std::string part(n, '\0');
    if (::pread(fd, part.data(), n, fo) != static_cast<ssize_t>(n)) Fail(Where() + "a stretch of a file cannot be read");
    stretches += part;
    return true;
  });
  if (blocks != want || stretches != want || chain_.Read(from, to - from) != want)
    Fail(Where() + "the text from " + std::to_string(from) + " to " + std::to_string(to) + " read by blocks, by stretches or at once differs");
}

// Lines read as a view reads them, each checked: some in order forward or backward from a
// line, at offsets, at rows; or a stretch of the text.
void Driver::StepReads() {
  const std::uint8_t how = in_.Byte();
  if (how & 8) {
    const TPos a = static_cast<TPos>(in_.Word()) % (model_.Size() + 1), b = static_cast<TPos>(in_.Word()) % (model_.Size() + 1);
    ReadStretch(std::min(a, b), std::max(a, b), true);
    return;
  }
  const std::int64_t count = chain_.LineCount();
  int n = 1 + in_.Byte() % 24;
  std::int64_t line = count > 0 ? 1 + static_cast<std::int64_t>(in_.Word()) % count : 1;
  for (; n > 0 && count > 0; --n) {
    TLineInfo info;
    std::string text;
    switch (how % 4) {
      case 0:
      case 1: {
        if (line < 1 || line > count) return;
        if (!chain_.LineWithText(line, info, text, how & 4)) Fail(Where() + "line " + std::to_string(line) + " not read");
        const ModelLine& m = lines_[static_cast<size_t>(line - 1)];
        const std::string want = text_.substr(static_cast<size_t>(m.start),
                                              static_cast<size_t>(m.length) - (how & 4 ? m.end.size() : 0));
        if (text != want) Fail(Where() + "line " + std::to_string(line) + " reads \"" + Shown(text) + "\", not \"" + Shown(want) + "\"");
        ExpectLine(info, static_cast<size_t>(line - 1), true, false, "read in order");
        line += how % 4 == 0 ? 1 : -1;
        break;
      }
      case 2: {
        const TPos at = static_cast<TPos>(in_.Word()) % (model_.Size() + 1);
        if (!chain_.LineAt(at, info)) Fail(Where() + "no line at " + std::to_string(at));
        const size_t k = LineIndexAt(lines_, at);
        ExpectLine(info, k, at < chain_.IndexedTo() || chain_.Indexed(), true, "by offset");
        break;
      }
      default: {
        const std::int64_t rows = chain_.RowCount();
        if (rows < 1) return;
        const std::int64_t row = 1 + static_cast<std::int64_t>(in_.Word()) % rows;
        if (!chain_.LineOfRow(row, info)) Fail(Where() + "no line at row " + std::to_string(row));
        size_t k = 0;
        while (k + 1 < lines_.size() && lines_[k + 1].firstRow <= row) ++k;
        ExpectLine(info, k, true, true, "by row");
        break;
      }
    }
  }
}

// The editor's way of changing a line: read it by its number, then change it within itself (now
// and then with its line end).
void Driver::StepEditByLine() {
  const std::int64_t count = chain_.LineCount();
  if (count < 1) return;
  const std::int64_t n = 1 + static_cast<std::int64_t>(in_.Word()) % count;
  TLineInfo info;
  std::string text;
  if (!chain_.LineWithText(n, info, text, false)) Fail(Where() + "line " + std::to_string(n) + " not read");
  ExpectLine(info, static_cast<size_t>(n - 1), true, false, "read to be edited");
  const ModelLine& m = lines_[static_cast<size_t>(n - 1)];
  const TPos textLen = m.length - static_cast<TPos>(m.end.size());
  const TPos column = in_.Byte() % (textLen + 1);
  const std::uint8_t l = in_.Byte();
  const TPos len = l & 0x80 ? m.length - column : std::min<TPos>(l % 4, textLen - column);
  std::string put = MakeText(in_, 4);
  put.resize(std::min<size_t>(put.size(), static_cast<size_t>(Room() + len)));
  EditEntry(m.start + column, len, put);
}

// A replacement run: the first matches of a text replaced by another, each in the line the run
// reads by its number. Forward (order 0, one history entry), backward (1, one entry) or one by
// one forward (2, an entry each).
void Driver::StepReplaceRun(int order) {
  const std::string what = MakeText(in_, 3);
  std::string by = MakeText(in_, 3);
  const size_t most = 1 + in_.Byte() % 64;
  if (what.empty()) return;
  const std::vector<TPos> found = Matches(text_, what, most);
  if ((static_cast<TPos>(by.size()) - static_cast<TPos>(what.size())) * static_cast<TPos>(found.size()) > Room()) by = what;
  const TPos grows = static_cast<TPos>(by.size()) - static_cast<TPos>(what.size());
  // A run counts the lines first, as the editor's runs do.
  chain_.IndexAll();
  const std::string expected = [&] {
    std::string out = text_;
    for (size_t k = found.size(); k > 0; --k) out.replace(static_cast<size_t>(found[k - 1]), what.size(), by);
    return out;
  }();
  std::vector<TChainEdit> edits;
  TPos shift = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    const TPos at = order == 1 ? found[found.size() - 1 - i] : found[i] + shift;
    const size_t k = LineIndexAt(lines_, at);
    TLineInfo info;
    std::string line;
    if (!chain_.LineWithText(static_cast<std::int64_t>(k) + 1, info, line, false))
      Fail(Where() + "the run's line " + std::to_string(k + 1) + " not read");
    ExpectLine(info, k, true, false, "read by the run");
    if (order == 2) {
      EditEntry(at, static_cast<TPos>(what.size()), by);
    } else {
      Edit(at, static_cast<TPos>(what.size()), by, edits);
    }
    shift += grows;
  }
  if (text_ != expected) Fail(Where() + "the run gave \"" + Shown(text_) + "\", not \"" + Shown(expected) + "\"");
  if (order != 2 && !edits.empty()) Record(std::move(edits));
}

// A forward replacement to the end written to a work file, which then becomes the text from a
// line start on.
void Driver::StepRestReplaced() {
  const std::string what = MakeText(in_, 3), by = MakeText(in_, 3);
  const size_t k = in_.Word() % lines_.size();
  if (what.empty()) return;
  const TPos at = lines_[k].start;
  const std::string rest = ReplacedAll(text_.substr(static_cast<size_t>(at)), what, by);
  if (static_cast<TPos>(rest.size()) + at > kMaxText) return;
  const std::string& file = RestPath;
  FuzzWrite(file, rest);
  const std::vector<ModelLine> linesBefore = lines_;
  const std::string textBefore = text_;
  const bool reached = PassReached(at);
  std::vector<TChainEdit> edits(1);
  TChangedLines changed;
  int err = 0;
  if (!chain_.ReplaceRestWithFile(at, file, changed, &edits.back(), err))
    Fail(Where() + "the rest from line " + std::to_string(k + 1) + " was not taken from the file: errno " + std::to_string(err));
  {
    const TByTheTargetsHand hand;
    ::unlink(file.c_str());
  }
  if (!model_.RestFromFile(at, rest)) Fail(Where() + "a line start is not a piece start of the model");
  Renew();
  CheckChanged(changed, linesBefore, textBefore, reached, "the rest from a file");
  Record(std::move(edits));
}

// Any text taken from a file from any offset: taken only at a piece start, otherwise nothing
// changes.
void Driver::StepRestFromFile() {
  const TPos at = static_cast<TPos>(in_.Word()) % (model_.Size() + 1);
  std::string rest = in_.Byte() & 1 ? MakeLargeText(in_) : MakeText(in_, 12);
  rest.resize(std::min<size_t>(rest.size(), static_cast<size_t>(std::max<TPos>(0, kMaxText - at))));
  const std::string& file = RestPath;
  FuzzWrite(file, rest);
  const std::vector<ModelLine> linesBefore = lines_;
  const std::string textBefore = text_;
  TPos s = 0;
  model_.PieceAt(at, &s);
  const bool reached = PassReached(s);
  std::vector<TChainEdit> edits(1);
  TChangedLines changed;
  int err = 0;
  const bool taken = chain_.ReplaceRestWithFile(at, file, changed, &edits.back(), err);
  {
    const TByTheTargetsHand hand;
    ::unlink(file.c_str());
  }
  if (taken != model_.RestFromFile(at, rest))
    Fail(Where() + "the rest from " + std::to_string(at) + (taken ? " was taken from a file off a piece start" : " was not taken"));
  if (!taken) return;
  Renew();
  CheckChanged(changed, linesBefore, textBefore, reached, "a text from a file");
  Record(std::move(edits));
}

// The text saved in place over the open file, which the chain then reads instead of the former.
void Driver::StepSave() {
  if (path_.empty()) return;
  FuzzWrite(path_, prefix_ + text_);
  std::vector<TChainEdit*> records;
  for (Entry& e : history_)
    for (TChainEdit& edit : e.edits) records.push_back(&edit);
  if (!chain_.RebaseOnSavedFile(static_cast<TPos>(prefix_.size()), records, TPos(1) << 30))
    Fail(Where() + "the chain did not go over to the saved file");
  if (chain_.FileChanged()) Fail(Where() + "the saved file counts as changed by another program");
}

// Another program writes bytes the texts never hold (0xFF) into the open file in place, which
// the chain reads its unedited text from; its modification time moves on as a later write's
// does. The text as the user has it (ForEachKeptBlock) is then the model's text but for the
// stretches given as lost, and holds none of the other program's bytes. The file no longer
// holds what the chain's plain reads give, so the run ends here.
void Driver::StepWrittenOver() {
  if (path_.empty()) return;
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) Fail(Where() + "the open file is gone");
  const off_t at = static_cast<off_t>(in_.Word()) % (st.st_size + 1);
  const std::string other(1 + in_.Byte() % 64, '\xFF');
  {
    // The other program's write, not the editor's: the target's own hand.
    const TByTheTargetsHand hand;
    const int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd < 0 || ::pwrite(fd, other.data(), other.size(), at) != static_cast<ssize_t>(other.size())) Fail("the file could not be written over");
    const timespec later[2] = {{st.st_atim.tv_sec, st.st_atim.tv_nsec}, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
    ::futimens(fd, later);
    ::close(fd);
  }
  writtenOver_ = true;
  if (!chain_.OpenFileChanged()) Fail(Where() + "the file written over is not seen changed");
  std::string kept;
  TPos lost = 0;
  chain_.ForEachKeptBlock(
      0, chain_.Size(),
      [&](const char* data, size_t n) {
        const TPos from = static_cast<TPos>(kept.size());
        kept.append(data, n);
        if (text_.compare(static_cast<size_t>(from), n, kept, static_cast<size_t>(from), n) != 0)
          Fail(Where() + "the text kept from " + std::to_string(from) + " is not the text the user has");
        return true;
      },
      [&](size_t n) {
        lost += static_cast<TPos>(n);
        kept.append(n, '\0');
        return true;
      });
  if (kept.size() != text_.size()) Fail(Where() + "the text kept is " + std::to_string(kept.size()) + " bytes long");
  // What the chain holds in memory it never loses: only the file's stretches can be lost.
  if (lost > chain_.Size()) Fail(Where() + "more lost than the text holds");
  MarkLost(lost);
}

// The file written over, read again (SeeFileChange), loses what the walk gave as lost; each lost
// stretch, from a line start before it to a line start after it (or the end), put back as the
// bytes kept with a line of its own for each loss, as the editor marks it, leaves a text whose
// index agrees with it (SelfCheck) and nothing lost.
void Driver::MarkLost(TPos lost) {
  TFileChange change;
  if (!chain_.SeeFileChange(change)) Fail(Where() + "the file was not read again");
  if (change.LostBytes != lost)
    Fail(Where() + "SeeFileChange counts " + std::to_string(change.LostBytes) + " bytes lost, the walk " + std::to_string(lost));
  // (A file written over only where the text no longer reads it, or where it keeps the bytes,
  // is rewritten with nothing lost.)
  if (lost > 0 && change.What != TFileChange::Rewritten && change.What != TFileChange::Shrunk)
    Fail(Where() + "bytes lost with a file only touched or appended to");
  const auto stretches = chain_.LostStretches();
  const auto lineStart = [&](TPos at) {
    return at == 0 || std::any_of(lines_.begin(), lines_.end(), [at](const ModelLine& l) { return l.start == at; });
  };
  TPos inStretches = 0, before = 0;
  for (const auto& [from, to] : stretches) {
    if (from < before || to <= from || to > chain_.Size())
      Fail(Where() + "the lost stretch " + std::to_string(from) + ".." + std::to_string(to) + " is out of order");
    if (!lineStart(from) || (to != chain_.Size() && !lineStart(to)))
      Fail(Where() + "the lost stretch " + std::to_string(from) + ".." + std::to_string(to) + " is not between line starts");
    before = to;
  }
  for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
    const auto [from, to] = *it;
    std::string marked;
    TPos at = from;
    chain_.ForEachKeptBlock(
        from, to,
        [&](const char* data, size_t n) {
          if (text_.compare(static_cast<size_t>(at), n, data, n) != 0)
            Fail(Where() + "the text kept at " + std::to_string(at) + " is not the user's");
          marked.append(data, n);
          at += static_cast<TPos>(n);
          return true;
        },
        [&](size_t n) {
          inStretches += static_cast<TPos>(n);
          marked += "\r\n[lost]\r\n";
          at += static_cast<TPos>(n);
          return true;
        });
    chain_.Replace(from, to - from, marked);
    text_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), marked);
  }
  if (inStretches != lost) Fail(Where() + std::to_string(lost - inStretches) + " lost bytes outside the lost stretches");
  if (chain_.Read(0, chain_.Size()) != text_) Fail(Where() + "the text marked differs from the model's");
  std::string why;
  if (!chain_.SelfCheck(&why)) Fail(Where() + "SelfCheck after the marking: " + why);
  if (!chain_.LostStretches().empty()) Fail(Where() + "a lost stretch left after the marking");
}

// The pieces at offsets, and walks from them both ways.
void Driver::StepPieces() {
  for (int n = 1 + in_.Byte() % 8; n > 0; --n) {
    const TPos at = static_cast<TPos>(in_.Word()) % (model_.Size() + 1);
    TPos start = -1, want = 0;
    size_t k = model_.PieceAt(at, &want);
    TPiece p = chain_.PieceAt(at, &start);
    if (start != want) Fail(Where() + "the piece at " + std::to_string(at) + " starts at " + std::to_string(start));
    if (model_.pieces[k].text != chain_.Text(p)) Fail(Where() + "the piece at " + std::to_string(at) + " holds other bytes");
    const bool back = in_.Byte() & 1;
    for (int steps = in_.Byte() % 12; steps > 0; --steps) {
      p = back ? chain_.Prev(p) : chain_.Next(p);
      if (back ? k == 0 : k + 1 == model_.pieces.size()) {
        if (p != NoPiece) Fail(Where() + "a piece beyond the end of the chain");
        break;
      }
      k = back ? k - 1 : k + 1;
      if (p == NoPiece || chain_.Text(p) != model_.pieces[k].text || chain_.Continues(p) != model_.Shown(k))
        Fail(Where() + "piece " + std::to_string(k) + " walked to " + (back ? "backward" : "forward") + " differs");
    }
  }
}

void Driver::ExpectLine(const TLineInfo& info, size_t k, bool counted, bool ranges, const char* how) {
  const ModelLine& m = lines_[k];
  const std::string w = Where() + "line " + std::to_string(k + 1) + " " + how + ": ";
  if (info.Start != m.start || info.Length != m.length || info.LineEnd != m.end)
    Fail(w + "start " + std::to_string(info.Start) + " length " + std::to_string(info.Length) + ", the text has start " +
         std::to_string(m.start) + " length " + std::to_string(m.length));
  const std::int64_t line = counted ? static_cast<std::int64_t>(k) + 1 : NoLine;
  const std::int64_t row = counted ? m.firstRow : NoLine;
  if (info.Line != line || info.FirstRow != row)
    Fail(w + "numbered " + std::to_string(info.Line) + " row " + std::to_string(info.FirstRow) + ", not " +
         std::to_string(line) + " row " + std::to_string(row));
  if (handlesValid_ && info.FirstPiece != handles_[m.firstPiece]) Fail(w + "another first piece");
  if (ranges ? info.PieceRanges != m.ranges : !info.PieceRanges.empty()) Fail(w + "other piece ranges");
}

// Everything the chain says against the model. order: the line check reads the lines forward
// (0), backward (1), in an order the input mixes (2), or not at all (3: the lines found last
// then stay as the step left them for the next).
void Driver::Check(int order) {
  const std::string w = Where();
  if (chain_.Size() != model_.Size() || chain_.CharCount() != model_.Size())
    Fail(w + "size " + std::to_string(chain_.Size()) + ", the model's " + std::to_string(model_.Size()));
  const std::string held = chain_.Read(0, chain_.Size());
  if (held != text_) Fail(w + "the text \"" + Shown(held) + "\", the model's \"" + Shown(text_) + "\"");
  if (chain_.ReadFailed()) Fail(w + "a read of the file failed");

  // The pieces, forward and backward.
  handles_.clear();
  TPos at = 0;
  for (TPiece p = chain_.First(); p != NoPiece; p = chain_.Next(p)) {
    const size_t k = handles_.size();
    if (k >= model_.pieces.size()) Fail(w + "more pieces than the model's " + std::to_string(model_.pieces.size()));
    const Piece& m = model_.pieces[k];
    // (Each piece's start, length and life are asked of every eighth piece: each question looks
    // the piece up anew.)
    const bool ask = k % 8 == 0 || k + 1 == model_.pieces.size();
    if (chain_.Text(p) != m.text || chain_.Continues(p) != model_.Shown(k) ||
        (ask && (chain_.PieceStart(p) != at || chain_.Length(p) != static_cast<int>(m.text.size()) || !chain_.IsLive(p))))
      Fail(w + "piece " + std::to_string(k) + " \"" + Shown(chain_.Text(p)) + "\" continues " +
           std::to_string(chain_.Continues(p)) + ", the model's \"" + Shown(m.text) + "\" " + std::to_string(model_.Shown(k)));
    handles_.push_back(p);
    at += static_cast<TPos>(m.text.size());
  }
  if (handles_.size() != model_.pieces.size()) Fail(w + std::to_string(handles_.size()) + " pieces, the model's " +
                                                    std::to_string(model_.pieces.size()));
  if (chain_.Last() != handles_.back()) Fail(w + "the last piece is not the one walked to");
  size_t back = handles_.size();
  for (TPiece p = chain_.Last(); p != NoPiece; p = chain_.Prev(p))
    if (back == 0 || p != handles_[--back]) Fail(w + "the walk back differs at piece " + std::to_string(back));
  if (back != 0) Fail(w + "the walk back ends early");
  handlesValid_ = true;

  std::string why;
  if (!chain_.SelfCheck(&why)) Fail(w + "SelfCheck: " + why);

  // The pass and the totals: lines are counted up to a line start.
  const std::int64_t total = static_cast<std::int64_t>(lines_.size());
  std::int64_t counted = total;
  if (!chain_.Indexed()) {
    const TPos to = chain_.IndexedTo();
    counted = 0;
    while (counted < total && lines_[static_cast<size_t>(counted)].start < to) ++counted;
    if (counted >= total || lines_[static_cast<size_t>(counted)].start != to)
      Fail(w + "the pass stands at " + std::to_string(to) + ", not on a line start");
  } else if (chain_.IndexedTo() != chain_.Size()) {
    Fail(w + "the pass is done short of the end");
  }
  const std::int64_t rows = counted > 0 ? lines_[static_cast<size_t>(counted - 1)].firstRow + lines_[static_cast<size_t>(counted - 1)].rows - 1 : 0;
  if (chain_.LineCount() != counted || chain_.RowCount() != rows)
    Fail(w + std::to_string(chain_.LineCount()) + " lines and " + std::to_string(chain_.RowCount()) + " rows, the model's " +
         std::to_string(counted) + " and " + std::to_string(rows));
  TLineInfo info;
  if (chain_.Line(counted + 1, info) || chain_.Line(0, info)) Fail(w + "a line beyond the counted ones");
  if (!chain_.LineAt(chain_.Size(), info)) Fail(w + "no line at the end of the text");
  ExpectLine(info, lines_.size() - 1, chain_.Indexed(), true, "at the end of the text");
  if (order == 3) return;

  // Every line: by number with its piece ranges, with its bytes, by an offset inside it, by its
  // first and last row.
  std::vector<size_t> sequence(lines_.size());
  for (size_t k = 0; k < sequence.size(); ++k) sequence[k] = order == 1 ? sequence.size() - 1 - k : k;
  if (order == 2) {
    std::uint32_t mix = in_.Byte() * 2654435761u + 1;
    for (size_t k = sequence.size(); k > 1; --k) {
      mix = mix * 1103515245u + 12345u;
      std::swap(sequence[k - 1], sequence[(mix >> 8) % k]);
    }
  }
  for (size_t k : sequence) {
    if (++lineReads_ > kLineReads) break;
    const ModelLine& m = lines_[k];
    const std::int64_t n = static_cast<std::int64_t>(k) + 1;
    const bool inPass = n <= counted;
    const TPos inside = m.start + (m.length > 0 ? static_cast<TPos>(k * 7919) % m.length : 0);
    if (!chain_.LineAt(inside, info)) Fail(w + "no line at " + std::to_string(inside));
    ExpectLine(info, k, inPass, true, "by offset");
    if (!inPass) continue;
    if (!chain_.Line(n, info)) Fail(w + "line " + std::to_string(n) + " not found");
    ExpectLine(info, k, true, true, "by number");
    std::string text;
    const bool withoutEnd = k % 2;
    if (!chain_.LineWithText(n, info, text, withoutEnd)) Fail(w + "line " + std::to_string(n) + " not read");
    ExpectLine(info, k, true, false, "with its bytes");
    const std::string want = text_.substr(static_cast<size_t>(m.start), static_cast<size_t>(m.length) - (withoutEnd ? m.end.size() : 0));
    if (text != want || chain_.LineText(n, withoutEnd) != want)
      Fail(w + "line " + std::to_string(n) + " reads \"" + Shown(text) + "\", not \"" + Shown(want) + "\"");
    for (std::int64_t row : {m.firstRow, m.firstRow + m.rows - 1}) {
      if (!chain_.LineOfRow(row, info)) Fail(w + "no line at row " + std::to_string(row));
      ExpectLine(info, k, true, true, "by row");
    }
  }
}

void Driver::Run() {
  Open();
  Check(0);
  for (step_ = 1; step_ <= kMaxSteps && in_.More(); ++step_) {
    const std::uint8_t op = in_.Byte();
    switch (op % 16) {
      case 0:
      case 1:
        StepEdit();
        break;
      case 2:
        StepLargePaste();
        break;
      case 3:
        StepCut();
        break;
      case 4:
      case 5:
        StepHistory(op % 16 == 4);
        break;
      case 6:
        chain_.IndexStep(1 + TPos(in_.Byte()) * (1 + in_.Byte() % 8));
        break;
      case 7:
        chain_.IndexAll();
        break;
      case 8:
        StepReads();
        break;
      case 9:
        StepEditByLine();
        break;
      case 10:
      case 11:
      case 12:
        StepReplaceRun(op % 16 - 10);
        break;
      case 13:
        StepRestReplaced();
        break;
      case 14: {
        const std::uint8_t how = in_.Byte();
        if (how >= 0xF0)
          StepWrittenOver();
        else
          how & 1 ? StepSave() : StepRestFromFile();
        break;
      }
      default:
        StepPieces();
        break;
    }
    if (writtenOver_) return;
    Check((op >> 4) & 3);
  }
  ReadStretch(0, model_.Size(), false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("chain");
  OpenPath = ProgramFile("_chain.txt");
  RestPath = ProgramFile("_rest.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in{data, size};
  {
    Driver driver(in);
    driver.Run();
  }
  // The cache's blocks go with the input that read them (the leak check counts what an input
  // leaves behind).
  SetBlockCacheSize(16, 2);
  return 0;
}
