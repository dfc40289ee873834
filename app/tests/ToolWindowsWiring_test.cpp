// The translation and e-mail windows are reached from the editor's menu "Сервис" (and the
// toolbar's "Перевод") and from the external-process launcher's e-mail items.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QTest>

#include "app/Registration.h"
#include "editor/FormSentEMail.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTranslateText.h"
#include "lists/ProcessLauncher.h"

namespace {

// Deleting a null pointer does nothing, so a test may call this with just one of the two windows
// open.
void FreeToolWindows() {
  delete FormTranslateText;
  delete FormSentEMail;
  // Passing a null receiver delivers the pending deleteLater() requests of every object in this
  // thread, which would otherwise wait for an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(ToolWindowsWiring, LauncherOpensTheEMailWindow) {
  // Emptied first, so the check after registration can't pass on a handler an earlier test left.
  OpenEMailWindow = nullptr;
  RegisterKorvixParts();
  ASSERT_TRUE(OpenEMailWindow);
  OpenEMailWindow();
  ASSERT_NE(FormSentEMail, nullptr);
  EXPECT_TRUE(FormSentEMail->isVisible());
  FreeToolWindows();
}

TEST(ToolWindowsWiring, EditorMenuOpensBothWindows) {
  TFormShowFile2* editor = EnsureFormShowFile2();
  editor->show();
  const struct {
    const char* action;
    // A function rather than a stored pointer, because the table is built before the windows are
    // opened and must read the global after the trigger.
    std::function<QWidget*()> window;
  } items[] = {{"hmTranslate", [] { return static_cast<QWidget*>(FormTranslateText); }},
               {"tbTrn", [] { return static_cast<QWidget*>(FormTranslateText); }},
               {"hmEmail", [] { return static_cast<QWidget*>(FormSentEMail); }}};
  for (const auto& item : items) {
    auto* action = editor->findChild<QAction*>(QLatin1String(item.action));
    ASSERT_NE(action, nullptr) << item.action;
    // QAction::trigger() does nothing on a disabled action, and this test is about the wiring, not
    // about when the item is enabled.
    action->setEnabled(true);
    action->trigger();
    ASSERT_NE(item.window(), nullptr) << item.action;
    EXPECT_TRUE(item.window()->isVisible()) << item.action;
    // hmTranslate and tbTrn share one window, so it must go before the next round.
    FreeToolWindows();
  }
  // Ctrl+F5 in the editor opens the translation window.
  editor->activateWindow();
  // Qt matches a window's shortcuts only while that window is active.
  QApplication::setActiveWindow(editor);
  QTest::keyClick(editor, Qt::Key_F5, Qt::ControlModifier);
  ASSERT_NE(FormTranslateText, nullptr);
  EXPECT_TRUE(FormTranslateText->isVisible());
  FreeToolWindows();
  delete FormShowFile2;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
