// The view's switches offscreen: the font and the code page redraw the view with the caret in
// its top left text cell (in HEX on the first byte) and do nothing to the font's check without a
// file; the base-line grid is drawn at its steps (a step below 1 counts as 1) only in the text
// views; maximising starts the size rule anew; long hints, the editor's own and those of the
// listed windows' controls, go to the first listed window in front, else to the editor's panel 4;
// the viewer mode's pictures and font items.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "editor/FormCalend.h"
#include "editor/FormEditHexcon.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "foundation/HintHandler.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

class EditorSwitches : public EditorWindowTest {
 protected:
  void Open(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(w->ShowFile(WriteProgramFile(name, bytes)));
  }
  // How many pixels of the grid's colour a column (vertical) or a row of the paint box holds.
  int GridPixels(const QImage& shown, int at, bool vertical) const {
    const QRgb grid = QColor(0xAA, 0xAA, 0xAA).rgb() & 0xFFFFFF;
    int n = 0;
    const int length = vertical ? shown.height() : shown.width();
    for (int i = 0; i < length; ++i)
      if ((shown.pixel(vertical ? at : i, vertical ? i : at) & 0xFFFFFF) == grid) ++n;
    return n;
  }
  QImage Shown() const { return w->pbInfo->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(EditorSwitches, FontAndCodePagePutTheCaretAtTheViewStart) {
  // Without a file the font's check stays and the code page waits for the next file.
  const QList<QAction*> fonts = w->hmFontMenu->actions();
  ASSERT_TRUE(fonts.at(1)->isChecked());
  fonts.at(2)->trigger();
  EXPECT_TRUE(fonts.at(1)->isChecked());
  EXPECT_FALSE(fonts.at(2)->isChecked());
  w->Action("aKOI8r")->trigger();
  EXPECT_EQ(StrucRec.CodePage, "KOI");
  EXPECT_EQ(StrucRec.CaretY, -1);
  w->Action("aWIN1251")->trigger();

  std::string text;
  for (int i = 1; i <= 40; ++i) text += "Строка " + std::to_string(i) + " " + std::string(150, 'x') + "\r\n";
  Open("font.txt", text);
  int key = VkEnd;
  w->FormKeyDown(w, key, 0);  // the end of the long line shifts the view
  ASSERT_NE(StrucRec.ViewShiftX, 0);
  fonts.at(2)->trigger();
  EXPECT_TRUE(fonts.at(2)->isChecked());
  EXPECT_EQ(StrucRec.CharWidth, 7);
  EXPECT_EQ(StrucRec.ViewShiftX, 0);
  EXPECT_EQ(StrucRec.CaretX, 0);
  EXPECT_EQ(StrucRec.CaretY, 0);
  EXPECT_EQ(w->PanelText(1), "  000040 : 000001 : 0");

  w->aHEXExecute();
  key = VkDown;
  w->FormKeyDown(w, key, 0);
  w->Action("aDOS")->trigger();
  EXPECT_EQ(StrucRec.CodePage, "DOS");
  EXPECT_EQ(StrucRec.CaretX, (7 + StrucRec.HexOffsetExtra) * StrucRec.CharWidth);
  EXPECT_EQ(StrucRec.CaretY, 0);
  EXPECT_TRUE(w->CaretShown());
}

TEST_F(EditorSwitches, BaseLineGridAtItsStepsInTheTextViewsOnly) {
  Open("grid.txt", "ab\r\n");
  const int cw = StrucRec.CharWidth, rh = StrucRec.RowHeight;
  GridStepX = 3;
  GridStepY = 2;
  w->hmBaseLineGrid->trigger();
  ASSERT_TRUE(w->hmBaseLineGrid->isChecked());
  // A dotted line colours every other pixel along it; a line across it only one.
  const auto line = [&](const QImage& shown, int at, bool vertical) {
    return GridPixels(shown, at, vertical) > (vertical ? shown.height() : shown.width()) / 4;
  };
  QImage shown = Shown();
  EXPECT_TRUE(line(shown, 3 * cw, true));
  EXPECT_TRUE(line(shown, 6 * cw, true));
  EXPECT_FALSE(line(shown, 4 * cw, true));
  EXPECT_TRUE(line(shown, 2 * rh, false));
  EXPECT_FALSE(line(shown, 3 * rh, false));
  // A step below 1 counts as 1: a line at every cell.
  GridStepX = 0;
  GridStepY = -2;
  shown = Shown();
  EXPECT_TRUE(line(shown, 4 * cw, true));
  EXPECT_TRUE(line(shown, 3 * rh, false));
  // Nothing in HEX, and nothing once the flag is off.
  w->aHEXExecute();
  EXPECT_EQ(GridPixels(Shown(), 40 * cw, true), 0);
  w->aTEXExecute();
  w->hmBaseLineGrid->trigger();
  EXPECT_EQ(GridPixels(Shown(), 4 * cw, true), 0);
  GridStepX = GridStepY = 0;
}

TEST_F(EditorSwitches, MaximiseAndRestoreStartTheSizeRuleAnew) {
  // The window's state changes before its size: the size rule starts anew for the new size.
  for (int i = 0; i < 2; ++i) {
    QCoreApplication::processEvents();
    ASSERT_NE(w->SizeTrack().SizeState, 0);
    w->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(w->SizeTrack().SizeState, 0) << i;
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    ASSERT_NE(w->SizeTrack().SizeState, 0);
    w->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(w->SizeTrack().SizeState, 0) << i;
  }
  // A change that neither maximises nor restores leaves the rule alone.
  QCoreApplication::processEvents();
  const int state = w->SizeTrack().SizeState;
  w->setWindowState(Qt::WindowFullScreen);
  w->setWindowState(Qt::WindowFullScreen | Qt::WindowActive);
  EXPECT_EQ(w->SizeTrack().SizeState, state);
}

TEST_F(EditorSwitches, LongHintsGoToTheWindowInFront) {
  w->ShowLongHint("Открыть|Открыть файл");
  EXPECT_EQ(w->PanelText(4), "Открыть файл");
  w->ShowLongHint("");
  EXPECT_EQ(w->PanelText(4), "");
  TFormEditHexcon* hexcon = GetFormEditHexcon();
  hexcon->show();
  w->ShowLongHint("Сохранить|Сохранить файл");
  EXPECT_EQ(hexcon->StatusText(), "Сохранить файл");
  EXPECT_EQ(w->PanelText(4), "");
  hexcon->hide();
  delete hexcon;
}

// A control's long hint as Qt raises it: the mouse entering the control sends its status tip,
// leaving it an empty one.
void Hover(QWidget* control, bool enter) {
  QEvent event(enter ? QEvent::Enter : QEvent::Leave);
  QCoreApplication::sendEvent(control, &event);
}

TEST_F(EditorSwitches, LongHintsOfTheListedWindowsGoThroughTheEditor) {
  EXPECT_EQ(ApplicationHintOwner(), w);
  TFormCalend* calendar = GetFormCalend();
  calendar->show();
  // The calendar's own hint reaches its status bar, in the interface language when shown.
  Hover(calendar->seYear, true);
  EXPECT_EQ(FromQt(calendar->sbMesg->currentMessage()), "Годовой диапазон календаря: 1 - 4000");
  EXPECT_EQ(w->PanelText(4), "");
  Hover(calendar->seYear, false);
  EXPECT_EQ(FromQt(calendar->sbMesg->currentMessage()), "");
  TStringList russian = InterfaceGlossary;
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  Hover(calendar->bbCopy, true);
  EXPECT_EQ(FromQt(calendar->sbMesg->currentMessage()), "The chosen parts of the date to the clipboard");
  InterfaceLang = "RU";
  InterfaceGlossary = russian;

  // The symbol table stands before the calendar in the order: the calendar's hint goes there.
  TFormTabSymbFonts* symbols = GetFormTabSymbFonts();
  symbols->show();
  calendar->sbMesg->clearMessage();
  Hover(calendar->seYear, true);
  EXPECT_EQ(FromQt(symbols->sbMesg->currentMessage()), "Годовой диапазон календаря: 1 - 4000");
  EXPECT_EQ(FromQt(calendar->sbMesg->currentMessage()), "");
  symbols->done(mrAbort);
  calendar->done(mrAbort);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A window outside the list keeps its hints; with no listed window in front the editor's own
  // hints go to its panel 4.
  QMainWindow other;
  other.setObjectName(QStringLiteral("TFormOther"));
  QPushButton* button = new QPushButton(&other);
  button->setStatusTip(QStringLiteral("x"));
  other.setCentralWidget(button);
  other.statusBar();
  other.show();
  Hover(button, true);
  EXPECT_EQ(other.statusBar()->currentMessage(), QStringLiteral("x"));
  EXPECT_EQ(w->PanelText(4), "");
  QStatusTipEvent tip(ToQt("Сохранить файл"));
  QCoreApplication::sendEvent(w->pbInfo, &tip);
  EXPECT_EQ(w->PanelText(4), "Сохранить файл");
}

// A file opened from the File menu (or the toolbar) leaves the pointer resting where the menu
// or the file dialog closed, often over the tool button "Создать ..." beside "Открыть": Qt enters
// that button without a move of the pointer, and its hint "Новый файл" would read as the state of
// the file just opened. The hint shows when the pointer comes to the button.
TEST_F(EditorSwitches, AFileOpenedUnderARestingPointerIsNotCalledNew) {
  auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("tlbShowFile"));
  ASSERT_NE(toolbar, nullptr);
  QWidget* create = toolbar->widgetForAction(w->Action("aNew"));
  ASSERT_NE(create, nullptr);
  const QPoint over = create->mapToGlobal(create->rect().center());
  // The pointer goes back where it was: resting over a button it would enter later tests' windows.
  struct PointerBack {
    QPoint at = QCursor::pos();
    ~PointerBack() { QCursor::setPos(at); }
  } back;
  QCursor::setPos(over);
  const std::string path = WriteProgramFile("existing.txt", "one\r\ntwo\r\n");
  TestUi().files.push_back(path);
  w->Action("aOpen")->trigger();
  ASSERT_EQ(StrucRec.FileName, path);
  const std::string opened = w->PanelText(4);
  EXPECT_EQ(opened.rfind("Файл ", 0), 0u) << opened;
  Hover(create, true);  // as Qt does when the dialog over the button has gone
  EXPECT_EQ(w->PanelText(4), opened);
  // The pointer moved away and back: the hint is the user's.
  Hover(create, false);
  QCursor::setPos(over + QPoint(0, 40));
  QCursor::setPos(over);
  Hover(create, true);
  EXPECT_EQ(w->PanelText(4), "Новый файл");
}

TEST(EditorHintHandler, EndsWithTheEditor) {
  TFormShowFile2* editor = EnsureFormShowFile2();
  editor->show();
  EXPECT_EQ(ApplicationHintOwner(), editor);
  delete FormShowFile2;
  EXPECT_EQ(ApplicationHintOwner(), nullptr);
}

}  // namespace

namespace {

// The viewer mode shows its own pictures on the tool buttons that mark it, and takes the font
// items away with the other editing commands.
TEST_F(EditorSwitches, ViewerModePicturesAndFontItems) {
  const auto picture = [&] { return w->tbTrn->icon().pixmap(16, 16).toImage(); };
  EXPECT_EQ(w->ActionPicture("tbTrn"), 60);  // no file yet: the viewer's picture
  Open("viewer.txt", "текст\r\n");
  EXPECT_EQ(w->ActionPicture("tbTrn"), 59);
  const QImage editing = picture();
  w->DisableEditCommands();
  EXPECT_EQ(w->ActionPicture("tbTrn"), 60);
  EXPECT_NE(picture(), editing);
  for (QAction* font : w->hmFontMenu->actions()) EXPECT_FALSE(font->isEnabled());
  w->EnableEditCommands();
  EXPECT_EQ(w->ActionPicture("tbTrn"), 59);
  EXPECT_EQ(picture(), editing);
  for (QAction* font : w->hmFontMenu->actions()) EXPECT_TRUE(font->isEnabled());
}

// The viewer mode switches every control of the editing command set on the shown window (each
// name's actions, the menus and tool buttons that carry them, its own widgets), gives "Назад" and
// "Вперед" back as they were, and every tool button that marks the mode shows the mode's picture
// of the editor's picture list.
TEST_F(EditorSwitches, TheViewerModeSwitchesTheWholeCommandSetAndShowsEveryPicture) {
  const char* const kCommandSet[] = {
      // File
      "aNew", "aOpen", "aSave", "hmSaveAs", "hmSaveAsWin", "hmSaveAsKoi", "hmSaveAsDos", "hmSaveAsRtf",
      "hmSaveAsHtm", "hmReName", "hmDel",
      // Printing
      "aPrnt", "aPrev", "tbPrev", "edPrev", "updPrev", "hmPrintSetup", "hmPrintFont", "hmPrintPreview", "hmPrint",
      "hmAbPrint",
      // Editing
      "aCut", "aCopy", "aPaste", "aDel", "hmSlAll", "hmRpHex", "hmSelBinFrag", "hmFlSort", "hmTrInt", "hmKbReg",
      "hmUpCase", "hmDnCase",
      // Search and tools
      "aFind", "hmSrch_2", "hmSrch_3", "aGoto", "aTabs", "hmTbSmb", "hmTbSSH", "aCald", "aInst",
      // Views and fonts
      "aTEX", "aWTX", "aHEX", "hmFont_1", "hmFont_2", "hmFont_3",
      // (the comparison's items come with the comparison: the program's own test checks them)
      // Formatting and language
      "hmTxJust", "aJust", "hmTxJust1", "hmStyle", "hmContFmt", "hmInsTeg", "hmClrTeg", "hmSaveAsFmt",
      "hmShowFmtKorvix", "hmShowFmtWord", "aOrf", "hmOrfog", "hmOrfogProt", "hmOrfogLang"};
  // The enabled states a user meets for a name: its actions (by the window's command name and by
  // object name), the tool buttons that show them, the submenus they open, and its widgets (a
  // menu also through the item that opens it).
  const auto states = [&](const char* name) {
    std::vector<bool> out;
    const QString objectName = QLatin1String(name);
    QList<QAction*> actions = w->findChildren<QAction*>(objectName);
    if (QAction* command = w->Action(name)) actions.push_back(command);
    for (QAction* a : actions) {
      out.push_back(a->isEnabled());
      if (QWidget* button = w->tlbShowFile->widgetForAction(a)) out.push_back(button->isEnabled());
      if (QMenu* menu = a->menu()) out.push_back(menu->isEnabled());
    }
    for (QWidget* c : w->findChildren<QWidget*>(objectName)) {
      out.push_back(c->isEnabled());
      if (auto* menu = qobject_cast<QMenu*>(c)) out.push_back(menu->menuAction()->isEnabled());
    }
    return out;
  };
  Open("set.txt", "текст\r\n");
  w->Action("aRet1")->setEnabled(true);
  w->Action("aRet2")->setEnabled(false);
  for (const bool viewer : {true, false, true, false}) {
    if (viewer) w->DisableEditCommands();
    else w->EnableEditCommands();
    for (const char* name : kCommandSet) {
      const std::vector<bool> found = states(name);
      EXPECT_FALSE(found.empty()) << name << ": not on the window";
      for (const bool on : found) EXPECT_EQ(on, !viewer) << name << (viewer ? " (viewer)" : " (editor)");
    }
    EXPECT_EQ(w->Action("aRet1")->isEnabled(), !viewer);
    EXPECT_FALSE(w->Action("aRet2")->isEnabled());
    for (QAction* recent : w->Opf)
      if (recent->isVisible()) {
        EXPECT_EQ(recent->isEnabled(), !viewer);
      }
  }

  // The pictures the tool buttons show, against the picture list itself.
  const QImage strip = QImage(QStringLiteral(":/editor/pictures/imagelist1.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(strip.isNull());
  // A picture of the list as a pixmap holds it (half-transparent pixels premultiplied).
  const auto listPicture = [&](int index) {
    return QPixmap::fromImage(strip.copy(index * 16, 0, 16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const auto shown = [&](const char* name) {
    // The button itself bears the name, or the toolbar action it shows.
    auto* button = w->tlbShowFile->findChild<QToolButton*>(QLatin1String(name));
    if (QAction* a = w->tlbShowFile->findChild<QAction*>(QLatin1String(name)); a && !button)
      button = qobject_cast<QToolButton*>(w->tlbShowFile->widgetForAction(a));
    if (!button) return QImage();
    return button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  const struct {
    const char* Name;
    int Enabled, Viewer;
  } kPictures[] = {{"tbPrev", 37, 38}, {"tbStl", 48, 49}, {"tbFtg", 55, 56},
                   {"tbTrn", 59, 60},  {"tbTzr", 61, 62}, {"tbAut", 63, 64}};
  for (const bool viewer : {true, false}) {
    if (viewer) w->DisableEditCommands();
    else w->EnableEditCommands();
    QCoreApplication::processEvents();
    for (const auto& p : kPictures) {
      const QImage picture = shown(p.Name);
      ASSERT_FALSE(picture.isNull()) << p.Name << ": no tool button";
      EXPECT_EQ(picture, listPicture(viewer ? p.Viewer : p.Enabled)) << p.Name << (viewer ? " (viewer)" : " (editor)");
    }
  }
}

// The translation's button is usable while the commands are, and the buttons of the styles, the
// tags, the thesaurus and the autotext stand on the toolbar, take the pictures of both modes and
// run what their menu commands run.
TEST_F(EditorSwitches, ServiceToolButtonsAndTheTranslationButton) {
  Open("buttons.txt", "текст\r\n");
  EXPECT_TRUE(w->tbTrn->isEnabled());
  w->DisableEditCommands();
  EXPECT_FALSE(w->tbTrn->isEnabled());
  w->EnableEditCommands();
  EXPECT_TRUE(w->tbTrn->isEnabled());

  const QList<QAction*> bar = w->tlbShowFile->actions();
  const auto at = [&](const char* name) {
    for (qsizetype i = 0; i < bar.size(); ++i)
      if (bar[i]->objectName() == QLatin1String(name)) return static_cast<int>(i);
    return -1;
  };
  // By their pictures: the styles after the justification, the tags after the special symbols,
  // the thesaurus and the autotext after the translation.
  EXPECT_EQ(at("tbStl"), at("aJust") + 1);
  EXPECT_EQ(at("tbFtg"), at("aSSH") + 1);
  EXPECT_EQ(at("tbTzr"), at("tbTrn") + 1);
  EXPECT_EQ(at("tbAut"), at("tbTzr") + 1);
  const struct {
    const char* Name;
    int Enabled, Viewer;
  } kPictures[] = {{"tbStl", 48, 49}, {"tbFtg", 55, 56}, {"tbTzr", 61, 62}, {"tbAut", 63, 64}};
  for (const auto& p : kPictures) EXPECT_EQ(w->ActionPicture(p.Name), p.Enabled) << p.Name;
  w->DisableEditCommands();
  for (const auto& p : kPictures) EXPECT_EQ(w->ActionPicture(p.Name), p.Viewer) << p.Name;
  w->EnableEditCommands();

  // The styles and the tags drop down their menus.
  EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("tbStl"))->menu(), w->findChild<QMenu*>(QStringLiteral("hmStl")));
  EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("tbFtg"))->menu(), w->findChild<QMenu*>(QStringLiteral("hmFtg")));
  // The thesaurus and the autotext run their commands (whose dialogs are kept shut here).
  for (const auto& [button, command] : {std::pair{"tbTzr", "hmThesaurus"}, std::pair{"tbAut", "hmAutoText"}}) {
    QAction* c = w->findChild<QAction*>(QLatin1String(command));
    ASSERT_NE(c, nullptr) << command;
    QObject::disconnect(c, &QAction::triggered, w, nullptr);
    QSignalSpy ran(c, &QAction::triggered);
    w->findChild<QAction*>(QLatin1String(button))->trigger();
    EXPECT_EQ(ran.count(), 1) << button;
  }
}

}  // namespace
