#pragma once
// A run's line held with a gap where the search goes on: what the search has passed lies in front
// of the gap, the rest of the line behind it, and a replacement changes only the text at the gap,
// so a run of finds over a long line moves no more of it than it passes over. The direct step's
// sweep (LineSweep.cpp) and the full walk (LineInterpreter.cpp) hold their lines so.
//
//   buffer:  [ front: the line up to the gap | ....gap.... | back: the rest of the line ]
//            0                               gl            gr                           end
#include <algorithm>
#include <string>

#include "context/DirectStepCore.h"
#include "foundation/LineText.h"

// A line held with a gap. The gap moves only as far as an edit or a reader
// of the line from a place in front of it needs: what lies behind the gap is read in one piece
// from any place behind the gap.
class TGapText {
 public:
  // Takes the text of `line` (its buffer), the gap at its end (of no size until an edit needs one).
  void Load(std::string& line) {
    buf_.swap(line);
    line.clear();
    gl_ = gr_ = static_cast<int>(buf_.size());
    hidden_ = 0;
  }
  // The line becomes a copy of text (the buffer keeps its room).
  void Assign(const TLineText& text);
  int Size() const { return gl_ + End() - gr_ - hidden_; }
  int Gap() const { return gl_; }

  // The gap to `to` (0-based position in the line). The few characters a step passes over are
  // moved in place; without a gap they stay where they are.
  void MoveGap(int to);
  // Whether the character c stands in [from, to) of the line.
  bool Holds(char c, int from, int to) const;
  // The line from the gap on.
  const char* Back() const { return buf_.data() + gr_; }
  const char* Front() const { return buf_.data(); }
  // The line as a view of its two stretches.
  TLineText View() const { return {buf_.data(), static_cast<size_t>(gl_), Back(), static_cast<size_t>(Size())}; }
  // The line from `from` (0-based) on in one piece, as a step reads it: the gap is moved in front
  // of `from` when it stands behind it, else it stays where it is.
  TStepLine Tail(int from) {
    if (from < gl_) MoveGap(std::max(from, 0));
    return {Back(), gl_, Size()};
  }

  // [from, from + length) of the line becomes text; the gap ends up at `from`.
  void Replace(int from, int length, const char* text, int n);
  void Replace(int from, int length, const std::string& text) {
    Replace(from, length, text.data(), static_cast<int>(text.size()));
  }

  // The characters [from, to) of the line into out, across the gap.
  void Copy(int from, int to, std::string& out) const {
    out.clear();
    Append(from, to, out);
  }
  // ... appended to out.
  void Append(int from, int to, std::string& out) const;

  // The last n characters of the line are held apart (a line end that the rows in hand do not
  // search): the line's length and its views leave them out until they are shown again. Nothing
  // is moved.
  void HideEnd(int n) { hidden_ += n; }
  void ShowEnd() { hidden_ = 0; }
  int Hidden() const { return hidden_; }

  // Gives the buffer back as the line's text (the line is empty afterwards; hidden characters
  // are part of it again).
  void Unload(std::string& line);

 private:
  static constexpr int kSlack = 4096;
  int End() const { return static_cast<int>(buf_.size()); }
  // A gap of at least n characters: the buffer grows by at least half, so growing costs the
  // line's length only as often as the line doubles.
  void Widen(int n);

  std::string buf_;
  int gl_ = 0, gr_ = 0;
  int hidden_ = 0;  // characters at the line's end held apart
};
