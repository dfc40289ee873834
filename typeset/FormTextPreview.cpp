/*
 * Switches the file editor's pane into the print views and back, working on the shared StrucRec
 * and PreviewState. Entering prepares the printer and sets the file's view aside in Entry; each
 * drawing hands a fresh TPreviewPane to the preview functions and then copies the resulting bar
 * values and button states to the window. Leaving puts Entry back and redraws the file. The editor
 * reaches all this through hooks that RegisterTextPreview must fill first.
 */
#include "typeset/FormTextPreview.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>

#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2Print.h"
#include "editor/StrucRec.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/SpecPrinter.h"
#include "typeset/TextPreview.h"
#include "typeset/TextPrint.h"

namespace {

// What the preview takes of the file's view and gives back on Esc: the text stays in the record
// (the pages are drawn from it), only the view's fields are set aside.
struct TPreviewEntry {
  // True from entering the preview until LeavePreview; when it is false, leaving falls back to
  // view mode 0.
  bool Active = false;
  int ViewMode = 0, ViewShiftX = 0, CaretX = -1, CaretY = -1;
  std::string Status[5];
};
TPreviewEntry Entry;

// Built anew for each drawing, since the panel may have been resized. Image points at the
// renderer's own picture, so what is drawn there is what the pane shows.
TPreviewPane PaneOf(TFormShowFile2* w) {
  TPreviewPane pane;
  pane.Image = &w->Renderer().Image();
  pane.Font = w->Renderer().Font();
  pane.LineHeight = std::max(1, StrucRec.RowHeight);
  pane.PanelWidth = w->Panel2->width();
  pane.PanelHeight = w->Panel2->height();
  return pane;
}

void SetBar(QScrollBar* bar, const TPreviewBar& b) {
  // Without the blocker, setting the bar would send its value change signals as if the user had
  // scrolled. The range goes before the value, because setValue holds the value to the range in
  // force.
  const QSignalBlocker quiet(bar);
  bar->setRange(b.Minimum, std::max(b.Minimum, b.Maximum));
  bar->setSingleStep(b.SmallChange);
  bar->setPageStep(std::max(1, b.LargeChange));
  bar->setValue(b.Position);
}

void ShowTurnActions(TFormShowFile2* w) {
  w->Action("aPrevb")->setEnabled(PreviewState.PrevbEnabled);
  w->Action("aPrevf")->setEnabled(PreviewState.PrevfEnabled);
}

// The picture shown from offset 0 with the caret at the bottom left, the scroll bars at 1.
void Refresh(TFormShowFile2* w) {
  TStrucRec& rec = StrucRec;
  rec.ViewShiftX = 0;
  rec.CaretX = 0;
  rec.CaretY = std::max(0, w->Renderer().Image().height() - 16);
  SetBar(w->sbVer, PreviewState.Vertical);
  SetBar(w->sbHor, PreviewState.Horizontal);
  ShowTurnActions(w);
  w->pbInfo->update();
}

// Pass refresh as false when the page view will be drawn over the page: the scroll bars and offset
// are then left alone, and only the turn buttons follow the new page.
void DrawOnePage(TFormShowFile2* w, bool refresh) {
  TPreviewPane pane = PaneOf(w);
  ShowPreviewOnePage(StrucRec, pane);
  if (refresh) Refresh(w);
  else ShowTurnActions(w);
}

void DrawGrid(TFormShowFile2* w) {
  TPreviewPane pane = PaneOf(w);
  ShowPreviewMultiPage(StrucRec, pane);
  Refresh(w);
}

void DrawPageView(TFormShowFile2* w) {
  TPreviewPane pane = PaneOf(w);
  ShowPageView(StrucRec, pane);
  SetBar(w->sbVer, PreviewState.Vertical);
  SetBar(w->sbHor, PreviewState.Horizontal);
  w->pbInfo->update();
}

// The grid laid out anew with the zoom of the toolbar's field, from page 1.
void StartGrid(TFormShowFile2* w) {
  TPreviewState& s = PreviewState;
  const auto* field = w->findChild<QLineEdit*>(QStringLiteral("edPrev"));
  // The zoom is read from the field at each new layout, so an edited value takes effect here;
  // without the field it is 70%.
  s.PreviewZoom = PreviewZoomOfText(field ? FromQt(field->text()) : std::string("70%"));
  s.PreviewSlotCount = -1;
  s.PreviewPagePositions.clear();
  // The saved pictures belong to the old layout, so they are dropped before the grid is drawn.
  s.SavedPaneBitmap = QImage();
  s.SavedPageBitmap = QImage();
  s.PreviewFirstPage = 1;
  DrawGrid(w);
}


}  // namespace

void aPgOneMltExecute(TFormShowFile2* w, const std::string& sender) {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty()) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return;
  }
  if (rec.IsBinary) {
    ShowMsg(TranslateStr("Файл ") + ShortenPath(rec.FileName, 30) + TranslateStr(" двоичный"), 1);
    return;
  }
  // The view is set aside only when coming from the file. Switching between one page and the grid
  // also lands here, and saving then would replace the file's caret and mode with the preview's
  // own.
  if (rec.ViewMode != 6 && rec.ViewMode != 7) {
    // The printer first: a preview that cannot lay out its pages is not entered.
    if (!rec.PagesReady && !PreparePrinter(rec, SpecPrinter())) return;
    Entry.Active = true;
    Entry.ViewMode = rec.ViewMode;
    Entry.ViewShiftX = rec.ViewShiftX;
    Entry.CaretX = rec.CaretX;
    Entry.CaretY = rec.CaretY;
    for (int i = 0; i < 5; ++i) Entry.Status[i] = w->PanelText(i);
    // Keeps the former view mode while the preview is up; LeavePreview sets it to -1.
    rec.OpenRequest = rec.ViewMode;
    rec.ViewMode = 6;
  } else if (!rec.PagesReady && !PreparePrinter(rec, SpecPrinter())) {
    return;
  }
  for (int i = 0; i < 4; ++i) w->SetPanelText(i, "");
  w->SetPanelText(4, TranslateStr("Возврат в редактор - ESC"));
  // The print commands are enabled after the editing commands are disabled, so that those in both
  // groups stay usable.
  w->DisableEditCommands();
  for (const char* name : {"hmPrintSetup", "hmPrintFont", "hmPrintPreview", "aPgOne", "aPgMlt", "aPrnt", "hmPrint",
                           "hmAbPrint", "aPrev", "tbPrev", "edPrev", "updPrev"})
    w->SetCommandEnabled(name, true);
  rec.ViewShiftX = 0;
  PreviewState.PrintCurrentPage = 1;
  if (sender == "aPgOne") PreviewState.MultiPage = false;
  if (sender == "aPgMlt") PreviewState.MultiPage = true;
  if (!PreviewState.MultiPage) {
    PreviewState.PreviewSlotCount = -1;
    DrawOnePage(w, true);
  } else {
    StartGrid(w);
  }
  w->SetCommandEnabled("hmPrintPreview1", true);
}

void aPrevTurnExecute(TFormShowFile2* w, int step) {
  TStrucRec& rec = StrucRec;
  TPreviewState& s = PreviewState;
  if (rec.ViewMode != 6 && rec.ViewMode != 7) return;
  if (!s.MultiPage) {
    // Turning stops at the ends: on page 5 of 5 a step of +1 stays on 5. With a page count of 0
    // the page is 1.
    s.PrintCurrentPage = std::clamp(s.PrintCurrentPage + step, 1, std::max(1, rec.PageCount));
    if (rec.ViewMode == 6) {
      DrawOnePage(w, true);
    } else {
      // In the page view the page below is redrawn first, without touching the bars, and the view
      // then goes over it.
      DrawOnePage(w, false);
      DrawPageView(w);
    }
    return;
  }
  // The grid turns by as many pages as it has slots: with 6 slots, page 1 goes to 7 and back to 1.
  // From page 4 a step back would give -2 and is held at 1.
  s.PreviewFirstPage = std::max(1, s.PreviewFirstPage + step * std::max(1, s.PreviewSlotCount));
  rec.ViewMode = 6;
  DrawGrid(w);
}

void hmPrintPreview1Click(TFormShowFile2* w) {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode != 6 && rec.ViewMode != 7) return;
  std::string answer;
  Ui().InputQuery(TranslateStr("Показать страницу"),
                  TranslateStr("Задайте номер страницы из диапазона ") + "1 - " + std::to_string(rec.PageCount), answer);
  int page = 0;
  // Nothing is changed until the number is accepted, so a wrong answer leaves the current view as
  // it was.
  if (!ParsePreviewPage(Trim(answer), rec.PageCount, page)) {
    ShowMsg(TranslateStr("Неверно задан номер страницы"), 2);
    return;
  }
  PreviewState.PrintCurrentPage = page;
  PreviewState.MultiPage = false;
  PreviewState.PreviewSlotCount = -1;
  if (rec.ViewMode == 6) {
    DrawOnePage(w, true);
  } else {
    DrawOnePage(w, false);
    DrawPageView(w);
  }
}

void LeavePreview(TFormShowFile2* w) {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode != 6 && rec.ViewMode != 7) return;
  FreePreviewBitmaps();
  // The mode, offset and caret go back before the redrawing calls below, which work on the record
  // as it then stands.
  rec.ViewMode = Entry.Active ? Entry.ViewMode : 0;
  rec.ViewShiftX = Entry.ViewShiftX;
  rec.CaretX = Entry.CaretX;
  rec.CaretY = Entry.CaretY;
  Entry.Active = false;
  rec.OpenRequest = -1;
  w->EnableEditCommands();
  w->SetCommandEnabled("aPrevb", false);
  w->SetCommandEnabled("aPrevf", false);
  w->SetCommandEnabled("hmPrintPreview1", false);
  // Makes the next entry prepare the printer and its pages again, as the text may be edited in
  // between.
  rec.PagesReady = false;
  w->SetupViewFont();
  w->AdjustViewToPanel();
  w->DrawView();
  w->RefreshEditorCaption();
  w->PaintSelection(false);
  for (int i = 0; i < 4; ++i) w->SetPanelText(i, Entry.Status[i]);
  w->SetPanelText(4, "");
  w->ShowEditStatus();
}

// The lambdas capture nothing and take the window as a parameter or from its global, so the hooks
// do not depend on the life of a particular window.
void RegisterTextPreview() {
  EditorPreviewCommand = [](TFormShowFile2* w, const std::string& sender) { aPgOneMltExecute(w, sender); };
  EditorPreviewTurn = [](TFormShowFile2* w, int step) { aPrevTurnExecute(w, step); };
  EditorPreviewPageCommand = [](TFormShowFile2* w) { hmPrintPreview1Click(w); };
  PreviewViewEscape = [](TFormShowFile2* w) { LeavePreview(w); };
  // Over a page the preview shows the zoom-in pointer.
  PreviewViewCursor = [](TFormShowFile2*, int x, int y) { return PreviewPageAt(x, y) ? 1 : 0; };
  PreviewViewRelease = [](TFormShowFile2* w, int x, int y) {
    TPreviewPane pane = PaneOf(w);
    // Read before the click is handled, since the click can change the view mode. A click made in
    // the page view resets the offset and caret through Refresh; one made in the preview only
    // updates the bars.
    const bool wasPageView = StrucRec.ViewMode == 7;
    if (!PreviewClickAt(StrucRec, pane, x, y)) return;
    if (wasPageView) {
      Refresh(w);
    } else {
      SetBar(w->sbVer, PreviewState.Vertical);
      SetBar(w->sbHor, PreviewState.Horizontal);
      w->pbInfo->update();
    }
  };
  PreviewViewKey = [](TFormShowFile2* w, KeyCommand c) {
    if (StrucRec.ViewMode != 7) return;
    PageViewKey key;
    switch (c) {
      case KeyCommand::Home: key = PageViewKey::Home; break;
      case KeyCommand::End: key = PageViewKey::End; break;
      case KeyCommand::PageUp: key = PageViewKey::PageUp; break;
      case KeyCommand::PageDown: key = PageViewKey::PageDown; break;
      case KeyCommand::Up: key = PageViewKey::Up; break;
      case KeyCommand::Down: key = PageViewKey::Down; break;
      // Other keys leave before MovePageView, so key is set whenever it is used.
      default: return;
    }
    MovePageView(key);
    DrawPageView(w);
  };
  PreviewViewScroll = [](TFormShowFile2* w, bool vertical, ScrollCode code, int position) {
    if (StrucRec.ViewMode != 7) return;
    TPreviewState& s = PreviewState;
    if (vertical) {
      switch (code) {
        case ScrollCode::LineUp: MovePageView(PageViewKey::Up); break;
        case ScrollCode::LineDown: MovePageView(PageViewKey::Down); break;
        case ScrollCode::PageUp: MovePageView(PageViewKey::PageUp); break;
        case ScrollCode::PageDown: MovePageView(PageViewKey::PageDown); break;
        // Only the release of the thumb moves the view; codes sent while it is dragged fall to the
        // default and cost no redraw.
        case ScrollCode::ThumbReleased:
          s.PageViewFirstLine = std::clamp(position, 1, std::max(1, s.PageViewLineCount));
          break;
        default: return;
      }
      DrawPageView(w);
      return;
    }
    // Sideways the picture is shown from a character offset.
    s.Horizontal.Position = std::clamp(position, s.Horizontal.Minimum, std::max(1, s.Horizontal.Maximum));
    // Positions count characters from 1, so position 5 at a character width of 8 shifts the
    // picture by -32. The picture itself is unchanged and only needs repainting.
    StrucRec.ViewShiftX = -(s.Horizontal.Position - 1) * std::max(1, s.PageViewCharWidth);
    w->pbInfo->update();
  };
  PreviewViewResize = [](TFormShowFile2* w) {
    TStrucRec& rec = StrucRec;
    if (rec.ViewMode == 6) {
      rec.ViewShiftX = 0;
      // A new pane size starts the preview over at page 1, for the grid too.
      PreviewState.PrintCurrentPage = 1;
      if (PreviewState.MultiPage) StartGrid(w);
      else DrawOnePage(w, true);
    } else if (rec.ViewMode == 7) {
      // The preview below is rebuilt, then the page view drawn again over it.
      const int firstLine = PreviewState.PageViewFirstLine;
      if (PreviewState.MultiPage) {
        TPreviewPane pane = PaneOf(w);
        PreviewState.PreviewSlotCount = -1;
        // The grid is drawn in mode 6, as when it is first shown, and mode 7 is set again
        // afterwards. The saved pictures are copied from this new drawing so that they match the
        // new pane size.
        rec.ViewMode = 6;
        ShowPreviewMultiPage(rec, pane);
        PreviewState.SavedPaneBitmap = pane.Image->copy();
        PreviewState.SavedPageBitmap = TextPrint.PrintPageBitmap.copy();
        rec.ViewMode = 7;
      } else {
        DrawOnePage(w, false);
      }
      PreviewClickToLine(-1);
      PreviewState.PageViewFirstLine = firstLine;
      DrawPageView(w);
    }
  };
  DesignPreviewCommand = [](QObject* sender) {
    // Does nothing while the editor window does not exist. A null sender gives an empty name,
    // which keeps the current choice of one page or grid.
    if (FormShowFile2) aPgOneMltExecute(FormShowFile2, sender ? FromQt(sender->objectName()) : std::string());
  };
}
