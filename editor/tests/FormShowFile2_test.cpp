// The editor window offscreen: Russian files in Windows-1251, KOI8-R and CP866 drawn alike in
// their code pages, the colours of [FileEditOptions] in the drawn picture, the status panels and
// the caption, switching views with the caret kept, the switch of long lines to WTX, control
// characters on the grid, the scroll bars (also before the lines are counted), the selection,
// the timers and the application's Esc hook.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <filesystem>
#include <fstream>

#include "editor/FormShowFile2.h"
#include "foundation/CodeTables.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "support/EditorWindowTesting.h"

namespace fs = std::filesystem;

namespace {

const std::string kRussian = "Привет, мир!\r\nВторая строка текста\r\nТретья: ёЁ №\r\n";

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

void SetColours(int bgr, int smb) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%06X", bgr);
  ini.WriteString("FileEditOptions", "ClrBgr", buf);
  std::snprintf(buf, sizeof buf, "$%06X", smb);
  ini.WriteString("FileEditOptions", "ClrSmb", buf);
  ASSERT_TRUE(ini.UpdateFile());
}

class EditorWindow : public EditorWindowTest {
 protected:
  // Shows the file in the code page's action and returns the drawn picture.
  QImage Show(const std::string& path, const char* codeAction = "aWIN1251") {
    EXPECT_TRUE(w->ShowFile(path));
    w->Action(codeAction)->trigger();
    return w->ViewImage().copy();
  }
  QRgb Pixel(int x, int y) const { return w->ViewImage().pixel(x, y) & 0xFFFFFF; }
  // The pixels of one cell of the picture.
  QImage Cell(const QImage& image, int col, int row) const {
    return image.copy(col * StrucRec.CharWidth, row * StrucRec.RowHeight, StrucRec.CharWidth, StrucRec.RowHeight);
  }
};

// Each file written by iconv, with characters all three code pages hold.
TEST_F(EditorWindow, RussianTextLooksTheSameInEachCodePage) {
  const std::string russian = "Привет, мир!\r\nВторая строка текста\r\nТретья: ёЁ 20° ·\r\n";
  const QImage win = Show(WriteFile("win.txt", russian));
  const QImage koi = Show(WriteFile("koi.txt", Iconv(russian, "CP1251", "KOI8-R")), "aKOI8r");
  EXPECT_EQ(StrucRec.CodePage, "KOI");
  const QImage dos = Show(WriteFile("dos.txt", Iconv(russian, "CP1251", "CP866")), "aDOS");
  EXPECT_EQ(win, koi);
  EXPECT_EQ(win, dos);
  // The KOI8-R file read as Windows-1251 is other text.
  EXPECT_NE(Show(ProgramFile("koi.txt")), win);
  // The same in the HEX view's character column.
  const int cw = StrucRec.CharWidth;
  const QRect chars(63 * cw, 0, 16 * cw, StrucRec.RowHeight);
  Show(ProgramFile("win.txt"));
  w->Action("aHEX")->trigger();
  const QImage hexWin = w->ViewImage().copy(chars);
  EXPECT_EQ(Show(ProgramFile("koi.txt"), "aKOI8r").copy(chars), hexWin);
  EXPECT_NE(Show(ProgramFile("koi.txt")).copy(chars), hexWin);
}

// Box drawing, blocks and signs that Windows-1251 lacks look the same in a KOI8-R and a 866 file
// that hold them, in the TEX and the HEX view, and no Windows-1251 character takes their place:
// the picture of the file read as Windows-1251 differs from either.
TEST_F(EditorWindow, BoxDrawingLooksTheSameInKoiAndDosFiles) {
  const std::string utf8 = reinterpret_cast<const char*>(u8"┌──┐ ╔═╗ ░▒▓█\r\n│Ёж│ ╚═╝ ■√∙° ▀▄▌▐\r\n└──┘ №\r\n");
  const std::string koiText = reinterpret_cast<const char*>(u8"┌──┐ ╔═╗ ░▒▓█\r\n│Ёж│ ╚═╝ ■√∙° ▀▄▌▐\r\n└──┘ N\r\n");
  const std::string koiBytes = Iconv(koiText, "UTF-8", "KOI8-R"), dosBytes = Iconv(utf8, "UTF-8", "CP866");
  const std::string dosKoiText = Iconv(dosBytes, "CP866", "UTF-8");
  ASSERT_EQ(dosKoiText, utf8);
  const QImage koi = Show(WriteFile("box-koi.txt", koiBytes), "aKOI8r");
  const QImage dos = Show(WriteFile("box-dos.txt", dosBytes), "aDOS");
  // The last line differs: "№" (which KOI8-R lacks) beside "N"; the cells before it are compared.
  const int cw = StrucRec.CharWidth, rh = StrucRec.RowHeight;
  const QRect same(0, 0, 18 * cw, 2 * rh), last(0, 2 * rh, 4 * cw, rh);
  EXPECT_EQ(koi.copy(same), dos.copy(same));
  EXPECT_EQ(koi.copy(last), dos.copy(last));
  EXPECT_NE(Show(ProgramFile("box-koi.txt")).copy(same), koi.copy(same));
  EXPECT_NE(Show(ProgramFile("box-dos.txt")).copy(same), dos.copy(same));
  // "№" of the 866 file is the Windows-1251 "№" of a file holding it.
  const QRect cell(5 * cw, 2 * rh, cw, rh);
  EXPECT_EQ(Show(WriteFile("number.txt", "\r\n\r\n     №\r\n")).copy(cell), dos.copy(cell));
  // The HEX view's character column shows the same characters.
  const QRect chars(63 * cw, 0, 16 * cw, rh);
  Show(ProgramFile("box-koi.txt"), "aKOI8r");
  w->Action("aHEX")->trigger();
  const QImage hexKoi = w->ViewImage().copy(chars);
  Show(ProgramFile("box-dos.txt"), "aDOS");
  w->Action("aHEX")->trigger();
  EXPECT_EQ(w->ViewImage().copy(chars), hexKoi);
}

TEST_F(EditorWindow, ColoursOfTheOptionsInThePicture) {
  SetColours(0xFFFFFF, 0x0000FF);  // white background, red characters
  Show(WriteFile("c.txt", "HHHH [b]HH\r\n"));
  EXPECT_EQ(Pixel(w->ViewImage().width() - 2, 2), 0xFFFFFFu);
  int red = 0;
  for (int y = 0; y < StrucRec.RowHeight; ++y)
    for (int x = 0; x < StrucRec.CharWidth; ++x) {
      const QColor c = QColor::fromRgb(Pixel(x, y));
      if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++red;
    }
  EXPECT_GT(red, 5);
  // Tag highlighting (on by default) draws the tag in the delimiter colour ($8000FF: red 255,
  // blue 128).
  w->hmClrTeg->setChecked(true);
  w->RefreshEditorCaption();
  bool delimiter = false;
  for (int y = 0; y < StrucRec.RowHeight; ++y)
    for (int x = 6 * StrucRec.CharWidth; x < 7 * StrucRec.CharWidth; ++x) {
      const QColor c = QColor::fromRgb(Pixel(x, y));
      delimiter = delimiter || (c.blue() > 90 && c.blue() < 200 && c.red() > 200 && c.green() < 90);
    }
  EXPECT_TRUE(delimiter);
  // HEX: the separators between the groups of four bytes in the line colour (default $AAAAAA).
  w->Action("aHEX")->trigger();
  const int cw = StrucRec.CharWidth;
  EXPECT_EQ(Pixel(6 * cw + 14 * cw - cw / 2, 5), 0xAAAAAAu);
  EXPECT_EQ(Pixel(6 * cw + 28 * cw - cw / 2, 5), 0xAAAAAAu);
}

TEST_F(EditorWindow, CaptionAndStatusPanels) {
  const std::string path = WriteFile("имя.txt", kRussian);
  Show(path);
  EXPECT_EQ(FromQt(w->windowTitle()).rfind("Файл: /", 0), 0u);
  EXPECT_NE(FromQt(w->windowTitle()).find("/имя.txt"), std::string::npos);  // as the name is
  EXPECT_EQ(w->PanelText(0), "  WIN: 207($CF)");  // "П"
  EXPECT_EQ(w->PanelText(1), "  000003 : 000001 : 0");
  EXPECT_EQ(w->PanelText(2), "");
  EXPECT_EQ(w->PanelText(3), "  Вставка");
  // A selection shows its size in panel 4.
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
  StrucRec.SelFirstCol = 1;
  StrucRec.SelLastCol = 6;
  StrucRec.SelKind = 1;
  w->PaintSelection(true);
  EXPECT_EQ(w->PanelText(4), " Выделено: 6 байт");
}

// The caret's place shows whole in its status panel however long its numbers grow: Ctrl+End and
// End in a file of ten million lines whose last one is long (the panel cut such a text to its
// first digits).
TEST_F(EditorWindow, APlacePastTenMillionShowsWholeInItsPanel) {
  const std::string text = std::string(10000000, '\n') + std::string(1000, 'y');
  Show(WriteFile("long.txt", text));
  auto* panel = w->findChild<QLabel*>(QStringLiteral("sbMesgPanel1"));
  QTest::keyClick(w->pbInfo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(w->pbInfo, Qt::Key_End);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->PanelText(1) == "  10000001 : 10000001 : 1000"; }, 60000))
      << w->PanelText(1);
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
}

TEST_F(EditorWindow, SwitchingViewsKeepsTheCaretsPlace) {
  Show(WriteFile("v.txt", kRussian));
  StrucRec.CaretY = StrucRec.RowHeight;      // line 2
  StrucRec.CaretX = 2 * StrucRec.CharWidth;  // column 3, "о" at offset 16
  w->Action("aHEX")->trigger();
  EXPECT_EQ(StrucRec.ViewMode, 2);
  EXPECT_TRUE(w->Action("aHEX")->isChecked());
  EXPECT_EQ(w->PanelText(1), "  16($10)");
  EXPECT_EQ(w->PanelText(3), "  Замена");
  w->Action("aWTX")->trigger();
  EXPECT_EQ(w->PanelText(1), "  000003 : 000002 : 2");
  w->Action("aTEX")->trigger();
  EXPECT_EQ(w->PanelText(1), "  000003 : 000002 : 2");
  // Without a file only the check marks change.
  StrucRec.CaretX = StrucRec.CaretY = -1;
  w->Action("aHEX")->trigger();
  EXPECT_TRUE(w->Action("aHEX")->isChecked());
  EXPECT_EQ(StrucRec.ViewMode, 0);
}

TEST_F(EditorWindow, ALineOver1024CharactersShowsTheFileInWtx) {
  Show(WriteFile("long.txt", "short\r\n" + std::string(1025, 'x') + "\r\n"));
  EXPECT_EQ(StrucRec.ViewMode, 1);
  EXPECT_TRUE(w->Action("aWTX")->isChecked());
  const auto messages = TestUi().Texts("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Длина файловой строки больше 1024 бт ;\r\nфайл представлен в режиме коротких строк WTX");
  // 1024 characters stay in TEX.
  Show(WriteFile("edge.txt", std::string(1024, 'x') + "\r\n"));
  TestUi().Clear();
  w->Action("aTEX")->trigger();
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(EditorWindow, ControlCharactersKeepTheGrid) {
  const QImage control = Show(WriteFile("ctl.txt", std::string("A\x01" "BC\0D", 6) + "\r\n"));
  const QImage plain = Show(WriteFile("pl.txt", "AxBCyD\r\n"));
  for (int col : {0, 2, 3, 5}) EXPECT_EQ(Cell(control, col, 0), Cell(plain, col, 0)) << col;
  EXPECT_NE(Cell(control, 1, 0), Cell(plain, 1, 0));
  // The HEX view shows the bytes themselves.
  ASSERT_TRUE(w->ShowFile(ProgramFile("ctl.txt")));
  w->Action("aHEX")->trigger();
  EXPECT_EQ(StrucRec.HexRowBytes.size(), 8u);
  EXPECT_EQ(StrucRec.HexRowBytes[4], 0);
}

TEST_F(EditorWindow, ScrollBarsMoveTheView) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "строка " + std::to_string(i) + "\r\n";
  Show(WriteFile("s.txt", text));
  w->sbVer->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(StrucRec.TopLine, 2);
  EXPECT_EQ(w->sbVer->value(), 2);
  w->sbVer->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(StrucRec.TopLine, 2 + StrucRec.ViewRows);
  w->sbVer->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(StrucRec.TopLine, 1 + StrucRec.ViewRows);
  w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum());
  EXPECT_EQ(StrucRec.TopLine, 300);
  EXPECT_EQ(w->PanelText(1), "  000300 : 000300 : 0");
  // Horizontal: a step right moves the picture one cell left.
  w->sbHor->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(StrucRec.ViewShiftX, -StrucRec.CharWidth);
  w->sbHor->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(StrucRec.ViewShiftX, 0);
  // HEX: the bar stands at the top offset + 1.
  w->Action("aHEX")->trigger();
  w->sbVer->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w->sbVer->value(), static_cast<int>(StrucRec.HexTopOffset) + 1);
  // While a spelling check runs without its suggestion list, scrolling is ignored.
  const TPos top = StrucRec.HexTopOffset;
  SpellCheckActive = true;
  w->sbVer->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  SpellCheckActive = false;
  EXPECT_EQ(StrucRec.HexTopOffset, top);
}

TEST_F(EditorWindow, TheBarRunsByBytesUntilTheLinesAreCounted) {
  // Three megabytes: the load counts the first one, the rest is counted later.
  std::string text;
  int lines = 0;
  while (text.size() < 3u << 20) text += "строка номер " + std::to_string(++lines) + "\r\n";
  Show(WriteFile("big.txt", text));
  ASSERT_FALSE(StrucRec.Pieces.Indexed());
  EXPECT_EQ(w->sbVer->maximum(), static_cast<int>(text.size()));
  const QImage first = w->ViewImage().copy();
  // Dropped at the end, the last line is shown at once, before the lines are counted.
  w->sbVerScroll(ScrollCode::ThumbReleased, w->sbVer->maximum());
  EXPECT_FALSE(StrucRec.Pieces.Indexed());
  EXPECT_NE(w->ViewImage(), first);
  EXPECT_EQ(w->sbVer->value(), static_cast<int>(text.rfind("строка")));
  // The pass behind the open file then gives the line its number.
  for (int i = 0; i < 1000 && !StrucRec.Pieces.Indexed(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(StrucRec.Pieces.Indexed());
  EXPECT_EQ(StrucRec.TopLine, lines);
  char position[64];
  std::snprintf(position, sizeof position, "  %.6d : %.6d : 0", lines, lines);
  EXPECT_EQ(w->PanelText(1), position);
  // A step up from there goes by lines.
  w->sbVer->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(StrucRec.TopLine, lines - 1);
}

TEST_F(EditorWindow, SelectionIsInvertedAgainstTheBackground) {
  Show(WriteFile("sel.txt", "abcdef\r\n"));
  const QRgb bg = Pixel(StrucRec.CharWidth + 1, 0);
  StrucRec.SelFirstLine = StrucRec.SelLastLine = 1;
  StrucRec.SelFirstCol = 2;
  StrucRec.SelLastCol = 3;
  StrucRec.SelKind = 1;
  w->DrawView();
  EXPECT_EQ(Pixel(StrucRec.CharWidth + 1, 0), 0u);  // the background XOR itself
  EXPECT_EQ(Pixel(3 * StrucRec.CharWidth + 1, 0), bg);                // column 4 is not selected
}

TEST_F(EditorWindow, TimersClockAndStatusCycle) {
  fs::remove(ToFsPath(ProgramFile("_clock_.bmp")));
  w->Timer3Timer();
  EXPECT_TRUE(w->imClock->pixmap().isNull());  // no face, no tick
  QImage face(32, 32, QImage::Format_RGB32);
  face.fill(Qt::white);
  ASSERT_TRUE(face.save(ToQt(ProgramFile("_clock_.bmp")), "BMP"));
  w->Timer3Timer();
  EXPECT_FALSE(w->imClock->pixmap().isNull());

  w->CmpStatusText = "F1: a.txt";
  StrucRec.StatusCycle = 2;
  StrucRec.ViewMode = 3;
  std::vector<std::string> shown;
  for (int i = 0; i < 8; ++i) {
    w->Timer2Timer();
    shown.push_back(w->PanelText(4));
  }
  const std::string esc = "Возврат в редактор - ESC", menu = "Работа с файлом - через контекстное меню в позиции курсора";
  EXPECT_EQ(shown[0], "F1: a.txt");
  EXPECT_EQ(shown[1], menu);
  EXPECT_EQ(shown[4], "F1: a.txt");
  EXPECT_EQ(shown[5], esc);
  StrucRec.ViewMode = 0;
}

TEST_F(EditorWindow, ActionPicturesAndTheEscHook) {
  EXPECT_EQ(w->ActionPicture("aSave"), 1);
  w->Action("aSave")->setEnabled(false);
  EXPECT_EQ(w->ActionPicture("aSave"), 19);
  // The pictures come from the editor's picture list.
  EXPECT_FALSE(w->Action("aSave")->icon().isNull());
  w->Action("aTabs")->setEnabled(false);
  EXPECT_EQ(w->ActionPicture("aSSH"), 53);
  // Without a file there is nothing to take back: "Назад" shows its greyed picture.
  EXPECT_EQ(w->ActionPicture("aRet1"), 12);
  w->Action("aRet1")->setEnabled(true);
  EXPECT_EQ(w->ActionPicture("aRet1"), 11);

  SpellInProgress = true;
  EscPressed = false;
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(w->pbInfo, &other);
  EXPECT_FALSE(EscPressed);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w->pbInfo, &esc);
  EXPECT_TRUE(EscPressed);
  SpellInProgress = false;
  EscPressed = false;
  QApplication::sendEvent(w->pbInfo, &esc);
  EXPECT_FALSE(EscPressed);
}

}  // namespace

namespace {

// The paint box shows the picture at the horizontal shift and the caret over it, inverting
// what lies beneath. scripts/screenshot-editor runs this test on a virtual X display with
// KORVIX_SCREENSHOT naming a PNG file, which then receives a picture of the screen.
TEST_F(EditorWindow, PaintBoxShowsThePictureAndTheCaret) {
  w->move(0, 0);
  Show(WriteFile("Пример.txt", "Korvix: редактор файлов любого размера.\r\n"
                               "Текст в кодировке Windows-1251, строка за строкой.\r\n"
                               "Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"
                               "Таблица: [b]жирный[/b] и [i]курсив[/i]; поле [   ] и конец.\r\n"
                               "Управляющие символы: \x01\x02 и табуляция\tдержат сетку.\r\n"));
  const int rh = StrucRec.RowHeight, cw = StrucRec.CharWidth;
  StrucRec.CaretX = 2 * cw;
  StrucRec.CaretY = rh;
  w->pbInfo->repaint();
  const QImage shown = w->pbInfo->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage& picture = w->ViewImage();
  // Away from the caret the box shows the picture as drawn.
  EXPECT_EQ(shown.copy(0, 2 * rh, 20 * cw, 2 * rh), picture.copy(0, 2 * rh, 20 * cw, 2 * rh));
  // The caret's left line, one pixel left of its cell, is the picture inverted.
  const QRgb under = picture.pixel(2 * cw - 1, rh + 3) & 0xFFFFFF;
  EXPECT_EQ(shown.pixel(2 * cw - 1, rh + 3) & 0xFFFFFF, 0xFFFFFFu - under);
  // Scrolled right by one cell, the picture moves left by one cell.
  w->sbHor->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const QImage moved = w->pbInfo->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(moved.copy(0, 2 * rh, 10 * cw, rh), picture.copy(cw, 2 * rh, 10 * cw, rh));
  w->sbHor->triggerAction(QAbstractSlider::SliderPageStepSub);

  if (const char* shot = std::getenv("KORVIX_SCREENSHOT"); shot && *shot) {
    w->hmClrTeg->setChecked(true);
    StrucRec.SelFirstLine = StrucRec.SelLastLine = 3;
    StrucRec.SelFirstCol = 7;
    StrucRec.SelLastCol = 16;
    StrucRec.SelKind = 1;
    w->DrawView();
    w->PaintSelection(true);
    // KORVIX_SCREENSHOT_VIEW names the view action to show instead ("aWTX", "aHEX").
    if (const char* view = std::getenv("KORVIX_SCREENSHOT_VIEW"); view && w->Action(view)) w->Action(view)->trigger();
    w->Timer3Timer();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen && screen->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG"));
  }
}

}  // namespace

namespace {

// With the English interface every hint of the window is translated when it is shown.
TEST_F(EditorWindow, HintsAreTranslatedWhenShown) {
  InterfaceLang = "EN";
  InterfaceGlossary.Add("Открыть=Open");
  QToolButton* open = nullptr;
  for (QToolButton* b : w->tlbShowFile->findChildren<QToolButton*>())
    if (b->defaultAction() == w->Action("aOpen")) open = b;
  ASSERT_TRUE(open);
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), open->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(open, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Open"));
  QToolTip::hideText();
  InterfaceLang = "RU";
  InterfaceGlossary.Clear();
}

}  // namespace
