// Switches of the editor's view: the code page it is shown in, the size of its font, and the
// routing of long hints to the window in front.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>

#include "editor/FormShowFile2.h"
#include "foundation/HintHandler.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

void TFormShowFile2::CaretToViewStart() {
  TStrucRec& rec = StrucRec;
  rec.ViewShiftX = 0;
  rec.CaretY = 0;
  switch (rec.ViewMode) {
    case 2:
      // On the first byte's high digit, after the offset column.
      rec.CaretX = (7 + rec.HexOffsetExtra) * rec.CharWidth;
      break;
    case 3:
    case 4:
    case 5:
      // After the comparison's label column.
      rec.CaretX = 10 * rec.CharWidth;
      break;
    default:
      rec.CaretX = 0;
      break;
  }
}

void TFormShowFile2::SwitchEncoding(int index) {
  TStrucRec& rec = StrucRec;
  // The code-page items check themselves: without a file the choice waits for the next one.
  hmCodeMenu->actions().at(index)->setChecked(true);
  rec.CodePage = index == 1 ? "KOI" : index == 2 ? "DOS" : "WIN";
  if (rec.CaretX == -1 && rec.CaretY == -1) return;
  SetupViewFont();
  if (rec.ViewMode <= 2) ResolveTopStart();
  CaretToViewStart();
  RefreshEditorCaption();
  if (rec.ViewMode >= 6 && PreviewViewResize) PreviewViewResize(this);
  PaintSelection(true);
}

void TFormShowFile2::FontClick(int item) {
  TStrucRec& rec = StrucRec;
  const QList<QAction*> items = hmFontMenu->actions();
  if (rec.CaretX == -1 && rec.CaretY == -1) {
    // No file: the check goes back to the font in force.
    for (int i = 0; i < items.size(); ++i)
      if (CellSizeOfFontItem(i).CharWidth == renderer_.Grid().CharWidth) items.at(i)->setChecked(true);
    return;
  }
  items.at(item)->setChecked(true);
  SetupViewFont();
  CaretToViewStart();
  if (rec.ViewMode >= 3 && rec.ViewMode <= 5 && CompareViewResize) CompareViewResize(this);
  if (rec.ViewMode <= 5) RefreshEditorCaption();
  PaintSelection(true);
  if (PanelTab->isVisible()) PanelTab->update();
}

namespace {
// The windows whose status bar shows a long hint, in order: the first one shown takes it.
const char* const kHintWindows[] = {
    "TFormShowTask",      "TFormSelectFile",      "TFormUpdateFile2",    "TFormGotoNum",        "TFormEditHexcon",
    "TFormOptions",       "TFormSelectBinFrag",   "TFormFileEditOptions", "TFormEditControl2",  "TFormTabSymbFonts",
    "TFormMatchFiles",    "TFormMatchFileEdit",   "TFormGrafExlOptions", "TFormLoadTblOptions", "TFormUTable",
    "TFormFileMerge",     "TFormMathFormulEdit",  "TFormSpecSetParams",  "TFormDemoSSHBrowser", "TFormCalend",
    "TFormContextFormat", "TFormTranslateText",   "TFormSentEMail",      "TFormShowFile1",      "TFormShowFileC"};

bool IsHintWindow(const QWidget* window) {
  for (const char* name : kHintWindows)
    if (window->objectName() == QLatin1String(name)) return true;
  return false;
}

QWidget* ShownWindow(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}
}  // namespace

void TFormShowFile2::InstallHintHandler() {
  SetApplicationHintHandler(this, [this](QWidget* window, const std::string& hint) {
    if (!IsHintWindow(window)) return false;
    ShowLongHint(hint);
    return true;
  });
}

void TFormShowFile2::ShowLongHint(const std::string& hint) {
  const size_t bar = hint.find('|');
  const std::string text = TranslateStr(bar == std::string::npos ? hint : hint.substr(bar + 1));
  for (const char* name : kHintWindows) {
    QWidget* shown = ShownWindow(name);
    if (!shown) continue;
    auto* status = shown->findChild<QStatusBar*>();
    if (!status) continue;
    if (std::string(name) == "TFormUTable") {
      // The table editor shows hints in its first panel.
      if (auto* panel = status->findChild<QWidget*>(QStringLiteral("sbPanel0")))
        panel->setProperty("text", ToQt(text));
      else status->showMessage(ToQt(text));
    } else {
      status->showMessage(ToQt(text));
    }
    return;
  }
  if (isVisible()) SetPanelText(4, text);
}

void TFormShowFile2::SettleHintsAtRest() { pointerAtRest_ = QCursor::pos(); }

bool TFormShowFile2::EnteredAtRest(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Enter && event->type() != QEvent::Leave) return false;
  auto* button = qobject_cast<QToolButton*>(watched);
  if (!button || button->window() != this) return false;
  // Leaving a button, the pointer no longer rests where the window came back.
  if (event->type() == QEvent::Leave) {
    pointerAtRest_ = QPoint(-1, -1);
    return false;
  }
  return QCursor::pos() == pointerAtRest_;
}
