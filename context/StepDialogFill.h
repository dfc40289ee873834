#pragma once
// What the run-step dialog is shown of a find, made the same way by the full walk (over its
// strings) and by the direct step's sweep (over its line with a gap): the titles of the run and
// the two line boxes, the line the find was made in and the line proposed, each with its mark.
//
// A line the boxes can show whole (up to kStepPreviewWidth characters) is shown by TextPreview,
// as it always was. A longer one is shown as the stretch around its mark, kStepPreviewMargin
// characters on either side, with the place of the stretch in the line: the finds of one long
// line are told apart by where they stand, and showing one costs the stretch, not the line.
#include <string>

#include "foundation/Messages.h"

struct TEditStepFill;
class TEditRec;

constexpr int kStepPreviewWidth = 4096;
constexpr int kStepPreviewMargin = 30;

// A stretch of a line as the pieces its characters lie in, one after the other (at most
// kFillPieces, none of them empty). Made at every find of a long line: the pieces are not
// cleared first.
constexpr int kFillPieces = 5;
struct TFillPieces {
  TTextPiece Piece[kFillPieces];
  int Count = 0;
  void Add(const char* text, int n) {
    if (n > 0) Piece[Count++] = {text, static_cast<size_t>(n)};
  }
};

// A line as the fill reads it: its length, where the characters of any stretch [from, to) of
// it lie, and what is known of them.
class TStepFillLine {
 public:
  virtual ~TStepFillLine() = default;
  virtual int Size() const = 0;
  virtual void Pieces(int from, int to, TFillPieces& out) const = 0;
  // The line is known to hold no control code (its stretches are then not looked through for one).
  virtual bool Plain() const { return false; }
};
// A line held in a string.
class TStepFillString : public TStepFillLine {
 public:
  explicit TStepFillString(const std::string& line) : line_(line) {}
  int Size() const override { return static_cast<int>(line_.size()); }
  void Pieces(int from, int to, TFillPieces& out) const override { out.Add(line_.data() + from, to - from); }

 private:
  const std::string& line_;
};

// The marks of a find.
struct TStepFillMarks {
  int FoundFrom = -1;   // the found context in the input line (0-based; -1: none)
  int FoundLength = 0;
  // The replacement builder's outcome: its status (ReplaceStatus), the start of its last
  // placement (1-based), the position it left and the position the match was tried at.
  std::string_view Status;
  int MatchStart = 0;
  int Pos = 0;
  int PrevPos = 0;
  bool SpanSelection = false;
  // Where the output may differ from the input, for the mark of a long output line: the
  // input's [ChangedFrom, ChangedFrom + ChangedOld) became the output's [ChangedFrom, ChangedFrom
  // + ChangedNew), the lines being the same elsewhere (ChangedFrom < 0: the whole lines). What
  // differs within it is marked.
  int ChangedFrom = -1;
  int ChangedOld = 0;
  int ChangedNew = 0;
};

// The titles: the position info of the record, its masks and the row's two texts.
void FillStepTitles(TEditStepFill& f, const TEditRec& e, const std::string& searchText, const std::string& replaceText);
// The file templates the run-step dialog shows, given the run's masks: the input a work file
// stands in for (the clipboard, a list), as the dialog's file line names it (ShownFileOfRun).
std::string ShownMasksOfRun(const TEditRec& e, const std::string& masks);

// The two line boxes and their marks; false (the output box left to the caller) when the output
// is the builder's message: the line unchanged and the status a failure ("?...").
void FillStepLines(TEditStepFill& f, const TStepFillLine& input, const TStepFillLine& output, const TStepFillMarks& m);

// The stretch a long line's preview shows around [from, from + length): [first, last).
void StepPreviewStretch(int size, int from, int length, int& first, int& last);
