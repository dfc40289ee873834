#pragma once
// The file editor's text: a chain of pieces over a file of any size, its display lines and
// the conversions between positions. This header is the whole interface of the text structure;
// the editor's record, its load and save (StrucRec.h), its edits and its history build on it.
//
// Positions
//   TPos      a byte offset in the held text, from 0 (the file from StartOffset on);
//             NoPos (-1) stands for "none". Lines, rows and columns count from 1.
//   TPiece    a piece handle; NoPiece (-1) stands for "none". A handle names one piece while
//             that piece stays in the chain unedited; an edit gives the pieces it makes new
//             handles. Handles are opaque: compare them, never do arithmetic on them.
//
// How the text is held
//   Unedited text is not held in memory. The chain is a list of spans: a file span is a stretch
//   of the open file (or of a file whose whole text an edit put in, ReplaceRestWithFile) that
//   starts and ends on piece boundaries of the loader's rule, and is cut into pieces only when
//   walked; an edited piece is a memory span of its own. Every read of the
//   file goes through one bounded block cache shared by all open files, so memory stays bounded
//   by the cache, the edited text and the index, never by the file's size.
//
//      file:   |----------------------- big.txt -----------------------|
//      chain:  [ file 0..4096 )[ "typed" ][ file 4131..9000 )[ file ...
//                  |  cut by the loader's rule when walked: 70, 70, 12+CRLF, ...
//
//   The span list is a balanced tree in text order whose nodes hold the bytes of their subtrees
//   (PieceSpans.h), with the file spans found by file offset and the memory spans by their text
//   beside it: the span at an offset, the offset of a span and the span of a piece handle cost
//   log(spans), and an edit changes the spans of its own range where they stand, so that a run
//   of k edits costs about k log(spans), never k times the whole list. What holds between edits:
//   every node's size is the bytes of its subtree; only the empty text has an empty span; the
//   spans of one file stand in the chain in the order of their file offsets, each cut only where
//   the loader's rule cuts the stretch it was cut from (so the piece starts found in a file, as
//   the walk back keeps them, stay true while edits take spans out and put them back).
//
//      tree:            [ "typed" | 5 ]              chain: [ file 0..4096 )[ "typed" ]
//                      /               \                     [ file 4131..9000 )
//      [ file 0..4096 | 4096 ]   [ file 4131..9000 | 4869 ]
//
// Lines
//   A line is the run of pieces up to and including the next piece whose Continues is false.
//   One pass behind the open file (IndexStep, a slice at a time; IndexAll runs it to the end)
//   counts lines, rows and characters and keeps a checkpoint at a line start every
//   CheckpointBytes, so that finding a line costs a walk from the checkpoint before it, and an
//   edit moves the later checkpoints instead of walking the text after it. Until the pass has
//   gone past a position, line numbers there are unknown (NoLine) and totals are partial.
//   Beside the checkpoints the chain keeps the line starts it found last (the line read last and
//   the one after it, and every line start of the last walk from a checkpoint), so that lines
//   read in order, lines read backwards, and an edit of the line just read each cost a walk of
//   about one line, not one from the checkpoint before them; an edit keeps the known line starts
//   before it, moves those after it with the text, and an undo record keeps where its first line
//   starts. An edit inside the line found last, away from its line end, that takes out and puts
//   in no line end (a key typed into a long line) moves the index by its size and the line's rows
//   without walking the line, and so do its undo and redo.
//
// Edits
//   Every change goes through Replace (remove a range, put a text in its place), which reports
//   the changed line range and returns an undo record holding spans, not bytes: deleting and
//   undoing any range costs memory only for typed text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TPos = std::int64_t;
constexpr TPos NoPos = -1;
using TPiece = std::int64_t;
constexpr TPiece NoPiece = -1;
constexpr std::int64_t NoLine = -1;

// ---- The loader's rule ----

// What the loader makes of a block read at a piece start: the piece's length, whether its line
// goes on in the next piece, and (only with skipBlank) that the piece is blanks ending with
// CR LF, a blank line to drop when the piece starts its line.
struct TCut {
  int Length = 0;
  bool Continues = false;
  bool Skip = false;
};
// Cuts one piece from block (n bytes: MaxLineSize + 2, fewer at the end of the text).
//
//   block:  | Min bytes not searched | ... first CR ... |         (n <= Max + 2)
//   CR at i <= Max followed by LF        -> piece 0..i+1, line ends        "abc\r\n"
//   CR not followed by LF                -> first CR LF after it within Max bytes, else Max bytes
//   no CR, block is the text's end and
//   holds no LF                          -> the whole block, line ends
//   no CR                                -> up to the first LF from Min on (at most Max + 1
//                                           bytes), else Max bytes that continue
// With crEnds (a text whose lines end with a lone CR, TextEndsLinesWithCr) the first line end
// from Min on ends the piece: a lone CR or LF at most Max + 1 bytes in, a CR LF at most Max + 2;
// without one, the text's end or Max bytes that continue, as above.
TCut CutPiece(const char* block, int n, int minLineSize, int maxLineSize, bool skipBlank = false, bool crEnds = false);
// How much of a text's start tells its line ends.
constexpr size_t kLineEndSample = 1 << 20;
// A text whose lines end with a lone CR: its first kLineEndSample bytes hold a CR and no LF. A
// chain holds such a text so (CrLineEnds) from its opening on, whatever its edits add.
bool TextEndsLinesWithCr(std::string_view head);

// ---- The block cache ----

// Sets the block size and the number of blocks the cache for all open files keeps (tests make
// both small; the defaults are 64 KiB and 128 blocks). Empties the cache.
void SetBlockCacheSize(int blockBytes, int blocks);
// Bytes the cache holds now.
std::int64_t BlockCacheBytes();

// ---- Display lines ----

// One display line, as the editor's line table gives it.
struct TLineInfo {
  std::int64_t Line = 0;      // its number, from 1
  TPos Start = 0;             // offset of its first character
  TPiece FirstPiece = NoPiece;
  TPos Length = 0;            // characters, its line end included
  std::int64_t FirstRow = 0;  // its first row in the wrapped view
  std::string LineEnd;        // "\r\n", "\r", "\n" or empty
  // Per piece of the line, in chain order: the first and last column the piece holds, {0, 0}
  // for an empty piece.
  std::vector<std::pair<TPos, TPos>> PieceRanges;
};

// Rows a line of length characters ending with lineEnd takes in the wrapped view of the given
// width: a further row begins at each multiple of the width that more characters follow,
// except directly before a CR LF or between its CR and LF.
std::int64_t RowsOfLine(TPos length, const std::string& lineEnd, int width);

// Where the chain changed: the lines from FirstLine on were replaced; OldLastLine was the last
// changed line before the edit, NewLastLine is it after. NoLine when the index has not reached
// the edit yet.
struct TChangedLines {
  std::int64_t FirstLine = NoLine;
  std::int64_t OldLastLine = NoLine;
  std::int64_t NewLastLine = NoLine;
};

class TPieceChain;

// An undo record: what one Replace took out and put in, as spans.
class TChainEdit {
 public:
  TChainEdit();
  ~TChainEdit();
  TChainEdit(TChainEdit&&) noexcept;
  TChainEdit& operator=(TChainEdit&&) noexcept;
  TPos At() const { return at_; }
  TPos RemovedLength() const { return removedLen_; }
  TPos InsertedLength() const { return insertedLen_; }

 private:
  friend class TPieceChain;
  struct Parts;
  TPos at_ = 0;           // start of the replaced pieces
  TPos removedLen_ = 0;   // bytes of the pieces taken out
  TPos insertedLen_ = 0;  // bytes of the pieces put in
  std::unique_ptr<Parts> parts_;
};

// Why opening a file failed.
enum class ChainOpen { Ok, IoError, OffsetBeyondSize, NotRegular };

// What became of the text's file on the disk since the text was read from it or saved there
// (TPieceChain::SeeFileChange).
struct TFileChange {
  enum Kind {
    None,       // nothing
    Touched,    // its time only: the bytes the text was read from are all there, its size too
    Appended,   // the bytes the text was read from all there, more after them
    Shrunk,     // cut shorter than the text's stretch of it
    Rewritten,  // the bytes the text was read from are not all there
    Deleted,    // its name holds no file
    Replaced,   // its name holds another file
    Changed,    // the file saved under its name (the text reads the one it was read from) changed
  };
  Kind What = None;
  TPos SizeBefore = 0, SizeNow = 0;  // the file's size as the text read or saved it, and now
  TPos LostBytes = 0;                // bytes of the text the chain could not keep
};

class TPieceChain {
 public:
  TPieceChain();
  ~TPieceChain();
  TPieceChain(const TPieceChain&) = delete;
  TPieceChain& operator=(const TPieceChain&) = delete;
  TPieceChain(TPieceChain&&) noexcept;
  TPieceChain& operator=(TPieceChain&&) noexcept;

  // ---- Loading ----

  // Opens the file (Windows-1251 name) and holds it from startOffset on, cut by the loader's
  // rule with minLineSize and maxLineSize. The file stays open while the chain holds it; nothing
  // of it is read but its start up to its first LF (at most kLineEndSample bytes), which tells
  // its line ends. On failure the chain is unchanged and errnoOut (for IoError) says why.
  ChainOpen OpenFile(const std::string& fileName, int minLineSize, int maxLineSize, TPos startOffset, int& errnoOut);
  // Holds text from memory, cut by the loader's rule (a text inserted into a binary file, a
  // load that drops blank lines, tests). With skipBlank, lines of blanks only that end with
  // CR LF are dropped (blanks ending a longer line stay).
  void SetText(std::string_view text, int minLineSize, int maxLineSize, bool skipBlank = false);
  // Leaves out the lines of blanks only that end with CR LF (pieces the loader's rule marks
  // blank that start their line), keeping the rest as stretches of the open file: the file is read once, a block at a
  // time, and nothing of it is held. goOn(done, total) is asked every 16 MiB; false stops it,
  // and the chain stays as it was (the false result).
  bool DropBlankLines(const std::function<bool(TPos done, TPos total)>& goOn = {});
  // Lone CRs end lines (the text was opened or set so, TextEndsLinesWithCr); else only CR LF
  // and LF do.
  bool CrLineEnds() const;
  // The cutting sizes in force.
  int MinLineSize() const;
  int MaxLineSize() const;
  TPos StartOffset() const;
  // The open file's name, empty for a chain from memory.
  const std::string& FileName() const;
  // The file's size on disk when it was opened.
  TPos FileSize() const;
  // True when the open file was changed on disk by another program since it was opened (its
  // device, inode, size or modification time differ); its unedited text is then not trusted.
  bool FileChanged() const;
  // True when the open file itself was changed since it was opened (its size or modification
  // time differ, or a read saw it changed): the text's unedited parts are then not trusted. A
  // file whose name was only deleted or given to another file is still whole. The text keeps its
  // own bytes of such a file as far as it can: a small file's whole, the blocks it had read
  // when it saw the change, and every block read since that the sum taken at its first read
  // finds unchanged (ForEachKeptBlock gives the rest as lost).
  bool OpenFileChanged() const;
  // The file's name now holds this text (it was just saved there): later checks compare the
  // name against what it holds now, while the text goes on reading the former file.
  void AcceptFileOnDisk();
  // The text was just saved in place, byte for byte, at fileOffset of its file: from now on it
  // reads that file instead of the former one (which is then closed), every piece, line and
  // position as it was (the file pieces get new handles). The history's records (records) keep
  // the former file's text they may put back in memory, and the last pieces of each stretch of the file are copied
  // too (at most Max + 2 bytes each); when that is more than heldLimit bytes, or the file does
  // not hold the text, nothing changes and the false result says so (the text then goes on
  // reading the former file, still open).
  bool RebaseOnSavedFile(TPos fileOffset, const std::vector<TChainEdit*>& records, TPos heldLimit);
  // Reads of the file failed (the text shows zeros there); reset when a new file is held.
  bool ReadFailed() const;
  // Every block of the open file that the text reads gets a sum of its bytes as opened, which
  // tells a touch or an append of the file from a change of the text's bytes: the index pass
  // takes them as it reads, and a file the text was just saved into (RebaseOnSavedFile) is read
  // once more for them, budget bytes a step (0: nothing read, only whether any is left). True
  // when none is left to take (or the file changed meanwhile: a block without its sum is then
  // lost).
  bool KeepSumsStep(TPos budget);
  // Says what became of the text's file: the stretch of the open file the text was read from,
  // when OpenFileChanged, is read again, each block against its sum (a block that holds its
  // bytes still is the text's own again; one that does not is lost unless the text had kept
  // it), and a file only touched or appended to is taken as it is now, the text reading its
  // stretch as before (OpenFileChanged is false again; its name still tells the change until the
  // next save there); then its name is looked at. goOn(done, total) is asked every 16 MiB of the
  // reading; false stops it (the false result).
  bool SeeFileChange(TFileChange& change, const std::function<bool(TPos done, TPos total)>& goOn = {});
  // The open file lost text under the chain since SeeFileChange last looked (or since it was
  // opened): it is shorter than the text's stretch of it, a read found a block the text had not
  // kept changed, or Apply put back a stretch lost before. Costs a look at the file's size: the
  // view asks after each drawing.
  bool FileLossToSee() const;
  // The lost stretches were put out of the text (a mark in their place): what was read of them
  // on the way is no new loss for FileLossToSee.
  void LossMet();
  // The stretches [from, to) of the text that hold what the chain lost of a changed file (each
  // lost stretch with the rest of its line before it, to the next line start the index knows
  // after it, or the text's end), in order and apart: ForEachKeptBlock over one gives the bytes
  // kept and the lost ones, and the text on either side is read only where the chain kept it.
  std::vector<std::pair<TPos, TPos>> LostStretches() const;

  // ---- Pieces ----

  TPos Size() const;
  TPiece First() const;
  TPiece Last() const;
  TPiece Next(TPiece p) const;
  TPiece Prev(TPiece p) const;
  std::string Text(TPiece p) const;
  int Length(TPiece p) const;
  bool Continues(TPiece p) const;
  // The offset at which the piece starts.
  TPos PieceStart(TPiece p) const;
  // The piece holding offset at (the last piece for at == Size()), and its start.
  TPiece PieceAt(TPos at, TPos* start = nullptr) const;
  // True when p names a piece of the chain.
  bool IsLive(TPiece p) const;
  // True when the piece is held in memory (edited).
  bool IsEdited(TPiece p) const;

  // ---- Reading ----

  // The bytes from at (at most len, fewer at the end).
  std::string Read(TPos at, TPos len) const;
  // Calls sink(data, size) for the bytes from `from` to `to` in order, a block at a time; the
  // sink returns false to stop. The fast path of counting and searching.
  template <class Sink>
  void ForEachBlock(TPos from, TPos to, Sink&& sink) const {
    ForEachBlockImpl(from, to, [](void* s, const char* d, size_t n) { return (*static_cast<Sink*>(s))(d, n); }, &sink);
  }

  // The text from `from` to `to` as the user has it, for a copy kept while another program changed
  // its open file in place: sink(data, size) gets the bytes in order, except where the file no
  // longer holds the bytes the text was read from and the chain did not keep them (a stretch never
  // read before the change, or pushed out of the cache and read again changed): such a stretch
  // comes as lost(size), its length in the text, in its place. Each returns false to stop.
  template <class Sink, class Lost>
  void ForEachKeptBlock(TPos from, TPos to, Sink&& sink, Lost&& lost) const {
    ForEachBlockWalk(
        from, to, [](void* s, const char* d, size_t n) { return (*static_cast<Sink*>(s))(d, n); }, &sink,
        [](void* l, size_t n) { return (*static_cast<Lost*>(l))(n); }, &lost);
  }

  // The text from `from` to `to` in order as it is held: stretches of the open file as its
  // descriptor and file offset (data null, n bytes), held text as bytes (fd -1). The sink
  // returns false to stop. The fast path of a save that copies unedited text within the kernel.
  template <class Sink>
  void ForEachStretch(TPos from, TPos to, Sink&& sink) const {
    ForEachStretchImpl(
        from, to,
        [](void* s, const char* d, size_t n, int fd, TPos fo) { return (*static_cast<Sink*>(s))(d, n, fd, fo); }, &sink);
  }

  // ---- The index pass ----

  // Bytes between line checkpoints (tests make it small). Takes effect from the next load.
  void SetCheckpointBytes(TPos bytes);
  // Goes on with the pass for about budget bytes; true when it has reached the end.
  bool IndexStep(TPos budget);
  void IndexAll();
  bool Indexed() const;
  // The line counter's irregular flag for the open file (the binary judgement), from the bytes
  // the readers of the chain took: true, with the flag, when every byte of the file went through
  // them in order (the file opened from its start and found unchanged); false when the file must
  // be counted on its own. Raises FileIoError when a file with control characters cannot be read
  // again for the block walk.
  bool FileIrregular(bool& irregular) const;
  // How far the pass has gone: lines, rows and characters are known before this offset.
  TPos IndexedTo() const;
  // Totals (of the part indexed so far while the pass goes).
  std::int64_t LineCount() const;
  std::int64_t RowCount() const;
  std::int64_t CharCount() const { return Size(); }

  // ---- Display lines and positions ----

  // Line n (from 1); false when it does not exist or lies beyond the indexed part. Without
  // ranges its PieceRanges stay empty (a reader of whole lines needs only where they lie), and
  // the line found last, whose end is known, is not walked again: asking about a long line
  // costs no walk over it.
  bool Line(std::int64_t n, TLineInfo& info, bool ranges = true) const;
  // Line n as Line gives it without ranges, and its bytes (its line end left out with
  // withoutEnd), read in the same walk: the way to read the lines in order.
  bool LineWithText(std::int64_t n, TLineInfo& info, std::string& text, bool withoutEnd) const;
  // The line holding offset at (line numbers NoLine beyond the indexed part; the start, first
  // piece, length and line end are always given). False for an offset outside the text. Without
  // ranges, as Line.
  bool LineAt(TPos at, TLineInfo& info, bool ranges = true) const;
  // The text of line n, its line end included unless withoutEnd.
  std::string LineText(std::int64_t n, bool withoutEnd) const;
  // Where line n starts and its length (its line end included), when both are known without a
  // walk over the line: its start and the next line's from the checkpoints, the marks or the lines
  // found last, the text's end after the last line. A line longer than the checkpoints' spacing
  // has a checkpoint at its end, so that its length is mostly known. False when not known.
  bool KnownLineSpan(std::int64_t n, TPos& start, TPos& length) const;
  // The line that holds wrapped row `row` (the last line whose FirstRow is not beyond it).
  // Without ranges, as Line.
  bool LineOfRow(std::int64_t row, TLineInfo& info, bool ranges = true) const;

  // ---- Edits ----

  // Removes len bytes from at and puts text in their place. The pieces touched are cut again by
  // the loader's rule from memory; the last of them keeps its line's continuation unless the
  // text ends a line. Returns the changed lines; with undo, the record to take it back.
  TChangedLines Replace(TPos at, TPos len, std::string_view text, TChainEdit* undo = nullptr);
  // Puts the whole text of the file fileName (Windows-1251 name) in place of the text from at to
  // the end, as one edit like Replace. The file is held as the open file is, a stretch read
  // through the block cache and cut when walked, so a text rewritten elsewhere comes back
  // without being held in memory. The file stays open while the chain lives (until the next
  // OpenFile or SetText), so its name may be removed at once; the file must not be changed
  // afterwards. False, with nothing changed, when at is not a piece start or the file cannot be
  // opened (errnoOut says why): the caller then puts the text in with Replace.
  //
  //   before:  [ file 0..120 )[ mem ][ file 620..900 )
  //   at:            ^
  //   after:   [ file 0..80 )[ taken file 0..size )
  bool ReplaceRestWithFile(TPos at, const std::string& fileName, TChangedLines& changed, TChainEdit* undo,
                           int& errnoOut);
  // Takes an edit back (the record then redoes it) or makes it again.
  TChangedLines Apply(TChainEdit& edit);

  // Checks the whole structure against itself (for tests): the span tree and its look-ups, and
  // the index against a walk over the whole text (the totals, where the pass stands, every
  // checkpoint and every line start known beside them).
  bool SelfCheck(std::string* why = nullptr) const;
  // The work the chain has done since it was made: steps through its span list and bytes of
  // pieces it cut and walked (how the cost of a run of edits grows with the text; for tests).
  std::int64_t WorkDone() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  void ForEachBlockImpl(TPos from, TPos to, bool (*call)(void*, const char*, size_t), void* sink) const;
  void ForEachStretchImpl(TPos from, TPos to, bool (*call)(void*, const char*, size_t, int, TPos), void* sink) const;
  // ForEachBlock, and with lost ForEachKeptBlock.
  void ForEachBlockWalk(TPos from, TPos to, bool (*call)(void*, const char*, size_t), void* sink,
                        bool (*lost)(void*, size_t), void* lostSink) const;
};
