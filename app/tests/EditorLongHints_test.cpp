// The long hints of the windows that the file editor serves: with the editor shown, the mouse
// entering a control of each window whose controls carry a long hint puts that hint in the
// window's own status bar (the table editor's in its first panel), and the editor's panel 4 is
// left alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <functional>
#include <string>

#include "app/Registration.h"
#include "editor/FormCalend.h"
#include "editor/FormContextFormat.h"
#include "editor/FormSentEMail.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "editor/FormTranslateText.h"
#include "foundation/FileIO.h"
#include "foundation/HintHandler.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormUTable.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormMathFormulEdit.h"

namespace {

struct HintCase {
  const char* window;
  std::function<QWidget*()> open;
  const char* control;
  const char* hint;
};

class EditorLongHints : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterKorvixParts();
    InitKorvixResources();
    ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), ""));
    InterfaceLang = "RU";
  }
  void TearDown() override {
    // The windows themselves: a window owned by another goes with it, and Qt's own popups
    // (a tool bar's overflow menu) belong to their widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->parentWidget()) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// The text the window shows as its status: the table editor's first panel, else the simple text
// of its status bar.
std::string StatusOf(QWidget* window) {
  if (auto* panel = window->findChild<QLabel*>(QStringLiteral("sbPanel0")); panel && window->objectName() == QLatin1String("TFormUTable"))
    return FromQt(panel->text());
  QStatusBar* bar = window->findChild<QStatusBar*>();
  return bar ? FromQt(bar->currentMessage()) : "(no status bar)";
}

TEST_F(EditorLongHints, EachWindowShowsItsControlsLongHints) {
  TFormShowFile2* editor = EnsureFormShowFile2();
  editor->show();
  ASSERT_EQ(ApplicationHintOwner(), editor);
  const HintCase cases[] = {
      {"calendar", [] { return static_cast<QWidget*>(GetFormCalend()); }, "seYear", "Годовой диапазон календаря: 1 - 4000"},
      {"symbol table", [] { return static_cast<QWidget*>(GetFormTabSymbFonts()); }, "FontCB", "Выбранный шрифт"},
      {"chart options", [] { return static_cast<QWidget*>(GetFormGrafExlOptions()); }, "lbCol",
       "Для выбора фона сделайте Click по цветовому индикатору"},
      {"table editor", [] { return static_cast<QWidget*>(GetFormUTable()); }, "mmStrs",
       "Многострочный редактор содержимого ячейки таблицы"},
      {"file merge", [] { return static_cast<QWidget*>(GetFormFileMerge()); }, "cmbRegim", "Режим вставки имени файла в таблицу"},
      {"formula editor", [] { return static_cast<QWidget*>(EnsureFormMathFormulEdit()); }, "bbRetArr", "Возврат набора формулы"},
      {"special symbols", [] { return static_cast<QWidget*>(GetFormDemoSSHBrowser()); }, "edSSH", "Символы для копирования"},
      {"context format", [] { return static_cast<QWidget*>(GetFormContextFormat()); }, "lbExm",
       "Перенос шаблона в контекст поиска - DblClick"},
      {"translation", [] { return static_cast<QWidget*>(GetFormTranslateText()); }, "lbLangs",
       "Выбор языка: ru - русский, en - английский, de - немецкий, fr - французский, es - испанский, it - итальянский"},
      {"e-mail", [] { return static_cast<QWidget*>(GetFormSentEMail()); }, "bbNewLetter", "Очистка полей для нового письма"},
  };
  for (const HintCase& c : cases) {
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr) << c.window;
    window->show();
    QCoreApplication::processEvents();
    auto* control = window->findChild<QWidget*>(QLatin1String(c.control));
    ASSERT_NE(control, nullptr) << c.window << " " << c.control;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    EXPECT_EQ(StatusOf(window), c.hint) << c.window;
    EXPECT_EQ(editor->PanelText(4), "") << c.window;
    window->hide();
  }
}

}  // namespace
