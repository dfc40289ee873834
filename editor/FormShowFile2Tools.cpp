// The editor's menu "Се&рвис": the language tools that open windows of their own.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "editor/FormSentEMail.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTranslateText.h"
#include "foundation/TextBoundary.h"

QMenu* TFormShowFile2::ServiceMenu() {
  if (!hmServiceMenu) {
    hmServiceMenu = new QMenu(ToQt("Се&рвис"), this);
    hmServiceMenu->setObjectName(QStringLiteral("hmServiceMenu"));
    // Stands before "Помощь", which is the last item of the bar.
    menuBar()->insertMenu(hmHelpMenu, hmServiceMenu);
  }
  return hmServiceMenu;
}

void TFormShowFile2::CreateToolsMenu() {
  QMenu* tools = ServiceMenu();
  QAction* translate = tools->addAction(ToQt("Перевод текста на другие языки"));
  translate->setObjectName(QStringLiteral("hmTranslate"));
  translate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  connect(translate, &QAction::triggered, this, [] { ShowFormTranslateText(); });
  connect(tbTrn, &QAction::triggered, this, [] { ShowFormTranslateText(); });
  QAction* email = tools->addAction(ToQt("Местная электронная почта"));
  email->setObjectName(QStringLiteral("hmEmail"));
  connect(email, &QAction::triggered, this, [] { ShowFormSentEMail(); });
}
