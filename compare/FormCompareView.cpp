#include "compare/FormCompareView.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "compare/CompareSearch.h"
#include "compare/FormFragmentView.h"
#include "compare/FormMatchFiles.h"
#include "compare/LineCompare.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2FileTexts.h"
#include "editor/KeyInterpreter.h"
#include "editor/OpenFiles.h"
#include "editor/ViewRenderer.h"
#include "editor/StrucRec.h"
#include "foundation/ModalResult.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/StartState.h"
#include "foundation/HeldFile.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"

namespace {

// The compared files typed into and not saved, as the program's end meets them: the editor in
// front with the question its close asks about them ("Отмена" keeps the comparison and the
// program), or, at a signal, each kept in a recovery file beside its own file, which the next
// start offers in the editor.
std::unique_ptr<TUnsavedWorkEntry> ComparisonWork;
// The compared files as the comparison read or wrote them, the user's work in hand while it
// stands: a file the program changed under a pane marks it changed, and its save asks first.
std::unique_ptr<THeldFile> ComparedHeld[2];
// A test whose program a signal ended leaves its comparison to no one: the next starts without.
const TStartStateRestore kRestore([] {
  ComparisonWork.reset();
  for (auto& held : ComparedHeld) held.reset();
  CompareRec = TCompareState{};
  ActiveCompareFile = 0;
  CompareFileName1.clear();
  CompareFileName2.clear();
});

bool ComparedFilesChanged() { return CompareRec.Active && (CompareRec.Cmp1.Modified || CompareRec.Cmp2.Modified); }

void KeepComparedFiles() {
  for (int n : {1, 2}) {
    TCompareFile& f = CompareRec.Cmp(n);
    if (!f.Modified) continue;
    KeepFileText(f.Pieces, n == 1 ? CompareFileName1 : CompareFileName2, 0);
  }
}

void WatchComparedFiles(TFormShowFile2* form) {
  const QPointer<TFormShowFile2> editor = form;
  ComparisonWork = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      form, [editor] { return editor && ComparedFilesChanged(); },
      [editor] {
        if (!editor) return true;
        ShowInFront(editor);
        return EndLineCompare(editor);
      },
      [] { KeepComparedFiles(); }});
  for (int n : {1, 2}) {
    ComparedHeld[n - 1] = std::make_unique<THeldFile>([n] { return CompareRec.Active && CompareRec.Cmp(n).Modified; },
                                                      [n] { CompareRec.Cmp(n).Modified = true; });
    ComparedHeld[n - 1]->Took(n == 1 ? CompareFileName1 : CompareFileName2);
  }
}

void ShowPageOf(TFormShowFile2* form) {
  form->DrawView();
  const QSignalBlocker quiet(form->sbVer);
  form->sbVer->setRange(1, std::max(1, ScrollBarValue(CompareRec.RowCount, CompareRec.RowCount)));
  form->sbVer->setValue(ScrollBarValue(CompareScrollPosition(CompareRec), CompareRec.RowCount));
  form->ShowEditStatus();
}

QColor Colour(int bgr) { return ColourOfBgr(bgr); }

}  // namespace

void ShowComparePage(TFormShowFile2* form) { ShowPageOf(form); }

const THeldFile* ComparedHeldFile(int file) {
  return file == 1 || file == 2 ? ComparedHeld[file - 1].get() : nullptr;
}

void ComparedFileWritten(int file) {
  if ((file == 1 || file == 2) && ComparedHeld[file - 1])
    ComparedHeld[file - 1]->Took(file == 1 ? CompareFileName1 : CompareFileName2);
}

void ShowComparePosition(TFormShowFile2* form) {
  const int rh = std::max(StrucRec.RowHeight, 1), cw = std::max(StrucRec.CharWidth, 1);
  const TComparePosition pos =
      ComparePositionAt(CompareRec, StrucRec.CodePage, StrucRec.CaretX / cw, StrucRec.CaretY / rh);
  if (!pos.OnFile) {
    // A rule row or the line numbers: no file's position.
    form->SetPanelText(0, " ");
    form->SetPanelText(1, " ");
    return;
  }
  form->SetPanelText(0, pos.Char);
  form->SetPanelText(1, pos.Place);
  form->SetPanelText(4, pos.File);
  // The status timer shows the caret's file again.
  if (pos.OnText) form->CmpStatusText = pos.File;
}

void PaintCompareCells(QPainter& p, int col, int row, const std::string& text, const QColor& colour, TCellSize cell,
                       CyrPage page) {
  p.setPen(colour);
  const QString chars = StoredTextToQt(text, page);
  for (qsizetype c = 0; c < chars.size(); ++c)
    p.drawText(QRect((col + static_cast<int>(c)) * cell.CharWidth, row * cell.RowHeight, cell.CharWidth, cell.RowHeight),
               Qt::AlignCenter, QString(chars[c]));
}

void PaintCompareLines(const TCompareState& st, const TStrucRec& rec, QImage& image, const QFont& font) {
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  image.fill(Colour(rec.ClrBgr));
  QPainter p(&image);
  p.setFont(font);
  const CyrPage page = CyrPageOfCodeName(st.CodePage);
  auto cells = [&](int col, int row, const std::string& text, const QColor& colour) {
    PaintCompareCells(p, col, row, text, colour, TCellSize{rh, cw}, page);
  };
  for (size_t k = 0; k < st.Rows.size(); ++k) {
    const TCompareRow& r = st.Rows[k];
    const int row = static_cast<int>(k);
    if (r.File == 0) continue;
    cells(0, row, r.Label, Colour(rec.ClrSin));
    if (r.Shown) {
      cells(10, row, r.Text, Colour(r.File == 1 ? rec.ClrF1 : rec.ClrF2));
      if (r.Continues) cells(st.MaxLineSize + 10, row, "&", Colour(rec.ClrSpc));
      if (r.EndsLine && !st.Binary()) {
        p.setPen(Colour(rec.ClrSpc));
        p.drawText(QRect((static_cast<int>(r.Text.size()) + 10) * cw, row * rh + 2, cw, rh), Qt::AlignCenter,
                   QStringLiteral("|"));
      }
    }
    // The marks of a pair lie on the border between its F1 and its F2 row.
    if (r.File == 1)
      for (int col : r.Marks) p.fillRect((col + 10) * cw, (row + 1) * rh - 1, cw, 2, Colour(rec.ClrDif));
  }
  // The context the search found is inverted, as the editor marks a selection.
  for (size_t k = 0; k < st.Rows.size(); ++k) {
    int first = 0, last = 0;
    if (!CompareFoundCells(st, k, first, last)) continue;
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect((first + 10) * cw, static_cast<int>(k) * rh, (last - first + 1) * cw, rh, Colour(rec.ClrBgr));
    p.restore();
  }
  p.setPen(Colour(rec.ClrSin));
  const int x = 10 * cw - cw / 2;
  p.drawLine(x, 1, x, (st.ViewRows + 1) * rh);
  if (rec.CaretY != -1) TViewRenderer::DrawCaret(p, rec.CaretX, rec.CaretY, TCellSize{rh, cw});
}

bool RunCompareInEditor(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                        const std::function<bool()>& run, const std::function<void()>& show) {
  if (CompareRec.Active && !QuerySaveComparedFiles(CompareRec)) return false;
  const bool wasComparing = CompareRec.Active;
  if (!wasComparing) form->ParkActiveFile();
  // An editor without a file (none opened yet, or the last comparison ended into an empty view)
  // has no picture to draw the comparison on: the view is set up anew.
  if (StrucRec.ViewRows == 0 || StrucRec.RowHeight == 0 || form->ViewImage().isNull()) form->SetupViewFont();
  CompareRec.Cmp1.Name = name1;
  CompareRec.Cmp2.Name = name2;
  CompareFileName1 = name1;
  CompareFileName2 = name2;
  CompareRec.CodePage = StrucRec.CodePage;
  CompareRec.StopRequest = false;
  StrucRec.CaretX = 10 * StrucRec.CharWidth + 1;
  StrucRec.CaretY = 1;
  if (!run()) {
    FreeFragmentData(CompareRec, FragRec);
    form->UnparkActiveFile();
    // No file to come back to: the text view, empty.
    if (StrucRec.FileName.empty()) StrucRec.ViewMode = 0;
    form->DrawView();
    return false;
  }
  form->setWindowTitle(ToQt(CompareRec.Caption));
  StrucRec.ViewShiftX = 0;
  WatchComparedFiles(form);
  show();
  // The comparison's summary after the first page's caret texts: the start shows it first.
  form->CmpStatusText = CompareRec.StatusText;
  form->SetPanelText(4, CompareRec.StatusText);
  if (form->Timer2) form->Timer2->start();
  return true;
}

bool StartLineCompare(TFormShowFile2* form, const std::string& name1, const std::string& name2,
                      const CompareOptions& options) {
  return RunCompareInEditor(
      form, name1, name2,
      [&] {
        CompareRec.ViewRows = StrucRec.ViewRows;
        return CompareFilesByLines(CompareRec, options, true);
      },
      [&] { ShowPageOf(form); });
}

bool EndLineCompare(TFormShowFile2* form) {
  if (!QuerySaveComparedFiles(CompareRec)) return false;
  ComparisonWork.reset();
  for (auto& held : ComparedHeld) held.reset();
  // The comparison dialog kept for "Перезагрузить" is closed for good (its settings written).
  if (FormMatchFiles && !FormMatchFiles->isVisible()) FormMatchFiles->done(mrAbort);
  FreeFragmentData(CompareRec, FragRec);
  ActiveCompareFile = 0;
  if (form->Timer2) form->Timer2->stop();
  form->CmpStatusText.clear();
  form->UnparkActiveFile();
  form->SetPanelText(4, "");
  if (StrucRec.FileName.empty()) {
    // No file to come back to: the window shows the text view, empty.
    StrucRec.ViewMode = 0;
    form->ClearEditorView(false);
    form->setWindowTitle(ToQt(TranslateStr(editorfiles::kNoCaption)));
  } else {
    form->SetupViewFont();
    form->RefreshEditorCaption();
    form->PaintSelection(true);
  }
  return true;
}

bool CompareLineViewKey(TFormShowFile2* form, int key, bool ctrl) {
  // While a search runs over a window's text the keys wait (Esc stops the search instead).
  if (CompareRec.SearchRunning) return true;
  TStrucRec& rec = StrucRec;
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  const int row = rec.CaretY / rh;
  const int lastPairRow = (CompareRec.ViewRows - 1) / 3 * 3 + 1;
  bool page = false;
  switch (key) {
    case Qt::Key_Escape:
      if (ctrl) return false;
      EndLineCompare(form);
      return true;
    case Qt::Key_Home:
      if (ctrl) {
        CompareHome(CompareRec);
        rec.CaretX = 10 * cw + 1;
        rec.CaretY = 1;
        page = true;
      } else {
        rec.CaretX = 10 * cw + 1;
      }
      break;
    case Qt::Key_End:
      if (ctrl) {
        CompareEnd(CompareRec);
        rec.CaretX = 10 * cw + 1;
        rec.CaretY = 1;
        page = true;
      } else if (row < static_cast<int>(CompareRec.Rows.size()) && CompareRec.Rows[static_cast<size_t>(row)].File != 0) {
        rec.CaretX = (static_cast<int>(CompareRec.Rows[static_cast<size_t>(row)].Text.size()) + 10) * cw + 1;
      }
      break;
    case Qt::Key_PageDown:
      if (ctrl) return false;
      page = ComparePageDown(CompareRec);
      break;
    case Qt::Key_PageUp:
      if (ctrl) return false;
      page = ComparePageUp(CompareRec);
      break;
    case Qt::Key_Up:
      if (ctrl) return false;
      if (row == 0)
        page = CompareRowUp(CompareRec);
      else
        rec.CaretY -= rh;
      break;
    case Qt::Key_Down:
      if (ctrl) return false;
      if (row >= lastPairRow)
        page = CompareRowDown(CompareRec);
      else
        rec.CaretY += rh;
      break;
    case Qt::Key_Left:
      if (ctrl) return false;
      if (rec.CaretX / cw > 0) rec.CaretX -= cw;
      break;
    case Qt::Key_Right: {
      if (ctrl) return false;
      // On the empty row between pairs and inside a row's text the caret just moves. Past the
      // text's end the windows move on by a row when the caret is near the bottom, as Down
      // does there; nothing when neither window can move on.
      const bool textRow = row < static_cast<int>(CompareRec.Rows.size()) && CompareRec.Rows[static_cast<size_t>(row)].File != 0;
      const int column = rec.CaretX / cw - 10;
      if (!textRow || column < static_cast<int>(CompareRec.Rows[static_cast<size_t>(row)].Text.size())) {
        rec.CaretX += cw;
        break;
      }
      if (CompareRec.Cmp1.CanPageDown == 0 && CompareRec.Cmp2.CanPageDown == 0) return true;
      if (row > CompareRec.ViewRows - 3) page = CompareRowDown(CompareRec);
      else rec.CaretX += cw;
      break;
    }
    default:
      return false;
  }
  if (page) {
    ShowPageOf(form);
  } else {
    form->DrawView();
    form->ShowEditStatus();
  }
  return true;
}

void RegisterCompareViews() {
  // Esc in view mode 3, also when the editor is closed during a comparison: the comparison ends
  // first (asking about modified compared files) and the parked file comes back.
  CompareViewEscape = [](TFormShowFile2* form) {
    if (StrucRec.ViewMode < 3 && StrucRec.OpenRequest == 5) {
      // Leaving file 1 opened to choose a fragment: the editor's own file comes back.
      StrucRec.OpenRequest = -1;
      if (ParkedFile) form->UnparkActiveFile();
      form->EnableEditCommands();
      // Its edits can be taken back as before the fragment was chosen.
      form->ShowHistoryActions();
      form->SetPanelText(4, "");
    } else if (StrucRec.ViewMode == 4 || StrucRec.ViewMode == 5) {
      // The fragment views' Esc.
      return EndLineCompare(form);
    } else if (CompareRec.Active && !CompareRec.SearchRunning) {
      return EndLineCompare(form);
    }
    return true;
  };
  // The editor's key interpreter hands the movement keys of the comparison views over as
  // commands: view mode 3 to the comparison by lines, 4 and 5 to the fragment views.
  CompareViewKey = [](TFormShowFile2* form, KeyCommand c) {
    const int mode = StrucRec.ViewMode;
    if (mode < 3 || mode > 5 || (mode == 3 && !CompareRec.Active)) return;
    struct Key {
      KeyCommand command;
      int key;
      bool ctrl;
    };
    static const Key keys[] = {
        {KeyCommand::CtrlHome, Qt::Key_Home, true}, {KeyCommand::CtrlEnd, Qt::Key_End, true},
        {KeyCommand::Home, Qt::Key_Home, false},    {KeyCommand::End, Qt::Key_End, false},
        {KeyCommand::PageUp, Qt::Key_PageUp, false}, {KeyCommand::PageDown, Qt::Key_PageDown, false},
        {KeyCommand::Up, Qt::Key_Up, false},        {KeyCommand::Down, Qt::Key_Down, false},
        {KeyCommand::Left, Qt::Key_Left, false},    {KeyCommand::Right, Qt::Key_Right, false},
    };
    for (const Key& k : keys)
      if (k.command == c) {
        if (mode == 3) CompareLineViewKey(form, k.key, k.ctrl);
        else FragmentViewKey(form, k.key, k.ctrl);
        return;
      }
  };
  CompareViewDraw = [](TFormShowFile2* form) {
    if (StrucRec.ViewMode != 3) return FragmentViewDraw(form);
    if (StrucRec.ViewMode != 3 || !CompareRec.Active) return;
    QImage& image = form->Renderer().Image();
    if (image.isNull()) return;
    PaintCompareLines(CompareRec, StrucRec, image, form->Renderer().Font());
  };
  CompareViewResize = [](TFormShowFile2* form) {
    if (StrucRec.ViewMode != 3) return FragmentViewResize(form);
    if (StrucRec.ViewMode != 3 || !CompareRec.Active || CompareRec.SearchRunning) return;
    CompareRec.ViewRows = StrucRec.ViewRows;
    DrawComparePage(CompareRec);
    ShowPageOf(form);
  };
  CompareViewScroll = [](TFormShowFile2* form, bool vertical, ScrollCode code, int position) {
    if (vertical && StrucRec.ViewMode != 3) return FragmentViewScroll(form, code, position);
    if (!vertical || StrucRec.ViewMode != 3 || !CompareRec.Active || CompareRec.SearchRunning) return;
    switch (code) {
      case ScrollCode::LineUp: CompareRowUp(CompareRec); break;
      case ScrollCode::LineDown: CompareRowDown(CompareRec); break;
      case ScrollCode::PageUp: ComparePageUp(CompareRec); break;
      case ScrollCode::PageDown: ComparePageDown(CompareRec); break;
      case ScrollCode::ThumbReleased:
        CompareScrollTo(CompareRec, ScrollBarPosition(position, CompareRec.RowCount));
        break;
      default: return;
    }
    ShowPageOf(form);
  };
  CompareViewStatus = [](TFormShowFile2* form) {
    if (StrucRec.ViewMode != 3) return FragmentViewStatus(form);
    if (!CompareRec.Active) return;
    ShowComparePosition(form);
  };
}
