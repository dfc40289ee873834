// The function-key panel offscreen: Alt+F8 and its menu flag show and hide it, a double click on
// it hides it; every button with every modifier is pressed once against a recorder and sends
// exactly the key or command of the panel's table; the hints follow the modifier; and pressed
// for real, the keys move and select in the text, Ctrl+S selects everything, Ctrl+F8 hides the
// panel, Tab goes to the text as a key release and buttons without a command do nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "editor/FormShowFile2.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

class EditorPanel : public EditorWindowTest {
 protected:
  void Open(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(w->ShowFile(WriteProgramFile(name, bytes)));
  }
  QRadioButton* Modifier(int m) const {
    QRadioButton* radios[] = {w->rbNone, w->rbAlt, w->rbCtrl, w->rbShift};
    return radios[m];
  }
  void Choose(int m) { Modifier(m)->setChecked(true); }
  void Push(const std::string& button) {
    auto* b = qobject_cast<QPushButton*>(w->SoftkeyButton(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
  void ShowPanel() {
    if (!w->PageScroller2->isVisible()) w->hmPanelSoftkey->trigger();
    ASSERT_TRUE(w->PageScroller2->isVisible());
  }
};

// The panel's table: for each button the key it sends and what None, Alt, Ctrl and Shift do:
// "key" (its key with that modifier to the interpreter), "up" (to the key release), "help", the
// item of a command, or "" for nothing.
struct Row {
  const char* button;
  int key;
  const char* does[4];
};
const Row kTable[] = {
    {"bbF1", 0, {"help", "", "", ""}},
    {"bbF2", 0, {"aSave", "", "", "hmSaveAs"}},
    {"bbF3", 0, {"", "", "hmAutoText", ""}},
    {"bbF4", 0, {"aOpen", "", "hmThesaurus", ""}},
    {"bbF5", 0, {"hmSelBinFrag", "", "hmTranslate", ""}},
    {"bbF6", 0, {"hmRpHex", "", "", ""}},
    {"bbF7", 0, {"aOrfPr", "aOrf", "", ""}},
    {"bbF8", 0, {"hmInsTab", "", "hmPanelSoftkey", "hmBaseLineGrid"}},
    {"bbF9", 0, {"hmKbReg", "", "", ""}},
    {"bbF10", 0, {"hmDnCase", "", "", ""}},
    {"bbF11", 0, {"hmUpCase", "", "", ""}},
    {"bbF12", 0, {"", "", "", ""}},
    {"bbIns", 45, {"key", "hmInsMrk", "aCopy", "aPaste"}},
    {"bbDel", 46, {"key", "hmDelMrk", "aDel", "aCut"}},
    {"bbF", 0, {"", "", "aFind", ""}},
    {"bbB", 0, {"", "hmSaveAsHtm", "hmShowFileWeb", ""}},
    {"bbG", 0, {"", "aGoto", "", ""}},
    {"bbT", 0, {"", "hmSaveAsFmt", "hmShowFmtKorvix", ""}},
    {"bbR", 0, {"", "", "hmSrch_2", ""}},
    {"bbW", 0, {"", "hmSaveAsRtf", "hmShowFmtWord", ""}},
    {"bbS", 0, {"", "", "hmSlAll", ""}},
    {"bbHome", 36, {"key", "key", "key", ""}},
    {"bbEnd", 35, {"key", "key", "key", ""}},
    {"bbPgUp", 33, {"key", "", "", ""}},
    {"bbPgDn", 34, {"key", "", "", ""}},
    {"bbUp", 38, {"key", "", "", "key"}},
    {"bbDn", 40, {"key", "", "", "key"}},
    {"bbLeft", 37, {"key", "key", "key", "key"}},
    {"bbRight", 39, {"key", "key", "key", "key"}},
    {"bbBack", 8, {"key", "", "", ""}},
    {"bbEsc", 27, {"key", "", "", ""}},
    {"bbEntry", 13, {"key", "", "", ""}},
    {"bbY", 89, {"", "", "key", ""}},
    {"bbTab", 9, {"up", "", "", "up"}},
};

TEST_F(EditorPanel, EveryCombinationSendsItsKeyOrCommand) {
  ShowPanel();
  std::vector<std::string> sent;
  w->PanelOut = [&sent](QObject* sender, const TSoftkeyEntry& e) {
    std::string s = sender->objectName().toStdString() + " ";
    switch (e.Kind) {
      case TSoftkeyKind::Key:
        s += "key " + std::to_string(e.Key) + " " + std::to_string(e.Shift);
        break;
      case TSoftkeyKind::KeyUp:
        s += "up " + std::to_string(e.Key) + " " + std::to_string(e.Shift);
        break;
      case TSoftkeyKind::Help:
        s += "help";
        break;
      default:
        s += e.Command;
        break;
    }
    sent.push_back(s);
  };
  const TShiftState shifts[] = {0, ssAlt, ssCtrl, ssShift};
  int buttons = 0;
  for (const Row& r : kTable) {
    ASSERT_NE(w->SoftkeyButton(r.button), nullptr) << r.button;
    ++buttons;
    for (int m = 0; m < 4; ++m) {
      Choose(m);
      sent.clear();
      Push(r.button);
      const std::string does = r.does[m];
      std::string want = std::string(r.button) + " ";
      if (does == "key" || does == "up") want += does + " " + std::to_string(r.key) + " " + std::to_string(shifts[m]);
      else want += does;
      if (does.empty()) EXPECT_TRUE(sent.empty()) << r.button << " modifier " << m;
      else EXPECT_EQ(sent, std::vector<std::string>{want}) << r.button << " modifier " << m;
    }
  }
  EXPECT_EQ(buttons, static_cast<int>(SoftkeyButtons().size()));
}

TEST_F(EditorPanel, HintsFollowTheChosenModifier) {
  ShowPanel();
  QWidget* s = w->SoftkeyButton("bbS");
  const auto hover = [&](QWidget* b) {
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(b, &enter);
    return FromQt(b->toolTip());
  };
  EXPECT_EQ(hover(s), "none");
  Choose(2);
  EXPECT_EQ(hover(s), "Выделить всё");
  EXPECT_EQ(hover(w->SoftkeyButton("bbF8")), "none");
  EXPECT_EQ(hover(w->SoftkeyButton("bbTab")), "");
  Choose(1);
  EXPECT_EQ(hover(w->SoftkeyButton("bbHome")), "Сдвиг курсора на начало файла с сохранением X-координаты");
  // The table's own form of the hints: the text and "|", or "none|".
  EXPECT_EQ(SoftkeyHint("bbF1", TSoftModifier::None), "Помощь|");
  EXPECT_EQ(SoftkeyHint("bbF12", TSoftModifier::Shift), "none|");
  EXPECT_EQ(SoftkeyHint("bbTab", TSoftModifier::Ctrl), "");
  EXPECT_EQ(SoftkeyHint("bbNothing", TSoftModifier::None), "");
}

TEST_F(EditorPanel, PanelKeysDriveTheEditor) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Строка " + std::to_string(i) + "\r\n";
  Open("panel.txt", text);
  ShowPanel();
  // Ctrl+End through the panel, then Home and two Shift+Right.
  Choose(2);
  Push("bbEnd");
  EXPECT_GT(StrucRec.TopLine, 1);
  Choose(0);
  Push("bbUp");
  Push("bbHome");
  Choose(3);
  Push("bbRight");
  Push("bbRight");
  EXPECT_NE(StrucRec.SelFirstLine, 0);
  EXPECT_EQ(StrucRec.SelLastCol - StrucRec.SelFirstCol, 1);
  // scripts/screenshot-editor-softkeys runs this test on a virtual X display with
  // KORVIX_SCREENSHOT naming a PNG file, which then receives a picture of the screen.
  if (const char* shot = std::getenv("KORVIX_SCREENSHOT"); shot && *shot) {
    w->move(0, 0);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen && screen->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG"));
  }
  // With None chosen S and F do nothing; Ctrl+S selects everything.
  Choose(0);
  Push("bbHome");
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  Push("bbS");
  Push("bbF");
  Push("bbF12");
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  Choose(2);
  Push("bbS");
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelLastLine, 60);
  // Tab reaches the text as the keyboard's key release does (seen before the window's own
  // filter takes it).
  struct Releases : QObject {
    QObject* text = nullptr;
    std::vector<int> keys;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == text && e->type() == QEvent::KeyRelease) keys.push_back(static_cast<QKeyEvent*>(e)->key());
      return false;
    }
  } releases;
  releases.text = w->pbInfo;
  qApp->installEventFilter(&releases);
  Choose(0);
  Push("bbTab");
  Choose(3);
  Push("bbTab");
  Choose(2);
  Push("bbTab");
  qApp->removeEventFilter(&releases);
  EXPECT_EQ(releases.keys, (std::vector<int>{Qt::Key_Tab, Qt::Key_Backtab}));
  // Ctrl+F8 hides the panel itself.
  Push("bbF8");
  EXPECT_FALSE(w->PageScroller2->isVisible());
  EXPECT_FALSE(w->hmPanelSoftkey->isChecked());
}

TEST_F(EditorPanel, MenuFlagShortcutAndDoubleClickShowAndHide) {
  EXPECT_FALSE(w->PageScroller2->isVisible());
  EXPECT_EQ(w->hmPanelSoftkey->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F8));
  EXPECT_TRUE(w->rbNone->isChecked());
  w->hmPanelSoftkey->trigger();
  EXPECT_TRUE(w->PageScroller2->isVisible());
  EXPECT_TRUE(w->hmPanelSoftkey->isChecked());
  // At the right edge of the text, left of the vertical scroll bar.
  EXPECT_EQ(w->PageScroller2->geometry().right() + 1, w->sbVer->geometry().left() - 1);
  w->hmPanelSoftkey->trigger();
  EXPECT_FALSE(w->PageScroller2->isVisible());
  EXPECT_FALSE(w->hmPanelSoftkey->isChecked());
  w->hmPanelSoftkeyClick();
  ASSERT_TRUE(w->PageScroller2->isVisible());
  QTest::mouseDClick(w->PanelSoftkey, Qt::LeftButton, Qt::NoModifier, QPoint(2, w->PanelSoftkey->height() - 3));
  EXPECT_FALSE(w->PageScroller2->isVisible());
  EXPECT_FALSE(w->hmPanelSoftkey->isChecked());
  // Alt+F8 on the keyboard goes past the key interpreter to the menu flag.
  w->activateWindow();
  QTest::keyClick(w->pbInfo, Qt::Key_F8, Qt::AltModifier);
  EXPECT_TRUE(w->PageScroller2->isVisible());
  QTest::keyClick(w->pbInfo, Qt::Key_F8, Qt::AltModifier);
  EXPECT_FALSE(w->PageScroller2->isVisible());
}

// The window freed with its panel shown: its widgets still get events while the window's base
// frees them (an Enter, as the pointer over a button gives one, a child removed from the panel),
// and none of them may reach the window's own part, which is gone by then.
TEST_F(EditorPanel, ThePanelsEventsReachNothingOfAWindowBeingFreed) {
  ShowPanel();
  QPointer<QWidget> button = w->SoftkeyButton("bbF2");
  ASSERT_TRUE(button);
  button->setToolTip(QStringLiteral("before"));
  // The window's first object goes before any of its widgets.
  QObject* first = w->children().first();
  bool sent = false;
  QString tip;
  QObject::connect(first, &QObject::destroyed, [&] {
    if (!button) return;
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    tip = button->toolTip();
    sent = true;
  });
  delete w;
  w = nullptr;
  ASSERT_TRUE(sent);
  EXPECT_EQ(tip, QStringLiteral("before"));
}

}  // namespace
