#pragma once
// The editor's text as an editor-driven run (the editor's search and replace) sees it: the
// page block's TEditorRunText over the active file's chain. Lines cross in Windows-1251 and
// read in order at the speed of the chain's block reader.
#include <memory>
#include <optional>

#include "editor/StrucRec.h"
#include "pageblock/LineIO.h"

class TEditorChainRunText : public TEditorRunText {
 public:
  explicit TEditorChainRunText(TStrucRec& rec) : rec_(rec) {}
  int LineCount() const override;
  std::string Line(int n, bool withEnd) override;
  std::int64_t LineStart(int n) const override;
  std::string LineEnd(int n) const override;
  bool HexView() const override { return rec_.ViewMode == 2; }
  std::string ToFileCodePage(const std::string& text) override { return EncodeToFileCodePage(rec_, text); }
  CyrPage TextPage() const override { return FilePage(rec_); }
  std::string FileLine(int n, bool withEnd) override;
  bool CodePageKeepsBytes() override;
  void MarkChanged() override { rec_.Modified = true; }
  void PatchLine(int n, int pos, int count, const std::string& text) override;
  // A text that ends with a line end replaces the line with its end; otherwise the line's own
  // end stays.
  void ReplaceLine(int n, const std::string& text) override;
  std::int64_t KnownLineLength(int n) override;
  std::int64_t FindLiteral(int n, std::int64_t from, std::int64_t to, const std::string& literal, bool fold, bool last,
                           const std::function<bool()>& goOn) override;

 private:
  TStrucRec& rec_;
  // The line read last and its start: the run asks for the start of the line it has just read,
  // and asking the chain again would lose its place in the sequential walk.
  // The same place serves the replacement of that line. Any change of the text forgets it.
  // Line n's place (without its piece ranges): the one kept, or found into `found`; null when
  // there is no line n.
  const TLineInfo* LineInfoOf(int n, TLineInfo& found) const;
  int lastLine_ = 0;
  TLineInfo last_;
  // Whether the file's code page gives every byte back unchanged: asked for each line written,
  // worked out once (the code page does not change during a run).
  std::optional<bool> keepsBytes_;
};

// Makes the record's text the one editor-driven runs work on: the line count is completed
// first, and a text of more lines than a run can number is refused with a message (false).
// The returned object stays installed as EditorRunText until it is destroyed.
std::unique_ptr<TEditorChainRunText> BeginEditorRun(TStrucRec& rec);
