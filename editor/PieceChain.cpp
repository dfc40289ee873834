#include "editor/PieceChain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <list>
#include <set>
#include <unordered_map>

#include "foundation/FileLineTally.h"
#include "editor/ChainCheckpoints.h"
#include "editor/PieceSpans.h"
#include "foundation/TextBoundary.h"

// ---- The loader's rule ----

bool TextEndsLinesWithCr(std::string_view head) {
  head = head.substr(0, std::min<size_t>(head.size(), kLineEndSample));
  return head.find('\r') != std::string_view::npos && head.find('\n') == std::string_view::npos;
}

TCut CutPiece(const char* b, int n, int minLine, int maxLine, bool skipBlank, bool crEnds) {
  TCut cut;
  if (n <= 0) return cut;
  const int max = std::max(1, maxLine);
  const int min = std::max(0, minLine);
  auto finishCrLf = [&](int cr) {
    cut.Length = cr + 2;
    cut.Continues = false;
    if (skipBlank) {
      bool blank = true;
      for (int i = 0; i < cr && blank; ++i) blank = b[i] == ' ';
      cut.Skip = blank;
    }
    return cut;
  };
  if (crEnds) {
    // Lines that end with a lone CR: the first line end from Min on ends the piece, a lone CR or
    // LF at most Max + 1 bytes in, a CR LF at most Max + 2.
    const int reach = std::min(n, max + 1);
    const char* from = b + min;
    const size_t span = reach > min ? static_cast<size_t>(reach - min) : 0;
    const auto* crAt = static_cast<const char*>(span ? std::memchr(from, '\r', span) : nullptr);
    const size_t lfSpan = crAt ? static_cast<size_t>(crAt - from) : span;
    const auto* lfAt = static_cast<const char*>(lfSpan ? std::memchr(from, '\n', lfSpan) : nullptr);
    if (lfAt || crAt) {
      const int end = static_cast<int>((lfAt ? lfAt : crAt) - b);
      if (!lfAt && end + 1 < n && b[end + 1] == '\n') return finishCrLf(end);
      cut.Length = end + 1;
      cut.Continues = false;
      return cut;
    }
    // No line end: the whole block when it is the text's end, else Max bytes that continue.
    const bool atEnd = ((n <= max && min == 0) || min >= n) && !std::memchr(b, '\n', static_cast<size_t>(n));
    cut.Length = atEnd ? n : std::min(max, n);
    cut.Continues = !atEnd;
    return cut;
  }
  int cr = -1;
  if (n > min) {
    const void* f = std::memchr(b + min, '\r', static_cast<size_t>(n - min));
    if (f) cr = static_cast<int>(static_cast<const char*>(f) - b);
  }
  if (cr >= 0) {
    const bool lfAfter = cr + 1 < n && b[cr + 1] == '\n';
    if (cr <= max && lfAfter) return finishCrLf(cr);
    if (!lfAfter) {
      // A lone CR stays inside the piece: the line goes on to a CR LF lying wholly within the
      // first Max bytes.
      for (int q = cr + 1; q + 1 < std::min(n, max); ++q)
        if (b[q] == '\r' && b[q + 1] == '\n') return finishCrLf(q);
    }
    cut.Length = std::min(max, n);
    cut.Continues = true;
    return cut;
  }
  const bool atEnd = (n <= max && min == 0) || min >= n;
  if (atEnd && !std::memchr(b, '\n', static_cast<size_t>(n))) {
    cut.Length = n;
    cut.Continues = false;
    return cut;
  }
  // A lone LF ends the piece at most Max + 1 bytes in.
  const int lfTo = std::min(n, max + 1);
  if (lfTo > min) {
    const void* f = std::memchr(b + min, '\n', static_cast<size_t>(lfTo - min));
    if (f) {
      cut.Length = static_cast<int>(static_cast<const char*>(f) - b) + 1;
      cut.Continues = false;
      return cut;
    }
  }
  cut.Length = std::min(max, n);
  cut.Continues = true;
  return cut;
}

std::int64_t RowsOfLine(TPos length, const std::string& lineEnd, int width) {
  if (width <= 0 || length <= width) return 1;
  std::int64_t rows = 1 + (length - 1) / width;  // a row at every multiple of width below length
  if (lineEnd == "\r\n")
    // ... but none directly before the CR LF or between its CR and LF.
    for (TPos x : {length - 2, length - 1})
      if (x >= width && x % width == 0) --rows;
  return rows;
}

// ---- The block cache ----

namespace {

struct FileSource {
  int fd = -1;
  std::string name;
  TPos size = 0;
  std::uint64_t id = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t mtimeSec = 0, mtimeNsec = 0;
  // The size the file is to have: its size when opened (size, the end of what the text reads),
  // or a larger one when another program appended to it and the text's stretch was found whole.
  TPos statSize = 0;
  // What the file's name is expected to hold: the opened file, or the file last saved there.
  dev_t nameDev = 0;
  ino_t nameIno = 0;
  TPos nameSize = 0;
  std::int64_t nameMtimeSec = 0, nameMtimeNsec = 0;
  mutable bool changed = false;
  mutable bool readFailed = false;
  // File offsets known to be piece starts of the loader's rule (the index pass leaves one every
  // so often), for the walk back; the last one left.
  mutable std::vector<TPos> anchors;
  mutable TPos lastAnchorAt = 0;
  // The line counter's tally of the opened file (from its first byte), fed each block the first
  // time a reader takes it in order, so that the index pass's reading of the file also gives the
  // binary judgement; dropped when the file turned out changed or unreadable.
  mutable std::unique_ptr<TFileLineTally> tally;
  // The text's own copy of the file against another program that rewrites it in place (the file
  // is read when walked, so such a write would change the text under the user):
  //   sums   every block's sum as first read from the file as opened (its size and time as
  //          they were before and after the read), by block number;
  //   held   blocks of those bytes the source keeps itself: every block of a small file, and from
  //          the moment the file is seen changed every block the cache held of it and every one
  //          read afterwards that its sum finds unchanged (within kHeldBlocks);
  //   lost   the blocks read after the change whose bytes are no longer those the text was read
  //          from, or were never read before it: the text cannot give them back.
  // The block size they count in (the cache's when they were begun).
  mutable int blockBytes = 0;
  mutable std::unordered_map<std::int64_t, std::uint64_t> sums;
  mutable std::unordered_map<std::int64_t, std::shared_ptr<const std::vector<char>>> held;
  mutable TPos heldBytes = 0;
  mutable std::set<std::int64_t> lost;
  // The blocks from this file offset on have no sum yet, and no pass reads them for one: a file
  // the text was just saved into is read once more for them (KeepSumsStep). The file's size when
  // there are none.
  mutable TPos sumFrom = 0;
  // A read found a block lost since the file was last seen (SeeFileChange), and the file's size
  // and time then.
  mutable bool lossNew = false;
  mutable TPos seenSize = 0;
  mutable std::int64_t seenMtimeSec = 0, seenMtimeNsec = 0;
  ~FileSource();
};

using Block = std::shared_ptr<const std::vector<char>>;

// A file of up to this many blocks is kept whole by its source as its blocks are read (1 MiB of
// the cache's 64 KiB blocks); a changed file's unchanged blocks are kept up to 1024 blocks each.
constexpr TPos kHoldWholeBlocks = 16;
constexpr TPos kHeldBlocks = 1024;

// A block's sum: four lanes of 64-bit words multiplied in turn (about 0.1 s a GiB, a tenth of the
// pass that reads the blocks), the bytes after the last whole 32 one by one.
std::uint64_t BlockSum(const char* data, size_t n) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
  std::uint64_t lane[4] = {1, 2, 3, 4};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, data + i, sizeof w);
    for (int j = 0; j < 4; ++j) lane[j] = (lane[j] ^ w[j]) * kMix;
  }
  std::uint64_t sum = n;
  for (; i < n; ++i) sum = (sum ^ static_cast<unsigned char>(data[i])) * kMix;
  for (const std::uint64_t l : lane) sum = (sum ^ l) * kMix;
  return sum;
}

// The file's size and modification time are those it was opened with (or found with, its
// stretch whole, SeeOpenFileChange).
bool AsOpened(const FileSource& src) {
  struct stat st;
  return ::fstat(src.fd, &st) == 0 && st.st_size == src.statSize && st.st_mtim.tv_sec == src.mtimeSec &&
         st.st_mtim.tv_nsec == src.mtimeNsec;
}

struct BlockCache {
  int blockBytes = 1 << 16;
  int maxBlocks = 128;
  std::uint64_t nextId = 1;
  struct Key {
    std::uint64_t id;
    std::int64_t index;
    bool operator==(const Key& o) const { return id == o.id && index == o.index; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<std::uint64_t>()(k.id * 1000003u ^ static_cast<std::uint64_t>(k.index)); }
  };
  std::list<std::pair<Key, Block>> lru;  // most recent first
  std::unordered_map<Key, std::list<std::pair<Key, Block>>::iterator, KeyHash> map;
  // Blocks pushed out that nobody holds any more, for the next reads: a pass over a large file
  // then reads into the same few buffers instead of fresh memory for every block.
  std::vector<std::shared_ptr<std::vector<char>>> spare;

  void DropSource(std::uint64_t id) {
    for (auto it = lru.begin(); it != lru.end();) {
      if (it->first.id == id) {
        map.erase(it->first);
        it = lru.erase(it);
      } else {
        ++it;
      }
    }
  }
  void Clear() {
    lru.clear();
    map.clear();
    spare.clear();
  }

  // Feeds the source's tally the bytes of the block at index that follow what it holds.
  void Tally(const FileSource& src, std::int64_t index, const std::vector<char>& data) {
    if (!src.tally) return;
    if (src.changed || src.readFailed) {
      src.tally.reset();
      return;
    }
    const TPos from = index * blockBytes, at = src.tally->Size();
    const TPos end = std::min<TPos>(from + blockBytes, src.size);
    if (at >= from && at < end) src.tally->Add(data.data() + (at - from), static_cast<size_t>(end - at));
  }

  // The source was just seen changed: the blocks of it in the cache, all read before the change,
  // are kept by the source from now on, out of the cache's reach.
  void KeepUnchanged(const FileSource& src) {
    for (const auto& [key, block] : lru)
      if (key.id == src.id && !src.held.count(key.index) && src.heldBytes < kHeldBlocks * blockBytes) {
        src.held.emplace(key.index, block);
        src.heldBytes += blockBytes;
      }
  }
  void SeeChanged(const FileSource& src) {
    if (src.changed) return;
    src.changed = true;
    KeepUnchanged(src);
  }

  Block Get(const FileSource& src, std::int64_t index) {
    if (src.blockBytes != blockBytes) {
      // Counted in blocks of another size (a test changed it): what was counted is of no use.
      src.sums.clear();
      src.held.clear();
      src.lost.clear();
      src.heldBytes = 0;
      src.blockBytes = blockBytes;
    }
    if (const auto h = src.held.find(index); h != src.held.end()) return h->second;
    Key key{src.id, index};
    auto f = map.find(key);
    if (f != map.end()) {
      lru.splice(lru.begin(), lru, f->second);
      Tally(src, index, *f->second->second);
      return f->second->second;
    }
    // The file must still be the one opened: a file rewritten in place is not read as if it
    // were the text shown.
    const bool before = AsOpened(src);
    if (!before) SeeChanged(src);
    std::shared_ptr<std::vector<char>> data;
    if (!spare.empty()) {
      data = std::move(spare.back());
      spare.pop_back();
    } else {
      data = std::make_shared<std::vector<char>>(static_cast<size_t>(blockBytes));
    }
    const TPos from = index * blockBytes;
    const TPos want = std::min<TPos>(blockBytes, std::max<TPos>(0, src.size - from));
    TPos got = 0;
    while (got < want) {
      ssize_t r = ::pread(src.fd, data->data() + got, static_cast<size_t>(want - got), from + got);
      if (r < 0 && errno == EINTR) continue;
      // The file's end before the text's: another program cut the file short under the text,
      // whose bytes there are lost, not unreadable.
      if (r == 0 && !AsOpened(src)) break;
      if (r <= 0) {
        src.readFailed = true;
        break;
      }
      got += r;
    }
    // Past the file's end (or a failed read) the block reads as zeros.
    std::memset(data->data() + got, 0, static_cast<size_t>(blockBytes - got));
    // Read with the file as opened before and after: the text's own bytes. Read from a changed
    // file: the text's own only where its sum says so.
    const bool asOpened = before && !src.changed && AsOpened(src);
    if (!asOpened) SeeChanged(src);
    const std::uint64_t sum = BlockSum(data->data(), static_cast<size_t>(want));
    if (asOpened && got == want) {
      src.sums[index] = sum;
      if (src.size <= kHoldWholeBlocks * blockBytes) {
        src.held.emplace(index, data);
        src.heldBytes += blockBytes;
      }
    } else if (const auto known = src.sums.find(index); !asOpened && known != src.sums.end() && known->second == sum &&
                                                         got == want) {
      src.lost.erase(index);
      if (src.heldBytes < kHeldBlocks * blockBytes && src.held.emplace(index, data).second) src.heldBytes += blockBytes;
    } else if (!asOpened) {
      src.lossNew = src.lost.insert(index).second || src.lossNew;
    }
    Tally(src, index, *data);
    lru.emplace_front(key, data);
    map[key] = lru.begin();
    while (static_cast<int>(lru.size()) > maxBlocks) {
      map.erase(lru.back().first);
      if (lru.back().second.use_count() == 1 && spare.size() < 4)
        spare.push_back(std::const_pointer_cast<std::vector<char>>(std::move(lru.back().second)));
      lru.pop_back();
    }
    return data;
  }
};

// Never destroyed: chains held by static records close their files at exit after it.
BlockCache& Cache() {
  static BlockCache* cache = new BlockCache;
  return *cache;
}

FileSource::~FileSource() {
  Cache().DropSource(id);
  if (fd >= 0) ::close(fd);
}

// A file piece's handle: the tag, the number of its file and its offset there.
//
//   bit 62 | bits 46..61 file number | bits 0..45 file offset (64 TiB)
constexpr TPiece kFileTag = TPiece(1) << 62;
constexpr int kSlotShift = 46;
constexpr TPiece kOffsetMask = (TPiece(1) << kSlotShift) - 1;
constexpr int kMaxSlot = (1 << 16) - 1;
TPiece FileHandle(int slot, TPos fo) { return kFileTag + (TPiece(slot) << kSlotShift) + fo; }
int SlotOf(TPiece p) { return static_cast<int>((p - kFileTag) >> kSlotShift); }
TPos OffsetOf(TPiece p) { return (p - kFileTag) & kOffsetMask; }

// The source of an open file, its identity taken from st.
std::shared_ptr<FileSource> MakeSource(int fd, const struct stat& st, const std::string& name) {
  auto src = std::make_shared<FileSource>();
  src->fd = fd;
  src->name = name;
  src->id = Cache().nextId++;
  src->dev = src->nameDev = st.st_dev;
  src->ino = src->nameIno = st.st_ino;
  src->size = src->statSize = src->nameSize = st.st_size;
  src->mtimeSec = src->nameMtimeSec = st.st_mtim.tv_sec;
  src->mtimeNsec = src->nameMtimeNsec = st.st_mtim.tv_nsec;
  src->sumFrom = src->seenSize = st.st_size;
  src->seenMtimeSec = st.st_mtim.tv_sec;
  src->seenMtimeNsec = st.st_mtim.tv_nsec;
  return src;
}

bool IsFileHandle(TPiece p) { return p >= kFileTag; }

}  // namespace

void SetBlockCacheSize(int blockBytes, int blocks) {
  auto& c = Cache();
  c.Clear();
  c.blockBytes = std::max(16, blockBytes);
  c.maxBlocks = std::max(2, blocks);
}

std::int64_t BlockCacheBytes() { return static_cast<std::int64_t>(Cache().lru.size()) * Cache().blockBytes; }

// ---- TChainEdit ----


TChainEdit::TChainEdit() = default;
TChainEdit::~TChainEdit() = default;
TChainEdit::TChainEdit(TChainEdit&&) noexcept = default;
TChainEdit& TChainEdit::operator=(TChainEdit&&) noexcept = default;

// ---- The chain ----

namespace {

// The line starts a walk from a checkpoint keeps, at most.
constexpr size_t kMaxMarks = size_t(1) << 16;
// How far an edit's piece is walked to from a line start known before it, at most.
constexpr TPos kNearWalk = TPos(1) << 14;

}  // namespace

// The spans an edit took out and put in, and the line checkpoints of the text each of them
// made (relative to the start of the line the edit began in), so that undo and redo put the
// index back without walking the text again. That line's start stays where it is whichever of
// the two texts stands (the text before it is the same in both), so undo and redo begin there
// instead of walking to it.
struct TChainEdit::Parts {
  std::vector<Span> removed;
  std::vector<Span> inserted;
  std::vector<Checkpoint> removedCks;
  std::vector<Checkpoint> insertedCks;
  Checkpoint lineStart{0, 0, 0};  // line 0: the index had not reached the edit
  // The edit lay inside one line, away from its line end, and neither took out nor put in a line
  // end: its undo and redo are such edits too.
  bool inLine = false;
};

struct TPieceChain::Impl {
  std::shared_ptr<FileSource> src;                   // the open file (file number 0)
  std::vector<std::shared_ptr<FileSource>> taken;    // file numbers 1 and on
  int minLine = 0, maxLine = 70;
  bool crEnds = false;  // lone CRs end lines
  TPos startOffset = 0;
  TSpanList spans;
  // Bytes of the pieces cut and walked and checkpoints moved (with the span list's steps, the
  // work WorkDone reports).
  mutable std::int64_t work = 0;

  const FileSource& Src(int slot) const { return slot == 0 ? *src : *taken[static_cast<size_t>(slot) - 1]; }
  const FileSource& SrcOf(const Span& s) const { return Src(s.slot); }

  // The piece starts last found by walking back (file offsets [winFrom, winTo) of file winSrc).
  // They stay true while the spans change: a file's offsets do not move, and a file span only
  // ever loses parts or comes back whole, always cut where the loader's rule cuts it.
  mutable std::vector<TPos> win;
  mutable TPos winTo = -1;
  mutable std::uint64_t winSrc = 0;
  mutable Block lastBlock;
  mutable std::uint64_t lastBlockSrc = 0;
  mutable std::int64_t lastBlockIndex = -1;

  // ---- Reading the file ----

  // n bytes of the file f from fo; a pointer into the cache or into buf.
  const char* Peek(const FileSource& f, TPos fo, int n, char* buf) const {
    auto& c = Cache();
    const std::int64_t bi = fo / c.blockBytes;
    const TPos off = fo - bi * c.blockBytes;
    if (bi != lastBlockIndex || f.id != lastBlockSrc || !lastBlock) {
      lastBlock = c.Get(f, bi);
      lastBlockIndex = bi;
      lastBlockSrc = f.id;
    }
    if (off + n <= c.blockBytes) return lastBlock->data() + off;
    CopyFile(f, fo, n, buf);
    return buf;
  }
  void CopyFile(const FileSource& f, TPos fo, TPos n, char* out) const {
    auto& c = Cache();
    while (n > 0) {
      const std::int64_t bi = fo / c.blockBytes;
      const TPos off = fo - bi * c.blockBytes;
      const TPos take = std::min<TPos>(n, c.blockBytes - off);
      // Reads in order mostly stay in the block read last.
      if (bi != lastBlockIndex || f.id != lastBlockSrc || !lastBlock) {
        lastBlock = c.Get(f, bi);
        lastBlockIndex = bi;
        lastBlockSrc = f.id;
      }
      std::memcpy(out, lastBlock->data() + off, static_cast<size_t>(take));
      out += take;
      fo += take;
      n -= take;
    }
  }
  // The piece of the file f that starts at fo (with skipBlank, also whether it is a blank line).
  TCut CutAt(const FileSource& f, TPos fo, bool skipBlank = false) const {
    char buf[1 << 12];
    const int want = static_cast<int>(std::min<TPos>(maxLine + 2, f.size - fo));
    if (want <= 0) return {};
    TCut c;
    if (want > static_cast<int>(sizeof buf)) {
      std::vector<char> big(static_cast<size_t>(want));
      CopyFile(f, fo, want, big.data());
      c = CutPiece(big.data(), want, minLine, maxLine, skipBlank, crEnds);
    } else {
      c = CutPiece(Peek(f, fo, want, buf), want, minLine, maxLine, skipBlank, crEnds);
    }
    work += c.Length;
    return c;
  }

  // Forgets the places kept between calls (the block read last, the walk back, a span's last
  // piece), when the spans change their files.
  void ForgetPlaces() {
    lastBlock.reset();
    lastBlockIndex = -1;
    lastBlockSrc = 0;
    lastOfTo = -1;
    lastOfSlot = -1;
    win.clear();
    winTo = -1;
    winSrc = 0;
    seqRefValid = false;
  }

  // The open file's part of SeeFileChange (the file seen changed).
  bool SeeOpenFileChange(TFileChange& change, const std::function<bool(TPos, TPos)>& goOn);

  // ---- Spans ----

  TPos Size() const { return spans.Size(); }

  // The span holding offset at (the last one for at == Size()), and its offset.
  SpanNode* SpanAt(TPos at, TPos& start) const { return spans.At(at, start); }
  SpanNode* SpanOf(TPiece p) const {
    if (p < 0) return nullptr;
    if (IsFileHandle(p)) return spans.OfFile(SlotOf(p), OffsetOf(p));
    return spans.OfMem(reinterpret_cast<const MemText*>(p));
  }
  TPiece FirstOf(const SpanNode* n) const {
    const Span& s = n->s;
    return s.IsFile() ? FileHandle(s.slot, s.fileOff) : reinterpret_cast<TPiece>(s.mem.get());
  }
  TPiece LastOf(const SpanNode* n) const {
    const Span& s = n->s;
    if (!s.IsFile()) return reinterpret_cast<TPiece>(s.mem.get());
    // The file's spans end on fixed piece starts: the last piece of a span is found once. It
    // stays the last piece of every span of the file that ends there and starts before it (a
    // span cut at an edit keeps the piece starts of the whole it was cut from), so that the
    // last span losing its front at each edit of a run does not walk its pieces again.
    if (lastOfTo != s.fileOff + s.len || lastOfSlot != s.slot || lastOfPiece < s.fileOff) {
      lastOfTo = s.fileOff + s.len;
      lastOfSlot = s.slot;
      lastOfPiece = BoundaryBefore(SrcOf(s), s.fileOff, s.fileOff + s.len);
    }
    return FileHandle(s.slot, lastOfPiece);
  }
  mutable TPos lastOfTo = -1, lastOfPiece = -1;
  mutable int lastOfSlot = -1;

  // ---- Walking back ----
  //
  // The loader's rule runs forwards only, so the piece before a file offset is found from a
  // known piece start behind it: the span's start, an anchor the pass left, or a point where
  // every possible cut converges.
  //
  //   candidates c0 .. g (Max + 2 starts, one of them is a true piece start)
  //   c0 -> |--|---|--|----|--|...        the run from c0
  //   c1 ->   |-|---^                      merges into it at ^
  //   c2 ->    |--|-----^                  ... every run merged: the latest merge point is a
  //                                        true piece start, whatever the start before it.

  void ScanFrom(const FileSource& f, TPos from, TPos to, std::vector<TPos>& out) const {
    out.clear();
    for (TPos p = from; p < to;) {
      out.push_back(p);
      TCut c = CutAt(f, p);
      if (c.Length <= 0) break;
      p += c.Length;
    }
  }
  TPos Converge(const FileSource& f, TPos g, TPos limit, TPos floor) const {
    const TPos c0 = g - (maxLine + 1);
    if (c0 <= floor) return NoPos;
    std::vector<TPos> s0;
    ScanFrom(f, c0, limit, s0);
    TPos merged = c0;
    for (TPos c = c0 + 1; c <= g; ++c) {
      TPos p = c;
      while (p < limit && !std::binary_search(s0.begin(), s0.end(), p)) {
        TCut cut = CutAt(f, p);
        if (cut.Length <= 0) return NoPos;
        p += cut.Length;
      }
      if (p >= limit) return NoPos;
      merged = std::max(merged, p);
    }
    return merged;
  }
  // The last piece start of file f before fo, not before the span start spanFrom.
  TPos BoundaryBefore(const FileSource& f, TPos spanFrom, TPos fo) const {
    if (winSrc == f.id && winTo >= fo && !win.empty() && win.front() < fo && win.front() >= spanFrom) {
      auto it = std::lower_bound(win.begin(), win.end(), fo);
      return *(it - 1);
    }
    TPos a = spanFrom;
    auto it = std::upper_bound(f.anchors.begin(), f.anchors.end(), fo - 1);
    if (it != f.anchors.begin()) a = std::max(a, *(it - 1));
    TPos from = a;
    if (fo - a > (1 << 16)) {
      for (TPos dist = 4096; dist <= (1 << 18) && fo - dist > a; dist *= 4) {
        TPos b = Converge(f, fo - dist, fo, a);
        if (b != NoPos) {
          from = b;
          break;
        }
      }
    }
    ScanFrom(f, from, fo, win);
    winTo = fo;
    winSrc = f.id;
    return win.back();
  }

  // ---- Pieces ----

  struct PieceRef {
    SpanNode* span = nullptr;
    TPos start = 0;   // offset in the chain
    TPos fo = 0;      // file offset (file spans)
    int len = 0;
    bool cont = false;
    bool rawCont = false;  // the piece's own Continues, before the last piece is made to end
  };
  // The first piece of the line seqNext names, when seqRefValid (no edit since: an edit frees
  // the spans it takes out).
  mutable PieceRef seqRef;
  mutable bool seqRefValid = false;
  // The piece of span n (which starts at offset spanStart) that starts at file offset fo; a
  // memory span's one piece.
  void RefIn(SpanNode* n, TPos spanStart, TPos fo, PieceRef& r) const {
    r.span = n;
    r.fo = n->s.IsFile() ? fo : n->s.fileOff;
    r.start = spanStart + (n->s.IsFile() ? fo - n->s.fileOff : 0);
    Cut(r);
  }
  bool Resolve(TPiece p, PieceRef& r) const {
    SpanNode* n = SpanOf(p);
    if (!n) return false;
    RefIn(n, spans.StartOf(n), IsFileHandle(p) ? OffsetOf(p) : 0, r);
    return true;
  }
  TPiece HandleOf(const PieceRef& r) const {
    const Span& s = r.span->s;
    return s.IsFile() ? FileHandle(s.slot, r.fo) : reinterpret_cast<TPiece>(s.mem.get());
  }
  // The piece that follows r; false at the end.
  bool Advance(PieceRef& r) const {
    const Span& s = r.span->s;
    TPos next = r.start + r.len;
    if (s.IsFile() && r.fo + r.len < s.fileOff + s.len) {
      r.fo += r.len;
      r.start = next;
    } else {
      SpanNode* n = spans.Next(r.span);
      if (!n) return false;
      r.span = n;
      r.start = next;
      r.fo = n->s.fileOff;
    }
    Cut(r);
    return true;
  }
  // The length and continuation of the piece r names by its span, start and file offset.
  void Cut(PieceRef& r) const {
    const Span& t = r.span->s;
    if (t.IsFile()) {
      TCut c = CutAt(SrcOf(t), r.fo);
      r.len = static_cast<int>(std::min<TPos>(c.Length, t.fileOff + t.len - r.fo));
      r.cont = c.Continues;
    } else {
      r.len = static_cast<int>(t.mem->text.size());
      r.cont = t.mem->cont;
      work += r.len;
    }
    r.rawCont = r.cont;
    if (r.span == spans.Last() && r.start + r.len >= Size()) r.cont = false;
  }
  // The piece holding offset at; a line start or any piece start gives its own piece.
  PieceRef RefAt(TPos at) const {
    PieceRef r;
    at = std::clamp<TPos>(at, 0, Size());
    TPos start = 0;
    SpanNode* n = SpanAt(at, start);
    const Span& s = n->s;
    if (s.IsFile()) {
      TPos fo = s.fileOff + std::min(at - start, s.len - 1);
      TPos b = fo == s.fileOff ? fo : BoundaryBefore(SrcOf(s), s.fileOff, fo + 1);
      RefIn(n, start, b, r);
    } else {
      RefIn(n, start, 0, r);
    }
    return r;
  }

  // The piece holding offset at, walked to from the nearest known line start when that lies
  // close before it (an edit of the line just read), else as RefAt finds it: a walk back from a
  // point inside a file span may have to cut pieces from an anchor of the pass far before it.
  PieceRef RefNear(TPos at) const {
    at = std::clamp<TPos>(at, 0, Size());
    if (at < passAt || passDone) {
      const Checkpoint c = NearestBefore(at);
      if (at - c.at <= kNearWalk) return RefOnFrom(RefAtStart(c.at), at);
    }
    return RefAt(at);
  }
  // The piece holding offset at (at or after the start of piece r): walked to from r when
  // close, else found by RefAt.
  PieceRef RefOnFrom(PieceRef r, TPos at) const {
    if (at - r.start > kNearWalk) return RefAt(at);
    while (r.start + r.len <= at && Advance(r)) {
    }
    return r;
  }

  // The piece that starts at offset at, which is known to be a piece start (a line start).
  PieceRef RefAtStart(TPos at) const {
    PieceRef r;
    TPos start = 0;
    SpanNode* n = SpanAt(at, start);
    RefIn(n, start, n->s.IsFile() ? n->s.fileOff + (at - start) : 0, r);
    return r;
  }

  std::string Read(TPos at, TPos len) const {
    std::string out;
    at = std::clamp<TPos>(at, 0, Size());
    len = std::clamp<TPos>(len, 0, Size() - at);
    out.resize(static_cast<size_t>(len));
    TPos done = 0, start = 0;
    for (SpanNode* n = SpanAt(at, start); done < len && n; start += n->s.len, n = spans.Next(n)) {
      const Span& s = n->s;
      const TPos off = at + done - start;
      const TPos take = std::min(len - done, s.len - off);
      if (take > 0) {
        if (s.IsFile())
          CopyFile(SrcOf(s), s.fileOff + off, take, out.data() + done);
        else
          std::memcpy(out.data() + done, s.mem->text.data() + off, static_cast<size_t>(take));
        done += take;
      }
    }
    return out;
  }

  // ---- Lines ----

  // One line found by a walk: where it starts, its length, its line end and its pieces.
  struct LineWalk {
    TPos start = 0;
    TPos length = 0;
    PieceRef first;
    PieceRef last;
    bool more = false;  // a line follows
  };
  // Walks the line that starts with piece r; r ends on the first piece of the next line.
  // With text, the line's bytes are appended to it.
  bool WalkLine(PieceRef& r, LineWalk& w, std::vector<std::pair<TPos, TPos>>* ranges, std::string* text = nullptr) const {
    w.start = r.start;
    w.first = r;
    TPos col = 0;
    for (;;) {
      if (ranges) ranges->push_back(r.len > 0 ? std::make_pair(col + 1, col + r.len) : std::make_pair<TPos, TPos>(0, 0));
      if (text) AppendPiece(r, *text);
      col += r.len;
      w.last = r;
      if (!r.cont) break;
      if (!Advance(r)) break;
    }
    w.length = col;
    w.more = Advance(r);
    return true;
  }
  // WalkLine over a line that lies in a file span away from its end, the next line's first piece
  // too (there every piece is cut from Max + 2 bytes inside the span): the pieces are cut
  // straight from the file's blocks and the bytes copied at once. False, with r, w and text
  // untouched, where the line does not lie so.
  bool WalkLineInFile(PieceRef& r, LineWalk& w, std::string* text) const {
    const Span& sp = r.span->s;
    const int reach = maxLine + 2;
    char buf[1 << 12];
    if (!sp.IsFile() || reach > static_cast<int>(sizeof buf)) return false;
    const TPos last = sp.fileOff + sp.len - reach;
    if (r.fo >= last) return false;
    const FileSource& f = SrcOf(sp);
    TPos fo = r.fo;
    int len = r.len;
    bool cont = r.cont;
    while (cont) {
      fo += len;
      if (fo >= last) return false;
      const TCut c = CutPiece(Peek(f, fo, reach, buf), reach, minLine, maxLine, false, crEnds);
      len = c.Length;
      cont = c.Continues;
    }
    const TPos end = fo + len;
    if (end >= last) return false;
    const TCut next = CutPiece(Peek(f, end, reach, buf), reach, minLine, maxLine, false, crEnds);
    w.start = r.start;
    w.first = r;
    w.length = end - r.fo;
    w.last = PieceRef{r.span, r.start + (fo - r.fo), fo, len, false, false};
    w.more = true;
    if (text) {
      const size_t at = text->size();
      text->resize(at + static_cast<size_t>(w.length));
      CopyFile(f, r.fo, w.length, text->data() + at);
    }
    work += w.length + next.Length;
    r = PieceRef{r.span, r.start + w.length, end, next.Length, next.Continues, next.Continues};
    return true;
  }
  void AppendPiece(const PieceRef& r, std::string& out) const {
    const Span& s = r.span->s;
    if (!s.IsFile()) {
      out.append(s.mem->text);
      return;
    }
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(r.len));
    CopyFile(SrcOf(s), r.fo, r.len, out.data() + at);
  }
  std::string LineEndOf(const LineWalk& w) const {
    if (w.length == 0) return {};
    // The last two bytes, from the line's last piece when it holds them.
    char t[2];
    const int n = static_cast<int>(std::min<TPos>(2, w.length));
    const PieceRef& r = w.last;
    if (r.len >= n) {
      const Span& s = r.span->s;
      const char* p = s.IsFile() ? Peek(SrcOf(s), r.fo + r.len - n, n, t) : s.mem->text.data() + (r.len - n);
      std::memmove(t, p, static_cast<size_t>(n));
    } else {
      const std::string tail = Read(w.start + w.length - n, n);
      std::memcpy(t, tail.data(), static_cast<size_t>(n));
    }
    return LineEndOfBytes(t, n);
  }
  // The line end that the last n (1 or 2) bytes of a line make.
  static std::string LineEndOfBytes(const char* t, int n) {
    if (n == 2 && t[0] == '\r' && t[1] == '\n') return "\r\n";
    if (t[n - 1] == '\r') return "\r";
    if (t[n - 1] == '\n') return "\n";
    return {};
  }

  // ---- The index ----

  TPos ckBytes = 1 << 16;
  TChainCheckpoints cks;
  TPos passAt = 0;            // start of the line the pass is at: lines before it are counted
  std::int64_t passLine = 1;  // its number
  std::int64_t passRow = 1;   // its first row
  bool passDone = false;
  TPos walkAt = 0;            // the next piece the pass takes, in the line at passAt

  // Line starts known besides the checkpoints, so that a line near the one read or changed last
  // is found without a walk from the checkpoint before it:
  //   marks      the line starts, one after the other, that the last walk from a checkpoint went
  //              past (lines read backwards, each the line before the last, are found there)
  //   lastFound  the line found last (a change is mostly in the line just read)
  //   seqNext    the line after it (reading lines in order walks each once)
  // An edit keeps those before the line it began in, moves those after the first line start
  // behind it with the text, and drops the rest.
  mutable std::vector<Checkpoint> marks;
  mutable Checkpoint lastFound{0, 0, 0};
  mutable Checkpoint seqNext{0, 0, 0};

  void ResetIndex() {
    cks.Reset({0, 1, 1});
    passAt = 0;
    passLine = 1;
    passRow = 1;
    passDone = false;
    walkAt = 0;
    marks.clear();
    lastFound = seqNext = {0, 0, 0};
    seqRefValid = false;
    if (src) {
      src->lastAnchorAt = startOffset;
      src->anchors.clear();
    }
    win.clear();
    winTo = -1;
  }
  // The pass: from walkAt (a piece start of the line that starts at passAt) for about budget
  // bytes, a piece at a time, so that one huge line does not hold it up.
  bool Step(TPos budget) {
    if (passDone) return true;
    if (FinishAtEnd()) return true;
    if (walkAt < passAt) walkAt = passAt;
    PieceRef r = RefAtStart(walkAt);
    const TPos stopAt = walkAt + std::max<TPos>(budget, 1);
    for (;;) {
      if (StepInFile(r, stopAt)) return false;
      // Anchors: piece starts of the file every so often, for the walk back.
      if (const Span& sp = r.span->s; sp.IsFile()) {
        const FileSource& f = SrcOf(sp);
        if (r.fo - f.lastAnchorAt >= ckBytes) {
          f.anchors.push_back(r.fo);
          f.lastAnchorAt = r.fo;
        }
      }
      const TPos end = r.start + r.len;
      const bool lineEnds = !r.cont;
      const bool more = Advance(r);
      if (lineEnds || !more) {
        LineWalk w;
        w.start = passAt;
        w.length = end - passAt;
        passRow += RowsOfLine(w.length, LineEndOf(w), maxLine);
        if (!more) {
          passAt = walkAt = end;
          passDone = true;
          return true;
        }
        ++passLine;
        passAt = end;
        if (passAt - cks.Back().at >= ckBytes) cks.PushBack({passAt, passLine, passRow});
      }
      walkAt = r.start;
      if (walkAt >= stopAt) return false;
    }
  }
  // The pass through a file span, away from its end, where every piece is cut from Max + 2
  // bytes of the file that lie inside the span: straight from the file's blocks, without the
  // piece bookkeeping. Leaves r on the piece it stopped at; true when the budget ran out.
  bool StepInFile(PieceRef& r, TPos stopAt) {
    const Span& sp = r.span->s;
    const int reach = maxLine + 2;
    char buf[1 << 12];
    if (!sp.IsFile() || reach > static_cast<int>(sizeof buf)) return false;
    const FileSource& f = SrcOf(sp);
    const TPos last = sp.fileOff + sp.len - reach;  // a piece from before it ends inside the span
    if (r.fo >= last) return false;
    TPos fo = r.fo, at = r.start;
    while (fo < last) {
      if (fo - f.lastAnchorAt >= ckBytes) {
        f.anchors.push_back(fo);
        f.lastAnchorAt = fo;
      }
      const char* b = Peek(f, fo, reach, buf);
      const TCut c = CutPiece(b, reach, minLine, maxLine, false, crEnds);
      work += c.Length;
      fo += c.Length;
      at += c.Length;
      if (!c.Continues) {
        const TPos length = at - passAt;
        const std::string end = c.Length >= 2 || length < 2 ? LineEndOfBytes(b + c.Length - std::min<TPos>(length, 2),
                                                                               static_cast<int>(std::min<TPos>(length, 2)))
                                                             : LineEndOfBytes(Read(at - 2, 2).data(), 2);
        passRow += RowsOfLine(length, end, maxLine);
        ++passLine;
        passAt = at;
        if (passAt - cks.Back().at >= ckBytes) cks.PushBack({passAt, passLine, passRow});
      }
      walkAt = at;
      if (walkAt >= stopAt) return true;
    }
    r.fo = fo;
    r.start = at;
    Cut(r);
    return false;
  }
  // When the pass stands at the end of a text that is not empty (an edit took the text from the
  // start of the line it stood on to the end), it is done: the line before was the last, and no
  // line starts there, so no checkpoint or mark may stay there either. True when it was so.
  bool FinishAtEnd() {
    if (passAt < Size() || Size() == 0) return false;
    cks.Replace(passAt - 1, -1, {}, {0, 0, 0});
    while (!marks.empty() && marks.back().at >= passAt) marks.pop_back();
    --passLine;
    passDone = true;
    return true;
  }
  std::int64_t LineCount() const { return passDone ? passLine : passLine - 1; }
  std::int64_t RowCount() const { return passRow - 1; }

  // The last checkpoint at or before offset at.
  Checkpoint CheckpointBefore(TPos at) const { return cks.AtOrBefore(at); }
  Checkpoint CheckpointOfLine(std::int64_t line) const { return cks.OfLine(line); }
  // The nearest known line start at or before offset at: a checkpoint, a mark, the line found
  // last or the one after it, or `also` (a line start known to the caller, or null).
  Checkpoint NearestBefore(TPos at, const Checkpoint* also = nullptr) const {
    Checkpoint best = CheckpointBefore(at);
    auto consider = [&](const Checkpoint& c) {
      if (c.line > 0 && c.line <= LineCount() && c.at <= at && c.at > best.at) best = c;
    };
    consider(lastFound);
    consider(seqNext);
    auto it = std::upper_bound(marks.begin(), marks.end(), at, [](TPos v, const Checkpoint& c) { return v < c.at; });
    if (it != marks.begin()) consider(*(it - 1));
    if (also) consider(*also);
    return best;
  }
  // Where a walk to line n begins: line n itself or the last mark before it when the marks
  // hold the stretch of its checkpoint (or a later one), else that checkpoint, from which the
  // marks then begin again. record: the walk adds the lines it passes to the marks.
  Checkpoint StartOfWalkTo(std::int64_t n, bool& record) const {
    const Checkpoint ck = CheckpointOfLine(n);
    record = false;
    if (!marks.empty() && marks.front().line <= n && marks.front().at >= ck.at) {
      if (n <= marks.back().line) return marks[static_cast<size_t>(n - marks.front().line)];
      if (marks.size() < kMaxMarks) {
        record = true;
        return marks.back();
      }
    }
    marks.assign(1, ck);
    record = true;
    return ck;
  }
  // Known line starts after an edit of the lines from l0 on: those before l0, and l0 itself,
  // stay; with sFound, those from the old first line start after the edit, sOld, on move by the
  // change of size, lines and rows; the rest go. A start known at l0's offset under another
  // number goes too: it was the line after the last of a text that ended there (the empty text,
  // or a text cut at a line start), and the edit's first line begins there now.
  void MoveKnown(const Checkpoint& l0, bool sFound, TPos sOld, TPos delta, std::int64_t dLine, std::int64_t dRow) {
    const auto isL0 = [&](const Checkpoint& c) { return c.at == l0.at && c.line == l0.line && c.row == l0.row; };
    auto move = [&](Checkpoint& c) {
      if (c.line <= 0 || c.at < l0.at || isL0(c)) return;
      if (sFound && c.at >= sOld) {
        c.at += delta;
        c.line += dLine;
        c.row += dRow;
      } else {
        c = {0, 0, 0};
      }
    };
    move(lastFound);
    move(seqNext);
    auto it = std::upper_bound(marks.begin(), marks.end(), l0.at, [](TPos v, const Checkpoint& c) { return v < c.at; });
    marks.erase(it, marks.end());
    if (!marks.empty() && marks.back().at == l0.at && !isL0(marks.back())) marks.pop_back();
  }
  // Walks lines from checkpoint c until pred(lineNumber, firstRow, walk) says stop; false when
  // the text ended first.
  template <class Pred>
  bool WalkFrom(const Checkpoint& c, Pred pred, std::vector<std::pair<TPos, TPos>>* ranges = nullptr) const {
    PieceRef r = RefAtStart(c.at);
    std::int64_t line = c.line, row = c.row;
    LineWalk w;
    for (;;) {
      if (ranges) ranges->clear();
      WalkLine(r, w, ranges);
      if (pred(line, row, w)) return true;
      if (!w.more) return false;
      row += RowsOfLine(w.length, LineEndOf(w), maxLine);
      ++line;
    }
  }
  bool FillLine(std::int64_t line, std::int64_t row, const LineWalk& w, std::vector<std::pair<TPos, TPos>>&& ranges,
                TLineInfo& info) const {
    info.Line = line;
    info.Start = w.start;
    info.FirstPiece = HandleOf(w.first);
    info.Length = w.length;
    info.FirstRow = row;
    info.LineEnd = LineEndOf(w);
    info.PieceRanges = std::move(ranges);
    if (line > 0) {
      // The line after it is known as well: a line found again, or the next one, costs no walk.
      lastFound = {w.start, line, row};
      seqNext = {w.start + w.length, line + 1, row + RowsOfLine(w.length, info.LineEnd, maxLine)};
      seqRefValid = false;
    }
    return true;
  }
  // The line found last, when the line after it is known too: its start and the next one's
  // (after the last line of a counted text, the text's end). False when they are not known.
  bool KnownLine(Checkpoint& start, Checkpoint& next) const {
    if (lastFound.line <= 0 || seqNext.line != lastFound.line + 1 || seqNext.at <= lastFound.at) return false;
    if (lastFound.line > LineCount()) return false;
    const bool afterLast = passDone && seqNext.line == LineCount() + 1 && seqNext.at == Size();
    if (!afterLast && seqNext.line > LineCount()) return false;
    start = lastFound;
    next = seqNext;
    return true;
  }
  // The line that starts at c, the next one at next, into info (its bytes into text, when
  // given): its first piece is named by the span it starts in, its bytes read as they lie.
  void MarkedLine(const Checkpoint& c, const Checkpoint& next, TLineInfo& info, std::string* text) const {
    TPos spanStart = 0;
    const SpanNode* n = SpanAt(c.at, spanStart);
    const TPos length = next.at - c.at;
    info.Line = c.line;
    info.Start = c.at;
    info.FirstPiece = n->s.IsFile() ? FileHandle(n->s.slot, n->s.fileOff + (c.at - spanStart))
                                    : reinterpret_cast<TPiece>(n->s.mem.get());
    info.Length = length;
    info.FirstRow = c.row;
    info.PieceRanges.clear();
    const int endBytes = static_cast<int>(std::min<TPos>(2, length));
    if (text) {
      *text = Read(c.at, length);
      info.LineEnd = LineEndOfBytes(text->data() + (length - endBytes), endBytes);
    } else {
      info.LineEnd = LineEndOfBytes(Read(next.at - endBytes, endBytes).data(), endBytes);
    }
    lastFound = c;
    seqNext = next;
    seqRefValid = false;
  }
  // Line n into info (its piece ranges into ranges, its bytes into text, when given).
  bool FindLine(std::int64_t n, TLineInfo& info, std::vector<std::pair<TPos, TPos>>* ranges, std::string* text) const {
    if (n < 1 || n > LineCount()) return false;
    // Lines read in order go on from the piece where the line before ended; others from the
    // nearest line start known before them.
    bool record = false;
    const bool inOrder = seqNext.line == n;
    Checkpoint known, knownNext;
    if (!ranges && lastFound.line == n && KnownLine(known, knownNext)) {
      // The line found last again (a long line is not walked again for each question about it).
      MarkedLine(known, knownNext, info, text);
      return true;
    }
    if (!inOrder && !ranges && !marks.empty() && marks.front().line <= n && n < marks.back().line) {
      // Its start and the next line's are marked: the line is read without cutting it again.
      const size_t k = static_cast<size_t>(n - marks.front().line);
      MarkedLine(marks[k], marks[k + 1], info, text);
      return true;
    }
    const Checkpoint from = inOrder ? seqNext : StartOfWalkTo(n, record);
    PieceRef r = inOrder && seqRefValid ? seqRef : RefAtStart(from.at);
    std::int64_t line = from.line, row = from.row;
    LineWalk w;
    for (;;) {
      if (record && line > marks.back().line) marks.push_back({r.start, line, row});
      // Only line n itself is copied and measured piece by piece.
      const bool target = line >= n;
      std::vector<std::pair<TPos, TPos>>* lineRanges = target ? ranges : nullptr;
      std::string* lineText = target ? text : nullptr;
      if (lineRanges) lineRanges->clear();
      if (lineText) lineText->clear();
      if (lineRanges || !WalkLineInFile(r, w, lineText)) WalkLine(r, w, lineRanges, lineText);
      if (target) break;
      if (!w.more) return false;
      row += RowsOfLine(w.length, LineEndOf(w), maxLine);
      ++line;
    }
    FillLine(line, row, w, {}, info);
    seqNext = {w.start + w.length, line + 1, row + RowsOfLine(w.length, info.LineEnd, maxLine)};
    seqRef = r;
    seqRefValid = w.more;
    return true;
  }

  // ---- Edits ----

  // Puts spans `in` in place of the pieces covering [s, e) (piece-aligned); the spans taken
  // out go to `out`.
  //
  //   before:  [ file 0..500 )[ mem ][ file 620..900 )
  //   s, e:          ^---------------------^
  //   after:   [ file 0..120 )[ in ... ][ file 700..900 )
  //   out:     [ file 120..500 )[ mem ][ file 620..700 )
  void Splice(TPos s, TPos e, std::vector<Span> in, std::vector<Span>& out) {
    spans.Replace(s, e, std::move(in), out);
    // The pieces kept between calls may lie in spans taken out.
    seqRefValid = false;
  }

  // Whether a piece that ends with the byte c ends its line whatever follows it.
  bool EndsLine(char c) const { return c == '\n' || (crEnds && c == '\r'); }
  // Pieces cut from text by the loader's rule; the last keeps lastCont unless it ends a line.
  // With skipBlank, lines of blanks only that end with CR LF are left out, however many pieces
  // they take.
  std::vector<Span> CutMemory(std::string_view text, bool lastCont, bool skipBlank = false) const {
    std::vector<Span> out, line;  // line: the pieces of a line not yet known to stay
    bool lineBlank = true;
    size_t at = 0;
    work += static_cast<std::int64_t>(text.size());
    while (at < text.size()) {
      const int n = static_cast<int>(std::min<size_t>(maxLine + 2, text.size() - at));
      TCut c = CutPiece(text.data() + at, n, minLine, maxLine, skipBlank, crEnds);
      if (c.Length <= 0) break;
      auto m = std::make_shared<MemText>();
      m->text.assign(text.substr(at, static_cast<size_t>(c.Length)));
      m->cont = c.Continues;
      at += static_cast<size_t>(c.Length);
      if (!skipBlank) {
        out.push_back({0, c.Length, std::move(m)});
        continue;
      }
      if (c.Continues) {
        lineBlank = lineBlank && m->text.find_first_not_of(' ') == std::string::npos;
        line.push_back({0, c.Length, std::move(m)});
        continue;
      }
      if (!(lineBlank && c.Skip)) {
        line.push_back({0, c.Length, std::move(m)});
        out.insert(out.end(), line.begin(), line.end());
      }
      line.clear();
      lineBlank = true;
    }
    out.insert(out.end(), line.begin(), line.end());
    if (!out.empty()) {
      auto& last = const_cast<MemText&>(*out.back().mem);
      last.cont = EndsLine(last.text.back()) ? false : lastCont;
    }
    return out;
  }

  // The index around an edit of the pieces [s, e) that changes the size by delta: before the
  // change, the line start L0 at or before s and the first line start S after e with their
  // numbers; after it, a walk from L0 to S + delta gives the new numbers, and the checkpoints
  // after S move by the difference.
  struct IndexPlan {
    bool walk = false;     // the indexed part reaches past the edit
    Checkpoint l0{0, 1, 1};
    Checkpoint s{0, 0, 0};
    bool sFound = false;   // a line start follows the edit within the indexed part
    // The edit lies inside the line L0 .. S (S the text's end after its last line), away from
    // its line end, and takes out and puts in no line end: the line only grows or shrinks.
    bool inLine = false;
    std::string lineEnd;   // ... that line's end, which the edit leaves as it is
  };
  // The plan of an edit of the pieces [s, e) inside the line found last, whose end is known: no
  // walk over the line (a key typed into a long line costs what it costs in a short one). in: the
  // spans put in, when they must be looked at for line ends (an undo or redo of such an edit puts
  // in none). False when the edit is not such an edit, or the line is not known.
  bool PlanInLine(TPos s, TPos e, const std::vector<Span>* in, IndexPlan& plan) const {
    Checkpoint start, next;
    if (!KnownLine(start, next) || s < start.at || e + 2 > next.at || (!passDone && next.at > passAt)) return false;
    const auto endsLine = [this](const char* b, size_t n) {
      return std::memchr(b, '\n', n) != nullptr || (crEnds && std::memchr(b, '\r', n) != nullptr);
    };
    if (in) {
      constexpr TPos kLooked = TPos(1) << 16;  // a larger edit is rare: it takes the walk
      if (e - s > kLooked) return false;
      for (const Span& x : *in)
        if (x.IsFile() || endsLine(x.mem->text.data(), x.mem->text.size())) return false;
      const std::string removed = Read(s, e - s);
      if (endsLine(removed.data(), removed.size())) return false;
    }
    plan.walk = true;
    plan.inLine = true;
    plan.l0 = start;
    plan.s = next;
    plan.sFound = next.line <= LineCount();
    const std::string tail = Read(next.at - 2, 2);
    plan.lineEnd = LineEndOfBytes(tail.data(), 2);
    return true;
  }
  // known: a line start at or before s known to the caller (an undo record's), or null.
  IndexPlan PlanIndex(TPos s, TPos e, const Checkpoint* known = nullptr) const {
    IndexPlan plan;
    if (s >= passAt && !passDone) return plan;  // Reindex then takes the pass back to passAt
    plan.walk = true;
    // L0 from the nearest line start known before s, S from L0 or a known line start after
    // it: each walk is bounded by the distance to what is known and the lengths of the lines
    // it crosses.
    const Checkpoint from = NearestBefore(s, known);
    WalkFrom(from, [&](std::int64_t line, std::int64_t row, const LineWalk& w) {
      plan.l0 = {w.start, line, row};
      if (!w.more && w.start + w.length == s && !w.last.rawCont && w.length > 0)
        // s lies just past a last line that ends: a line starts there, as it did before the
        // text after it was taken away, so that undo and redo agree on where the change begins.
        plan.l0 = {s, line + 1, row + RowsOfLine(w.length, LineEndOf(w), maxLine)};
      return w.start + w.length > s || !w.more;
    });
    Checkpoint next = NearestBefore(std::max(e, plan.l0.at));
    if (plan.l0.at > next.at && plan.l0.line <= LineCount()) next = plan.l0;
    WalkFrom(next, [&](std::int64_t line, std::int64_t row, const LineWalk& w) {
      const TPos after = w.start + w.length;
      if (after > e && w.more) {
        if (after <= passAt || passDone) {
          plan.s = {after, line + 1, row + RowsOfLine(w.length, LineEndOf(w), maxLine)};
          plan.sFound = true;
        }
        return true;
      }
      return after > passAt && !passDone;
    });
    return plan;
  }
  // The checkpoints after L0 (before S when found), relative to L0.
  std::vector<Checkpoint> RegionCheckpoints(const Checkpoint& l0, TPos upTo) const {
    std::vector<Checkpoint> out = cks.Between(l0.at, upTo);
    for (Checkpoint& c : out) c = {c.at - l0.at, c.line - l0.line, c.row - l0.row};
    return out;
  }
  // hint: the checkpoints of the text being put back (an undo or redo), relative to L0; the
  // walk then starts from the last of them. oldOut and newOut receive the region's checkpoints
  // before and after.
  TChangedLines Reindex(const IndexPlan& plan, TPos delta, const std::vector<Checkpoint>* hint = nullptr,
                        std::vector<Checkpoint>* oldOut = nullptr, std::vector<Checkpoint>* newOut = nullptr) {
    TChangedLines changed;
    if (plan.inLine && (!hint || hint->empty())) return ReindexInLine(plan, delta, oldOut, newOut);
    if (!plan.walk) {
      // The edit lies at or after the pass, which takes up again where it stood (or ends there,
      // when the edit took the text from there to the end).
      walkAt = passAt;
      FinishAtEnd();
      return changed;
    }
    // Checkpoints up to L0 stay; those between L0 and S are made again (or put back from the
    // hint); those from S on move.
    const TPos sOld = plan.sFound ? plan.s.at : -1;
    const TPos sNew = plan.sFound ? sOld + delta : -1;
    if (oldOut) *oldOut = RegionCheckpoints(plan.l0, sOld);
    std::vector<Checkpoint> region;
    Checkpoint last = cks.AtOrBefore(plan.l0.at);
    if (hint)
      for (const auto& h : *hint) {
        Checkpoint c{plan.l0.at + h.at, plan.l0.line + h.line, plan.l0.row + h.row};
        if ((sNew < 0 || c.at < sNew) && c.at > last.at) region.push_back(last = c);
      }
    const Checkpoint from = region.empty() ? plan.l0 : region.back();
    changed.FirstLine = plan.l0.line;
    if (!plan.sFound) {
      // The edit reaches the last indexed line: the pass takes up again from L0 (or from the
      // last checkpoint put back).
      cks.Replace(plan.l0.at, -1, region, {0, 0, 0});
      MoveKnown(plan.l0, false, 0, 0, 0, 0);
      passAt = walkAt = from.at;
      passLine = from.line;
      passRow = from.row;
      // The pass takes up again as if it had just come to L0: a checkpoint there when one is due
      // (an undo of a cut at L0 puts back those after it, not the one the cut took at L0).
      if (passAt - cks.Back().at >= ckBytes) cks.PushBack(from);
      const bool wasDone = passDone;
      passDone = false;
      FinishAtEnd();
      if (wasDone) {
        while (!Step(TPos(1) << 40)) {
        }
        changed.NewLastLine = LineCount();
      }
      changed.OldLastLine = NoLine;
      if (newOut) *newOut = RegionCheckpoints(plan.l0, -1);
      return changed;
    }
    Checkpoint at = from;
    WalkFrom(from, [&](std::int64_t line, std::int64_t row, const LineWalk& w) {
      at = {w.start, line, row};
      if (w.start >= sNew) return true;
      if (w.start > from.at && w.start - last.at >= ckBytes) region.push_back(last = at);
      return false;
    });
    const std::int64_t dLine = at.line - plan.s.line, dRow = at.row - plan.s.row;
    cks.Replace(plan.l0.at, sOld, region, {delta, dLine, dRow});
    if (newOut) *newOut = RegionCheckpoints(plan.l0, sNew);
    MoveKnown(plan.l0, true, sOld, delta, dLine, dRow);
    if (passAt > sOld) {
      passAt += delta;
      walkAt += delta;
      passLine += dLine;
      passRow += dRow;
    } else {
      passAt = walkAt = at.at;
      passLine = at.line;
      passRow = at.row;
    }
    changed.OldLastLine = plan.s.line - 1;
    changed.NewLastLine = at.line - 1;
    return changed;
  }

  // Reindex of an edit inside one line (PlanInLine): the line's rows from its new length, and
  // everything after it moved by the edit's size and the difference of rows, as the walk from L0
  // would find them.
  TChangedLines ReindexInLine(const IndexPlan& plan, TPos delta, std::vector<Checkpoint>* oldOut,
                              std::vector<Checkpoint>* newOut) {
    TChangedLines changed;
    changed.FirstLine = plan.l0.line;
    const TPos oldLength = plan.s.at - plan.l0.at;
    const std::int64_t dRow = RowsOfLine(oldLength + delta, plan.lineEnd, maxLine) - RowsOfLine(oldLength, plan.lineEnd, maxLine);
    const TPos sOld = plan.sFound ? plan.s.at : -1;
    if (oldOut) *oldOut = RegionCheckpoints(plan.l0, sOld);
    cks.Replace(plan.l0.at, sOld, {}, {delta, 0, dRow});
    if (newOut) *newOut = RegionCheckpoints(plan.l0, plan.sFound ? sOld + delta : -1);
    MoveKnown(plan.l0, true, plan.s.at, delta, 0, dRow);
    if (!plan.sFound) {
      // The last line of a counted text: the pass stands at the text's end.
      passAt = walkAt = Size();
      passRow += dRow;
      changed.OldLastLine = NoLine;
      changed.NewLastLine = LineCount();
      return changed;
    }
    if (passAt > sOld) {
      passAt += delta;
      walkAt += delta;
      passRow += dRow;
    } else {
      passAt = walkAt = sOld + delta;
      passLine = plan.s.line;
      passRow = plan.s.row + dRow;
    }
    changed.OldLastLine = plan.s.line - 1;
    changed.NewLastLine = plan.s.line - 1;
    return changed;
  }

  // Puts the spans `in` in place of the pieces [s, e), brings the index up to date and fills
  // the undo record.
  TChangedLines Put(TPos s, TPos e, std::vector<Span> in, TChainEdit* undo) {
    IndexPlan plan;
    if (!PlanInLine(s, e, &in, plan)) plan = PlanIndex(s, e);
    TPos inLen = 0;
    for (const auto& x : in) inLen += x.len;
    std::vector<Span> removed;
    std::vector<Span> inserted = in;
    Splice(s, e, std::move(in), removed);
    if (spans.Empty() && (inserted.empty() || inserted[0].len != 0)) inserted = {spans.First()->s};
    std::vector<Checkpoint> oldCks, newCks;
    TChangedLines changed = Reindex(plan, inLen - (e - s), nullptr, undo ? &oldCks : nullptr, undo ? &newCks : nullptr);
    if (undo) {
      undo->at_ = s;
      undo->removedLen_ = e - s;
      undo->insertedLen_ = inLen;
      undo->parts_ = std::make_unique<TChainEdit::Parts>();
      undo->parts_->removed = std::move(removed);
      undo->parts_->inserted = std::move(inserted);
      undo->parts_->removedCks = std::move(oldCks);
      undo->parts_->insertedCks = std::move(newCks);
      if (plan.walk) undo->parts_->lineStart = plan.l0;
      undo->parts_->inLine = plan.inLine;
    }
    return changed;
  }
};

TPieceChain::TPieceChain() : d_(std::make_unique<Impl>()) { SetText({}, 0, 70); }
TPieceChain::~TPieceChain() = default;
TPieceChain::TPieceChain(TPieceChain&&) noexcept = default;
TPieceChain& TPieceChain::operator=(TPieceChain&&) noexcept = default;

namespace {

// Opens a regular file (Windows-1251 name) for reading from startOffset on; null with the
// reason on failure.
std::shared_ptr<FileSource> OpenSource(const std::string& fileName, TPos startOffset, ChainOpen& result, int& errnoOut) {
  errnoOut = 0;
  result = ChainOpen::IoError;
  int fd = ::open(ToFsPath(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    errnoOut = errno;
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    errnoOut = errno;
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errnoOut = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    result = ChainOpen::NotRegular;
    return nullptr;
  }
  if (startOffset > st.st_size || startOffset < 0) {
    ::close(fd);
    result = ChainOpen::OffsetBeyondSize;
    return nullptr;
  }
  // A first read tells an unreadable file before the chain is replaced.
  char probe;
  if (st.st_size > 0 && ::pread(fd, &probe, 1, 0) < 0) {
    errnoOut = errno;
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  result = ChainOpen::Ok;
  return MakeSource(fd, st, fileName);
}

}  // namespace

ChainOpen TPieceChain::OpenFile(const std::string& fileName, int minLineSize, int maxLineSize, TPos startOffset,
                                int& errnoOut) {
  ChainOpen result = ChainOpen::IoError;
  auto src = OpenSource(fileName, startOffset, result, errnoOut);
  if (!src) return result;
  const TPos size = src->size;

  Impl& d = *d_;
  d.ForgetPlaces();
  d.taken.clear();
  d.src = std::move(src);
  d.minLine = std::max(0, minLineSize);
  d.maxLine = std::max(1, maxLineSize);
  d.startOffset = startOffset;
  if (startOffset == 0) d.src->tally = std::make_unique<TFileLineTally>();
  // The line ends are told by the held text's start (TextEndsLinesWithCr), read through the
  // cache the pass reads from (and the line counter's tally with it) up to its first LF.
  bool cr = false, lf = false;
  std::vector<char> chunk(1 << 16);
  const TPos sampleEnd = std::min<TPos>(size, startOffset + static_cast<TPos>(kLineEndSample));
  for (TPos at = startOffset; at < sampleEnd && !lf;) {
    const TPos n = std::min<TPos>(static_cast<TPos>(chunk.size()), sampleEnd - at);
    d.CopyFile(*d.src, at, n, chunk.data());
    cr = cr || std::memchr(chunk.data(), '\r', static_cast<size_t>(n)) != nullptr;
    lf = std::memchr(chunk.data(), '\n', static_cast<size_t>(n)) != nullptr;
    at += n;
  }
  d.crEnds = cr && !lf;
  std::vector<Span> spans;
  if (size > startOffset) spans.push_back({startOffset, size - startOffset, nullptr});
  d.spans.Assign(std::move(spans));
  d.ResetIndex();
  return ChainOpen::Ok;
}

void TPieceChain::SetText(std::string_view text, int minLineSize, int maxLineSize, bool skipBlank) {
  Impl& d = *d_;
  d.ForgetPlaces();
  d.taken.clear();
  d.src.reset();
  d.minLine = std::max(0, minLineSize);
  d.maxLine = std::max(1, maxLineSize);
  d.startOffset = 0;
  d.crEnds = TextEndsLinesWithCr(text);
  d.spans.Assign(d.CutMemory(text, false, skipBlank));
  d.ResetIndex();
}

bool TPieceChain::DropBlankLines(const std::function<bool(TPos done, TPos total)>& goOn) {
  Impl& d = *d_;
  if (!d.src) return true;
  // The pieces are walked once through the block cache; the blank lines between the kept
  // stretches are left out of the spans, so nothing of the file is held.
  //
  //   file:   [ text  ][ blank ][ text text ][ blank ][ blank ][ text ]
  //   spans:  [ file  )         [ file      )                  [ file )
  const TPos from = d.startOffset, size = d.src->size;
  std::vector<Span> kept;
  TPos runFrom = from, nextReport = from + (TPos(16) << 20);
  // The line being walked: where it starts, and whether all of it so far is blanks.
  TPos lineFrom = from;
  bool lineBlank = true;
  std::vector<char> piece;
  for (TPos fo = from; fo < size;) {
    const TCut c = d.CutAt(*d.src, fo, true);
    if (c.Length <= 0) break;
    if (c.Continues) {
      // A line longer than a piece: blank only when every piece of it is.
      if (lineBlank) {
        piece.resize(static_cast<size_t>(c.Length));
        d.CopyFile(*d.src, fo, c.Length, piece.data());
        lineBlank = std::all_of(piece.begin(), piece.end(), [](char ch) { return ch == ' '; });
      }
    } else {
      if (lineBlank && c.Skip) {
        if (lineFrom > runFrom) kept.push_back({runFrom, lineFrom - runFrom, nullptr});
        runFrom = fo + c.Length;
      }
      lineFrom = fo + c.Length;
      lineBlank = true;
    }
    fo += c.Length;
    if (fo >= nextReport) {
      nextReport = fo + (TPos(16) << 20);
      if (goOn && !goOn(fo - from, size - from)) return false;
    }
  }
  if (size > runFrom) kept.push_back({runFrom, size - runFrom, nullptr});
  d.spans.Assign(std::move(kept));
  d.ForgetPlaces();
  d.ResetIndex();
  return true;
}

bool TPieceChain::CrLineEnds() const { return d_->crEnds; }
int TPieceChain::MinLineSize() const { return d_->minLine; }
int TPieceChain::MaxLineSize() const { return d_->maxLine; }
TPos TPieceChain::StartOffset() const { return d_->startOffset; }
const std::string& TPieceChain::FileName() const {
  static const std::string none;
  return d_->src ? d_->src->name : none;
}
TPos TPieceChain::FileSize() const { return d_->src ? d_->src->size : 0; }

bool TPieceChain::FileChanged() const {
  for (const auto& f : d_->taken)
    if (f->changed) return true;
  const auto& s = d_->src;
  if (!s) return false;
  if (s->changed) return true;
  struct stat st;
  if (::stat(ToFsPath(s->name).c_str(), &st) != 0 || st.st_dev != s->nameDev || st.st_ino != s->nameIno ||
      st.st_size != s->nameSize || st.st_mtim.tv_sec != s->nameMtimeSec || st.st_mtim.tv_nsec != s->nameMtimeNsec)
    return true;
  return false;
}

bool TPieceChain::OpenFileChanged() const {
  const auto changed = [](const FileSource& f) {
    if (!f.changed && !AsOpened(f)) Cache().SeeChanged(f);
    return f.changed;
  };
  for (const auto& f : d_->taken)
    if (changed(*f)) return true;
  return d_->src && changed(*d_->src);
}

void TPieceChain::AcceptFileOnDisk() {
  auto& s = d_->src;
  struct stat st;
  if (!s || ::stat(ToFsPath(s->name).c_str(), &st) != 0) return;
  s->nameDev = st.st_dev;
  s->nameIno = st.st_ino;
  s->nameSize = st.st_size;
  s->nameMtimeSec = st.st_mtim.tv_sec;
  s->nameMtimeNsec = st.st_mtim.tv_nsec;
}
bool TPieceChain::RebaseOnSavedFile(TPos fileOffset, const std::vector<TChainEdit*>& records, TPos heldLimit) {
  Impl& d = *d_;
  if (!d.src) return false;
  const int fd = ::open(ToFsPath(d.src->name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != fileOffset + d.Size()) {
    ::close(fd);
    return false;
  }
  // The former file's text that only the history holds is copied into memory, piece by piece as
  // the chain cut it; too much to copy, and the text goes on reading the former file. (Stretches
  // of the files an edit took in stay as they are: those files stay open.)
  TPos held = 0;
  for (TChainEdit* r : records)
    if (r && r->parts_)
      for (const auto* list : {&r->parts_->removed, &r->parts_->inserted})
        for (const Span& sp : *list)
          if (sp.IsFile() && sp.slot == 0) held += sp.len;
  // ... and the ends of the chain's own stretches of files (below), at most Max + 2 bytes each.
  held += static_cast<TPos>(d.spans.FileSpanCount()) * (d.maxLine + 2);
  if (held > heldLimit) {
    ::close(fd);
    return false;
  }
  // The pieces of the file f from fo to end, as memory pieces.
  auto copyPieces = [&d](const FileSource& f, TPos fo, TPos end, std::vector<Span>& out) {
    while (fo < end) {
      const TCut c = d.CutAt(f, fo);
      const TPos len = std::min<TPos>(std::max(c.Length, 1), end - fo);
      auto m = std::make_shared<MemText>();
      m->text.resize(static_cast<size_t>(len));
      d.CopyFile(f, fo, len, m->text.data());
      m->cont = c.Continues;
      out.push_back({0, len, std::move(m)});
      fo += len;
    }
  };
  for (TChainEdit* r : records) {
    if (!r || !r->parts_) continue;
    for (auto* list : {&r->parts_->removed, &r->parts_->inserted}) {
      std::vector<Span> next;
      for (const Span& sp : *list) {
        if (sp.IsFile() && sp.slot == 0)
          copyPieces(*d.src, sp.fileOff, sp.fileOff + sp.len, next);
        else
          next.push_back(sp);
      }
      *list = std::move(next);
    }
  }
  // The chain's stretches of files become stretches of the saved one. A piece is cut
  // by looking up to Max + 2 bytes ahead, which past a stretch's end differ between the two
  // files: the pieces whose look-ahead leaves their stretch are copied into memory as they are,
  // so every piece, line and checkpoint stays as it was.
  //
  //   former:  [ file a..b               )[ mem ][ file c..d ...
  //   saved:   [ file a'..t' )[p][p]      [ mem ][ file c'..  ...
  //                          t: the first piece start within Max + 2 bytes of b
  std::vector<Span> spans;
  TPos at = 0;
  for (const Span& sp : d.spans.All()) {
    const TPos spanStart = at;
    at += sp.len;
    if (!sp.IsFile()) {
      spans.push_back(sp);
      continue;
    }
    const FileSource& f = d.SrcOf(sp);
    const TPos end = sp.fileOff + sp.len, reach = d.maxLine + 2;
    TPos tail = sp.fileOff;
    if (sp.len > reach) {
      const TPos b = d.BoundaryBefore(f, sp.fileOff, end - reach + 1);
      const TCut c = d.CutAt(f, b);
      tail = std::min(end, b + std::max(c.Length, 1));
    }
    if (tail > sp.fileOff) spans.push_back({fileOffset + spanStart, tail - sp.fileOff, nullptr, 0});
    copyPieces(f, tail, end, spans);
  }
  d.spans.Assign(std::move(spans));
  d.src = MakeSource(fd, st, d.src->name);
  d.src->sumFrom = fileOffset;
  d.src->lastAnchorAt = fileOffset + d.passAt;
  d.startOffset = fileOffset;
  d.ForgetPlaces();
  d.seqNext = {0, 0, 0};
  return true;
}

bool TPieceChain::KeepSumsStep(TPos budget) {
  Impl& d = *d_;
  if (!d.src) return true;
  const FileSource& f = *d.src;
  auto& cache = Cache();
  for (TPos read = 0; f.sumFrom < f.size; read += cache.blockBytes) {
    // A file no longer as opened gives no sums: what has none is lost once it changed.
    if (f.changed || read >= budget) return f.changed;
    const std::int64_t index = f.sumFrom / cache.blockBytes;
    if (!f.sums.count(index)) cache.Get(f, index);
    f.sumFrom = (index + 1) * cache.blockBytes;
  }
  return true;
}

bool TPieceChain::SeeFileChange(TFileChange& change, const std::function<bool(TPos, TPos)>& goOn) {
  Impl& d = *d_;
  change = TFileChange{};
  if (!d.src) return true;
  if (OpenFileChanged() && !d.SeeOpenFileChange(change, goOn)) return false;
  // Then what the name holds.
  const FileSource& f = *d.src;
  struct stat st;
  if (::stat(ToFsPath(f.name).c_str(), &st) != 0) {
    change.What = TFileChange::Deleted;
  } else if (st.st_dev != f.nameDev || st.st_ino != f.nameIno) {
    change.What = TFileChange::Replaced;
    change.SizeBefore = f.nameSize;
    change.SizeNow = st.st_size;
  } else if (st.st_dev != f.dev || st.st_ino != f.ino) {
    // The file saved there while the text goes on reading the one it was read from: what became
    // of it shows only in its size and time.
    if (st.st_size != f.nameSize || st.st_mtim.tv_sec != f.nameMtimeSec || st.st_mtim.tv_nsec != f.nameMtimeNsec) {
      change.What = TFileChange::Changed;
      change.SizeBefore = f.nameSize;
      change.SizeNow = st.st_size;
    }
  } else if (change.What == TFileChange::None &&
             (st.st_size != f.nameSize || st.st_mtim.tv_sec != f.nameMtimeSec || st.st_mtim.tv_nsec != f.nameMtimeNsec)) {
    // The open file, found whole before and taken as it was then (touched or appended to).
    change.What = st.st_size > f.size ? TFileChange::Appended : TFileChange::Touched;
    change.SizeBefore = f.size;
    change.SizeNow = st.st_size;
  }
  return true;
}

bool TPieceChain::Impl::SeeOpenFileChange(TFileChange& change, const std::function<bool(TPos, TPos)>& goOn) {
  Impl& d = *this;
  FileSource& f = *d.src;
  auto& cache = Cache();
  struct stat st{};
  change.SizeBefore = f.size;
  change.SizeNow = ::fstat(f.fd, &st) == 0 ? st.st_size : 0;
  // Sums counted in blocks of another size (a test changed it) tell nothing.
  const bool summed = f.blockBytes == cache.blockBytes;
  // Every block the text was read from, read again and held against its sum: a block that holds
  // its bytes still is the text's own (kept from now on as far as the source keeps blocks), one
  // that does not is lost unless the source had kept it before.
  const std::int64_t first = d.startOffset / cache.blockBytes;
  const std::int64_t last = f.size > d.startOffset ? (f.size - 1) / cache.blockBytes : first - 1;
  std::vector<char> buffer(static_cast<size_t>(cache.blockBytes));
  bool allThere = true;
  TPos nextReport = TPos(16) << 20;
  for (std::int64_t index = first; index <= last; ++index) {
    const TPos from = index * cache.blockBytes;
    const TPos want = std::min<TPos>(cache.blockBytes, f.size - from);
    TPos got = 0;
    while (got < want) {
      const ssize_t r = ::pread(f.fd, buffer.data() + got, static_cast<size_t>(want - got), from + got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += r;
    }
    const auto known = f.sums.find(index);
    const bool there = summed && got == want && known != f.sums.end() &&
                       known->second == BlockSum(buffer.data(), static_cast<size_t>(want));
    allThere = allThere && there;
    if (there) {
      f.lost.erase(index);
      if (!f.held.count(index) && f.heldBytes < kHeldBlocks * cache.blockBytes) {
        // Past the file's end a block reads as zeros, as the cache reads it.
        std::fill(buffer.begin() + want, buffer.end(), '\0');
        f.held.emplace(index, std::make_shared<const std::vector<char>>(buffer));
        f.heldBytes += cache.blockBytes;
      }
    } else if (!f.held.count(index)) {
      f.lost.insert(index);
    }
    if (from - d.startOffset >= nextReport) {
      nextReport += TPos(16) << 20;
      if (goOn && !goOn(from - d.startOffset, f.size - d.startOffset)) return false;
    }
  }
  for (const Span& sp : d.spans.All())
    if (sp.IsFile() && sp.slot == 0 && !f.lost.empty())
      for (std::int64_t index = sp.fileOff / cache.blockBytes; index * cache.blockBytes < sp.fileOff + sp.len; ++index)
        if (f.lost.count(index))
          change.LostBytes += std::min(sp.fileOff + sp.len, (index + 1) * cache.blockBytes) -
                              std::max(sp.fileOff, index * cache.blockBytes);
  change.What = change.SizeNow < f.size   ? TFileChange::Shrunk
                : !allThere               ? TFileChange::Rewritten
                : change.SizeNow > f.size ? TFileChange::Appended
                                          : TFileChange::Touched;
  if (allThere && change.SizeNow >= f.size) {
    // Touched or appended to: the text's stretch is the file's still, which the text reads as
    // before, its size and time now those the file is to have.
    f.changed = false;
    f.lost.clear();
    f.statSize = change.SizeNow;
    f.mtimeSec = st.st_mtim.tv_sec;
    f.mtimeNsec = st.st_mtim.tv_nsec;
    if (f.size > kHoldWholeBlocks * cache.blockBytes) {
      f.held.clear();
      f.heldBytes = 0;
    }
  }
  f.lossNew = false;
  f.seenSize = change.SizeNow;
  f.seenMtimeSec = st.st_mtim.tv_sec;
  f.seenMtimeNsec = st.st_mtim.tv_nsec;
  // Piece starts and line starts found since the change may have been read from other bytes.
  d.ForgetPlaces();
  d.marks.clear();
  d.lastFound = d.seqNext = {0, 0, 0};
  return true;
}

bool TPieceChain::FileLossToSee() const {
  const FileSource* f = d_->src.get();
  if (!f) return false;
  if (f->lossNew) return true;
  struct stat st;
  return ::fstat(f->fd, &st) == 0 && st.st_size < f->size &&
         (st.st_size != f->seenSize || st.st_mtim.tv_sec != f->seenMtimeSec || st.st_mtim.tv_nsec != f->seenMtimeNsec);
}

void TPieceChain::LossMet() {
  if (d_->src) d_->src->lossNew = false;
}

std::vector<std::pair<TPos, TPos>> TPieceChain::LostStretches() const {
  const Impl& d = *d_;
  std::vector<std::pair<TPos, TPos>> out;
  if (!d.src) return out;
  const FileSource& f = *d.src;
  const TPos blockBytes = Cache().blockBytes;
  // The lost runs of the text, in order, those that meet joined.
  std::vector<std::pair<TPos, TPos>> runs;
  TPos at = 0;
  for (const Span& sp : d.spans.All()) {
    if (sp.IsFile() && sp.slot == 0 && !f.lost.empty())
      for (std::int64_t index = sp.fileOff / blockBytes; index * blockBytes < sp.fileOff + sp.len; ++index) {
        if (!f.lost.count(index)) continue;
        const TPos a = at + std::max(sp.fileOff, index * blockBytes) - sp.fileOff;
        const TPos b = at + std::min(sp.fileOff + sp.len, (index + 1) * blockBytes) - sp.fileOff;
        if (!runs.empty() && runs.back().second == a) runs.back().second = b;
        else runs.emplace_back(a, b);
      }
    at += sp.len;
  }
  // Each run from the start of its line, walked piece by piece from the checkpoint before it
  // (the text before the run is the chain's own), to the next line start the index knows (the
  // text after it is read from there on); runs closer than that are one stretch.
  //
  //   text:   ... line | kept  [ lost run ] kept | line (checkpoint) ...
  //   stretch:         ^ from                    ^ to
  const auto lineStartBefore = [&](TPos a) {
    TPos start = d.CheckpointBefore(a).at;
    TPiece p = PieceAt(start);
    for (TPos ps = start; p != NoPiece;) {
      const TPos end = ps + Length(p);
      if (end > a || end >= d.Size()) break;
      if (!Continues(p)) start = end;
      p = Next(p);
      ps = end;
    }
    return start;
  };
  const auto lineStartAfter = [&](TPos b) {
    const std::vector<Checkpoint> after = d.cks.Between(b - 1, -1);
    return after.empty() || b >= d.Size() ? d.Size() : after.front().at;
  };
  for (const auto& [a, b] : runs) {
    if (!out.empty() && a < out.back().second) {
      out.back().second = std::max(out.back().second, lineStartAfter(b));
      continue;
    }
    out.emplace_back(lineStartBefore(a), lineStartAfter(b));
  }
  return out;
}

bool TPieceChain::ReadFailed() const {
  if (d_->src && d_->src->readFailed) return true;
  for (const auto& f : d_->taken)
    if (f->readFailed) return true;
  return false;
}

TPos TPieceChain::Size() const { return d_->Size(); }
TPiece TPieceChain::First() const { return d_->FirstOf(d_->spans.First()); }
TPiece TPieceChain::Last() const { return d_->LastOf(d_->spans.Last()); }

TPiece TPieceChain::Next(TPiece p) const {
  Impl::PieceRef r;
  if (!d_->Resolve(p, r) || !d_->Advance(r)) return NoPiece;
  return d_->HandleOf(r);
}

TPiece TPieceChain::Prev(TPiece p) const {
  const Impl& d = *d_;
  const SpanNode* n = d.SpanOf(p);
  if (!n) return NoPiece;
  const Span& s = n->s;
  if (s.IsFile() && OffsetOf(p) > s.fileOff) return FileHandle(s.slot, d.BoundaryBefore(d.SrcOf(s), s.fileOff, OffsetOf(p)));
  const SpanNode* before = d.spans.Prev(n);
  return before ? d.LastOf(before) : NoPiece;
}

std::string TPieceChain::Text(TPiece p) const {
  Impl::PieceRef r;
  if (!d_->Resolve(p, r)) return {};
  const Span& s = r.span->s;
  if (!s.IsFile()) return s.mem->text;
  std::string out(static_cast<size_t>(r.len), '\0');
  d_->CopyFile(d_->SrcOf(s), r.fo, r.len, out.data());
  return out;
}

int TPieceChain::Length(TPiece p) const {
  Impl::PieceRef r;
  return d_->Resolve(p, r) ? r.len : 0;
}
bool TPieceChain::Continues(TPiece p) const {
  Impl::PieceRef r;
  return d_->Resolve(p, r) && r.cont;
}
TPos TPieceChain::PieceStart(TPiece p) const {
  Impl::PieceRef r;
  return d_->Resolve(p, r) ? r.start : NoPos;
}
TPiece TPieceChain::PieceAt(TPos at, TPos* start) const {
  if (at < 0 || at > Size()) return NoPiece;
  Impl::PieceRef r = d_->RefAt(at);
  if (start) *start = r.start;
  return d_->HandleOf(r);
}
bool TPieceChain::IsLive(TPiece p) const {
  const SpanNode* n = d_->SpanOf(p);
  if (!n) return false;
  const Span& s = n->s;
  if (!s.IsFile()) return true;
  const TPos fo = OffsetOf(p);
  return fo == s.fileOff || d_->BoundaryBefore(d_->SrcOf(s), s.fileOff, fo + 1) == fo;
}
bool TPieceChain::IsEdited(TPiece p) const { return p >= 0 && !IsFileHandle(p) && IsLive(p); }

std::string TPieceChain::Read(TPos at, TPos len) const { return d_->Read(at, len); }

void TPieceChain::ForEachBlockImpl(TPos from, TPos to, bool (*call)(void*, const char*, size_t), void* sink) const {
  ForEachBlockWalk(from, to, call, sink, nullptr, nullptr);
}

void TPieceChain::ForEachBlockWalk(TPos from, TPos to, bool (*call)(void*, const char*, size_t), void* sink,
                                   bool (*lost)(void*, size_t), void* lostSink) const {
  const Impl& d = *d_;
  from = std::clamp<TPos>(from, 0, d.Size());
  to = std::clamp<TPos>(to, from, d.Size());
  std::vector<char> buffer;
  if (d.src) {
    Cache().Get(*d.src, 0);  // checks the file's identity once
    if (!d.src->changed && !AsOpened(*d.src)) Cache().SeeChanged(*d.src);
  }
  TPos a = 0;
  for (const SpanNode* n = d.SpanAt(from, a); from < to && n; a += n->s.len, n = d.spans.Next(n)) {
    const Span& s = n->s;
    TPos off = from - a;
    const TPos end = std::min(to - a, s.len);
    if (!s.IsFile()) {
      if (end > off && !call(sink, s.mem->text.data() + off, static_cast<size_t>(end - off))) return;
      from = a + end;
      continue;
    }
    const FileSource& f = d.SrcOf(s);
    if (lost) {
      // Block by block through the cache, which keeps the text's own bytes of a changed file
      // and tells the blocks it could not keep.
      auto& cache = Cache();
      while (off < end) {
        const TPos fo = s.fileOff + off;
        const std::int64_t bi = fo / cache.blockBytes;
        const TPos inBlock = fo - bi * cache.blockBytes;
        const TPos take = std::min<TPos>(end - off, cache.blockBytes - inBlock);
        // A block known lost is not read again.
        const Block b = f.lost.count(bi) ? nullptr : cache.Get(f, bi);
        const bool more = f.lost.count(bi) ? lost(lostSink, static_cast<size_t>(take))
                                           : call(sink, b->data() + inBlock, static_cast<size_t>(take));
        if (!more) return;
        off += take;
      }
      from = a + end;
      continue;
    }
    // Streaming reads go past the cache in large blocks, so that a pass over the whole text
    // neither waits on small reads nor pushes out the blocks the views use. A file the source
    // keeps itself (a small one, or one changed under the text) is read where it is kept.
    if (buffer.empty()) buffer.resize(1 << 20);
    const bool kept = f.changed || !f.held.empty();
    while (off < end) {
      const TPos fo = s.fileOff + off;
      const TPos take = std::min<TPos>(end - off, static_cast<TPos>(buffer.size()));
      if (kept) {
        d.CopyFile(f, fo, take, buffer.data());
        if (!call(sink, buffer.data(), static_cast<size_t>(take))) return;
        off += take;
        continue;
      }
      TPos got = 0;
      while (got < take) {
        ssize_t r = ::pread(f.fd, buffer.data() + got, static_cast<size_t>(take - got), fo + got);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 && !AsOpened(f)) {
          // Cut short under the text (see BlockCache::Get): the caller asks OpenFileChanged.
          Cache().SeeChanged(f);
          std::memset(buffer.data() + got, 0, static_cast<size_t>(take - got));
          break;
        }
        if (r <= 0) {
          f.readFailed = true;
          std::memset(buffer.data() + got, 0, static_cast<size_t>(take - got));
          break;
        }
        got += r;
      }
      if (!call(sink, buffer.data(), static_cast<size_t>(take))) return;
      off += take;
    }
    from = a + end;
  }
}

void TPieceChain::ForEachStretchImpl(TPos from, TPos to, bool (*call)(void*, const char*, size_t, int, TPos),
                                     void* sink) const {
  const Impl& d = *d_;
  from = std::clamp<TPos>(from, 0, d.Size());
  to = std::clamp<TPos>(to, from, d.Size());
  if (d.src) Cache().Get(*d.src, 0);  // checks the file's identity once
  TPos a = 0;
  for (const SpanNode* n = d.SpanAt(from, a); from < to && n; a += n->s.len, n = d.spans.Next(n)) {
    const Span& s = n->s;
    const TPos off = from - a, end = std::min(to - a, s.len);
    if (end > off) {
      const bool more = s.IsFile() ? call(sink, nullptr, static_cast<size_t>(end - off), d.SrcOf(s).fd, s.fileOff + off)
                                   : call(sink, s.mem->text.data() + off, static_cast<size_t>(end - off), -1, 0);
      if (!more) return;
    }
    from = a + end;
  }
}

void TPieceChain::SetCheckpointBytes(TPos bytes) { d_->ckBytes = std::max<TPos>(1, bytes); }
bool TPieceChain::IndexStep(TPos budget) { return d_->Step(budget); }
void TPieceChain::IndexAll() {
  while (!d_->Step(TPos(1) << 40)) {
  }
}
bool TPieceChain::Indexed() const { return d_->passDone; }
bool TPieceChain::FileIrregular(bool& irregular) const {
  const FileSource* f = d_->src.get();
  if (!f || !f->tally || f->changed || f->readFailed || f->tally->Size() != f->size) return false;
  // The counter would read the file by its name: it must still name the file opened, as it was.
  struct stat st;
  if (::stat(ToFsPath(f->name).c_str(), &st) != 0 || st.st_dev != f->dev || st.st_ino != f->ino ||
      st.st_size != f->size || st.st_mtim.tv_sec != f->mtimeSec || st.st_mtim.tv_nsec != f->mtimeNsec)
    return false;
  bool noLineEnd = false;
  f->tally->Finish(f->name, irregular, noLineEnd);
  return true;
}
TPos TPieceChain::IndexedTo() const { return d_->passDone ? Size() : d_->passAt; }
std::int64_t TPieceChain::LineCount() const { return d_->LineCount(); }
std::int64_t TPieceChain::RowCount() const { return d_->RowCount(); }

bool TPieceChain::Line(std::int64_t n, TLineInfo& info, bool withRanges) const {
  std::vector<std::pair<TPos, TPos>> ranges;
  if (!d_->FindLine(n, info, withRanges ? &ranges : nullptr, nullptr)) return false;
  info.PieceRanges = std::move(ranges);
  return true;
}

bool TPieceChain::LineWithText(std::int64_t n, TLineInfo& info, std::string& text, bool withoutEnd) const {
  text.clear();
  if (!d_->FindLine(n, info, nullptr, &text)) return false;
  if (withoutEnd) text.resize(text.size() - info.LineEnd.size());
  return true;
}

bool TPieceChain::LineAt(TPos at, TLineInfo& info, bool withRanges) const {
  const Impl& d = *d_;
  if (at < 0 || at > d.Size()) return false;
  Checkpoint known, next;
  if (!withRanges && d.KnownLine(known, next) && known.at <= at && (at < next.at || (at == next.at && at == d.Size()))) {
    d.MarkedLine(known, next, info, nullptr);
    return true;
  }
  std::vector<std::pair<TPos, TPos>> ranges;
  auto take = [&](std::int64_t line, std::int64_t row, const Impl::LineWalk& w) {
    if (w.start + w.length <= at && w.more) return false;
    d.FillLine(line, row, w, std::move(ranges), info);
    return true;
  };
  if (at < d.passAt || d.passDone) return d.WalkFrom(d.NearestBefore(at), take, withRanges ? &ranges : nullptr);
  // Beyond the pass: the line's start is found by walking back to a piece that ends a line.
  Impl::PieceRef r = d.RefAt(at);
  TPiece p = d.HandleOf(r);
  for (TPiece q = Prev(p); q != NoPiece && Continues(q); q = Prev(q)) p = q;
  d.Resolve(p, r);
  Impl::LineWalk w;
  d.WalkLine(r, w, withRanges ? &ranges : nullptr);
  d.FillLine(NoLine, NoLine, w, std::move(ranges), info);
  return true;
}

std::string TPieceChain::LineText(std::int64_t n, bool withoutEnd) const {
  TLineInfo info;
  if (!Line(n, info)) return {};
  return Read(info.Start, info.Length - (withoutEnd ? static_cast<TPos>(info.LineEnd.size()) : 0));
}

bool TPieceChain::KnownLineSpan(std::int64_t n, TPos& start, TPos& length) const {
  const Impl& d = *d_;
  if (n < 1 || n > d.LineCount()) return false;
  TPos at = -1, next = -1;
  const auto take = [&](const Checkpoint& c) {
    if (c.line == n) at = c.at;
    if (c.line == n + 1 && n + 1 <= d.LineCount()) next = c.at;
  };
  take(d.CheckpointOfLine(n));
  take(d.CheckpointOfLine(n + 1));
  if (d.lastFound.line > 0) take(d.lastFound);
  if (d.seqNext.line > 0) take(d.seqNext);
  if (!d.marks.empty() && d.marks.front().line <= n && n <= d.marks.back().line) {
    take(d.marks[static_cast<size_t>(n - d.marks.front().line)]);
    if (n < d.marks.back().line) take(d.marks[static_cast<size_t>(n + 1 - d.marks.front().line)]);
  }
  if (n == d.LineCount() && d.passDone) next = d.Size();
  if (at < 0 || next <= at) return false;
  start = at;
  length = next - at;
  return true;
}

bool TPieceChain::LineOfRow(std::int64_t row, TLineInfo& info, bool withRanges) const {
  const Impl& d = *d_;
  if (row < 1 || row > d.RowCount()) return false;
  Checkpoint known, next;
  if (!withRanges && d.KnownLine(known, next) && known.row <= row && row < next.row) {
    d.MarkedLine(known, next, info, nullptr);
    return true;
  }
  std::vector<std::pair<TPos, TPos>> ranges;
  bool found = false;
  d.WalkFrom(
      d.cks.OfRow(row),
      [&](std::int64_t line, std::int64_t first, const Impl::LineWalk& w) {
        if (first + RowsOfLine(w.length, d.LineEndOf(w), d.maxLine) <= row && w.more) return false;
        found = d.FillLine(line, first, w, std::move(ranges), info);
        return true;
      },
      withRanges ? &ranges : nullptr);
  return found;
}

TChangedLines TPieceChain::Replace(TPos at, TPos len, std::string_view text, TChainEdit* undo) {
  Impl& d = *d_;
  at = std::clamp<TPos>(at, 0, d.Size());
  len = std::clamp<TPos>(len, 0, d.Size() - at);
  // The pieces touched: from the one holding at to the one holding the last removed byte.
  Impl::PieceRef r0 = d.RefNear(at);
  Impl::PieceRef r1 = len > 0 ? d.RefOnFrom(r0, at + len - 1) : r0;
  const TPos s = r0.start, e = r1.start + r1.len;
  Impl::PieceRef after = r1;
  const bool lastPiece = !d.Advance(after);
  const std::string lastText = d.Read(r1.start, r1.len);
  bool lastCont = r1.cont;
  // A removed line end joins the line to the next one.
  if (!lastText.empty() && d.EndsLine(lastText.back()) && !lastPiece) lastCont = true;
  if (lastPiece) lastCont = false;
  std::string content = d.Read(s, at - s);
  content.append(text);
  content += d.Read(at + len, e - at - len);

  return d.Put(s, e, d.CutMemory(content, lastCont), undo);
}

bool TPieceChain::ReplaceRestWithFile(TPos at, const std::string& fileName, TChangedLines& changed, TChainEdit* undo,
                                      int& errnoOut) {
  Impl& d = *d_;
  errnoOut = 0;
  at = std::clamp<TPos>(at, 0, d.Size());
  if (d.RefAt(at).start != at || d.taken.size() >= static_cast<size_t>(kMaxSlot)) return false;
  ChainOpen result = ChainOpen::IoError;
  auto f = OpenSource(fileName, 0, result, errnoOut);
  if (!f) return false;
  if (f->size == 0) {
    changed = Replace(at, d.Size() - at, {}, undo);
    return true;
  }
  // From a piece start to the end, the file's pieces cut from its own start are the pieces the
  // same text cut in memory would make: each piece looks ahead only as far as the file's end,
  // which is the text's end.
  const TPos size = f->size;
  d.taken.push_back(std::move(f));
  const int slot = static_cast<int>(d.taken.size());
  changed = d.Put(at, d.Size(), {Span{0, size, nullptr, slot}}, undo);
  return true;
}

TChangedLines TPieceChain::Apply(TChainEdit& edit) {
  Impl& d = *d_;
  if (!edit.parts_) return {};
  const TPos s = edit.at_, e = edit.at_ + edit.insertedLen_;
  Impl::IndexPlan plan;
  if (!edit.parts_->inLine || !d.PlanInLine(s, std::max(s + 1, e), nullptr, plan))
    plan = d.PlanIndex(s, std::max(s + 1, e), &edit.parts_->lineStart);
  std::vector<Span> out;
  std::vector<Span> back = edit.parts_->removed;
  d.Splice(s, e, std::move(back), out);
  TChangedLines changed = d.Reindex(plan, edit.removedLen_ - edit.insertedLen_, &edit.parts_->removedCks);
  std::swap(edit.parts_->removed, edit.parts_->inserted);
  std::swap(edit.parts_->removedCks, edit.parts_->insertedCks);
  std::swap(edit.removedLen_, edit.insertedLen_);
  // A stretch the text had lost of its file, put back (the undo of its mark), is a loss to see
  // again.
  if (d.src && !d.src->lost.empty()) {
    const TPos blockBytes = Cache().blockBytes;
    for (const Span& sp : edit.parts_->inserted)
      if (sp.IsFile() && sp.slot == 0)
        for (std::int64_t index = sp.fileOff / blockBytes; index * blockBytes < sp.fileOff + sp.len; ++index)
          if (d.src->lost.count(index)) d.src->lossNew = true;
  }
  return changed;
}

bool TPieceChain::SelfCheck(std::string* why) const {
  const Impl& d = *d_;
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  std::string bad;
  if (!d.spans.Check(bad)) return fail(bad);
  const std::vector<Checkpoint> checkpoints = d.cks.Between(-1, -1);
  if (checkpoints.size() != d.cks.Size() || checkpoints.front().at != 0) return fail("checkpoints lost");
  if (d.cks.LargestBlock() > TChainCheckpoints::kMaxBlock) return fail("checkpoint block overfull");
  for (size_t i = 1; i < checkpoints.size(); ++i)
    if (checkpoints[i].at <= checkpoints[i - 1].at || checkpoints[i].line <= checkpoints[i - 1].line ||
        checkpoints[i].row <= checkpoints[i - 1].row)
      return fail("checkpoints out of order");
  for (size_t i = 1; i < d.marks.size(); ++i)
    if (d.marks[i].line != d.marks[i - 1].line + 1) return fail("marks not one line after the other");
  // Every line start of the text with its number and first row, by a walk over all of it.
  std::vector<Checkpoint> starts;
  std::int64_t rows = 0;
  d.WalkFrom({0, 1, 1}, [&](std::int64_t line, std::int64_t row, const Impl::LineWalk& w) {
    starts.push_back({w.start, line, row});
    rows = row + RowsOfLine(w.length, d.LineEndOf(w), d.maxLine) - 1;
    return false;
  });
  const auto describe = [](const Checkpoint& c) {
    return std::to_string(c.at) + " line " + std::to_string(c.line) + " row " + std::to_string(c.row);
  };
  // The totals are those of the whole text once the pass is done; before, the pass stands on a
  // line start with its number and first row.
  if (d.passDone) {
    if (d.LineCount() != static_cast<std::int64_t>(starts.size()) || d.RowCount() != rows)
      return fail("the totals " + std::to_string(d.LineCount()) + " lines, " + std::to_string(d.RowCount()) +
                  " rows; the text has " + std::to_string(starts.size()) + " lines, " + std::to_string(rows) + " rows");
  }
  const Checkpoint pass{d.passAt, d.passLine, d.passRow};
  // Where a line start known as c lies in the text: an entry of starts with the same offset, or
  // null.
  const auto startAt = [&](const Checkpoint& c) -> const Checkpoint* {
    auto it = std::lower_bound(starts.begin(), starts.end(), c.at, [](const Checkpoint& a, TPos v) { return a.at < v; });
    return it != starts.end() && it->at == c.at ? &*it : nullptr;
  };
  const auto isStart = [&](const Checkpoint& c) {
    const Checkpoint* t = startAt(c);
    return t && t->line == c.line && t->row == c.row;
  };
  if (!d.passDone && !isStart(pass)) return fail("the pass stands at " + describe(pass) + ", not on that line start");
  // Every checkpoint, every mark and the lines found last name a line start with its number and
  // first row, within the part the pass has counted (the line at the pass included). The line
  // found last and the one after it may also be the line after the last of a counted text.
  const auto counted = [&](const Checkpoint& c) { return d.passDone || c.at <= d.passAt; };
  const auto check = [&](const Checkpoint& c, const char* kind) {
    if (isStart(c) && counted(c)) return true;
    const Checkpoint* t = startAt(c);
    bad = std::string(kind) + " at " + describe(c) + (t ? ", the text has line " + std::to_string(t->line) + " row " +
                                                              std::to_string(t->row) + " there"
                                                        : ", no line starts there");
    if (!counted(c)) bad += " (beyond the pass at " + std::to_string(d.passAt) + ")";
    return false;
  };
  for (const Checkpoint& c : checkpoints)
    if (!check(c, "checkpoint")) return fail(bad);
  for (const Checkpoint& c : d.marks)
    if (!check(c, "mark")) return fail(bad);
  for (const Checkpoint& c : {d.lastFound, d.seqNext}) {
    if (c.line <= 0) continue;
    const bool afterLast = d.passDone && c.at == d.Size() && c.line == d.LineCount() + 1 && c.row == d.passRow;
    if (!afterLast && !check(c, "line found last")) return fail(bad);
  }
  // The piece kept for reading the line after the one found last is that line's first piece.
  if (d.seqRefValid) {
    const Impl::PieceRef r = d.RefAtStart(d.seqNext.at);
    if (d.seqRef.start != d.seqNext.at || d.HandleOf(d.seqRef) != d.HandleOf(r) || d.seqRef.len != r.len ||
        d.seqRef.cont != r.cont)
      return fail("the piece kept for the next line is not its first piece");
  }
  return true;
}

std::int64_t TPieceChain::WorkDone() const { return d_->work + d_->spans.Steps() + d_->cks.Steps(); }
