#pragma once
// The character styles of the active file's text (the format resource's codes 1 italic, 2 bold,
// 3 underline, 4 italic and bold, 5 italic and underline, 6 bold and underline; 0 plain). They
// are kept by offset, as runs of one code, and move with the text: every change of the text
// moves the styles after it, drops those of the removed characters and gives new characters the
// plain code, while characters written over one for one keep theirs (typing in overwrite mode,
// HEX bytes). Each change gives a record that takes it back, so undo restores styles exactly as
// it restores bytes. A line's style list (one code per character, as the views and the markup
// read it) is a window onto these runs.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/PieceChain.h"

// One run of characters of one non-plain code.
struct TStyleRun {
  TPos At = 0;  // offset (relative to the record's offset inside a TStyleEdit)
  TPos Length = 0;
  char Code = 0;  // 1 to 6
  bool operator==(const TStyleRun& o) const { return At == o.At && Length == o.Length && Code == o.Code; }
};

// What one change did to the styles: Length characters at At now carry NewRuns where OldLength
// characters carried OldRuns. Apply takes it back; applied again it makes it again.
struct TStyleEdit {
  TPos At = 0;
  TPos OldLength = 0, NewLength = 0;
  std::vector<TStyleRun> OldRuns, NewRuns;
};

class TCharStyles {
 public:
  bool Empty() const { return runs_.empty(); }
  void Clear() { runs_.clear(); }
  // The code of the character at an offset (0 plain).
  int CodeAt(TPos at) const;
  // The codes of len characters from at, one byte 0..6 each; empty when all are plain.
  std::string Codes(TPos at, TPos len) const;
  // The text at `at` had len characters replaced by n: the first min(len, n) keep their codes,
  // the rest of the removed ones lose theirs, the further new ones are plain, and the styles
  // after the change move with the text. Returns the record (nothing when no style is held or
  // touched, so an unstyled file costs nothing).
  bool TextReplaced(TPos at, TPos len, TPos n, TStyleEdit* edit);
  // Gives the characters from at the codes (bytes 0..6; other values count as plain).
  bool SetCodes(TPos at, const std::string& codes, TStyleEdit* edit);
  // Takes an edit back, or (applied again) makes it again.
  void Apply(TStyleEdit& edit);
  const std::vector<TStyleRun>& Runs() const { return runs_; }

 private:
  // Takes the runs of [from, to) out, relative to from.
  std::vector<TStyleRun> Extract(TPos from, TPos to);
  void Shift(TPos from, TPos delta);
  void Put(TPos at, const std::vector<TStyleRun>& rel);
  // Joins neighbouring runs of one code.
  void Normalise();
  std::vector<TStyleRun> runs_;  // sorted, not overlapping, codes 1..6
};
