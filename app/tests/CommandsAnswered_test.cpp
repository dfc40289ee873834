// Every command a window offers is answered. The walk makes every window of the program as its
// get-or-create accessor (or, for the few made without one, its opener) makes it, and fails on
// any push or tool button and any item of a menu or tool bar that nothing listens to: no
// connection to its signals beyond those Qt itself makes, and none of the other ways a command
// is answered (its button group, its menu, its dialog button box's signals, its default action,
// the menus, menu bars and tool bars that report a triggered item). The few buttons a window
// shows without an action are named below, each with its reason. A second test holds that the
// walk reaches every window class of the sources, and a third that the walk's own judgement
// tells an unanswered command from an answered one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QAbstractSpinBox>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EveryWindow.h"
#include "app/Registration.h"
#include "compare/FormMatchFileEdit.h"
#include "compare/FormMatchFiles.h"
#include "compare/FormUpdateFile2.h"
#include "context/FormContextGexp.h"
#include "context/FormContextRepl.h"
#include "context/FormContextSrch.h"
#include "context/FormDescrBlockFunc.h"
#include "context/FormTreeViewBlockFunc.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "editor/FormCalend.h"
#include "editor/FormContextFormat.h"
#include "editor/FormEditHexcon.h"
#include "editor/FormFileEditOptions.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "editor/FormSentEMail.h"
#include "editor/FormShowFile2.h"
#include "editor/FormTabSymbFonts.h"
#include "editor/FormThesaurus.h"
#include "editor/FormTranslateText.h"
#include "editor/StrucRec.h"
#include "foundation/FormFileProgress.h"
#include "foundation/FormMenu.h"
#include "foundation/FormOptions.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormSelectFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/FormULogoEd.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/HelpViewer.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "lists/FormAbstractList.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormCallWinExec.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"
#include "lists/FormProtWork.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectList.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/FormUpdateFile.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "markup/FormUTable.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormListChangeFiles.h"
#include "pageblock/FormProtdebug.h"
#include "pageblock/FormScriptCycle.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/FormScriptGauge.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/FormTabUser.h"
#include "pageblock/FormTest.h"
#include "pageblock/FormUpdateArch.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormImagExamp.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormPageSetup.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/FormSpecSetScaleRect.h"

namespace {

namespace fs = std::filesystem;
using namespace every_window;

// ---- Who listens ----

// QObject::receivers is protected; a pointer to it taken through a class of our own reaches it
// on any object.
struct TSignalReceivers : QObject {
  static int Of(const QObject* object, const char* signal) {
    return (object->*(&TSignalReceivers::receivers))(signal);
  }
};

int Receivers(const QObject* object, std::initializer_list<const char*> names) {
  int n = 0;
  for (const char* s : names) n += TSignalReceivers::Of(object, s);
  return n;
}

const std::initializer_list<const char*> kButtonSignals = {SIGNAL(clicked(bool)), SIGNAL(pressed()),
                                                           SIGNAL(released()), SIGNAL(toggled(bool))};
const std::initializer_list<const char*> kActionSignals = {SIGNAL(triggered(bool)), SIGNAL(toggled(bool))};

// The receivers Qt itself gives a button placed as this one is: a fresh button of its kind with
// the same default action, menu, dialog button box role and button group. A button of a class of
// Qt's own making (a tool bar's extension, a line edit's icon) is not asked about.
int QtOwnButtonReceivers(const QAbstractButton* b) {
  QWidget holder;
  QAbstractButton* fresh = nullptr;
  if (const auto* tool = qobject_cast<const QToolButton*>(b)) {
    auto* t = new QToolButton(&holder);
    if (tool->defaultAction()) t->setDefaultAction(new QAction(&holder));
    if (tool->menu()) t->setMenu(new QMenu(&holder));
    fresh = t;
  } else {
    auto* p = new QPushButton(&holder);
    if (static_cast<const QPushButton*>(b)->menu()) p->setMenu(new QMenu(&holder));
    fresh = p;
  }
  fresh->setCheckable(b->isCheckable());
  if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget()))
    (new QDialogButtonBox(&holder))->addButton(fresh, box->buttonRole(const_cast<QAbstractButton*>(b)));
  if (b->group()) (new QButtonGroup(&holder))->addButton(fresh);
  return Receivers(fresh, kButtonSignals);
}

// The same for an action: a fresh action in fresh containers of the kinds that hold this one,
// owned as this one is (a menu leaves alone an item that belongs to a menu bar, such as a menu
// bar's item that its overflow menu shows too).
int QtOwnActionReceivers(const QAction* a) {
  QWidget holder;
  const QObjectList holders = a->associatedObjects();
  std::vector<std::pair<const QObject*, QWidget*>> containers;  // the real one, its fresh twin
  for (QObject* o : holders) {
    QWidget* twin = nullptr;
    if (qobject_cast<QMenu*>(o)) {
      twin = new QMenu(&holder);
    } else if (qobject_cast<QMenuBar*>(o)) {
      twin = new QMenuBar(&holder);
    } else if (qobject_cast<QToolBar*>(o)) {
      twin = new QToolBar(&holder);
    } else if (auto* t = qobject_cast<QToolButton*>(o)) {
      // A tool bar's own button of the action comes with the fresh tool bar.
      if (!holders.contains(t->parentWidget())) twin = new QToolButton(&holder);
    } else if (qobject_cast<QWidget*>(o)) {
      twin = new QWidget(&holder);
    }
    if (twin) containers.emplace_back(o, twin);
  }
  QObject* owner = &holder;
  for (const auto& [real, twin] : containers)
    if (real == a->parent()) owner = twin;
  auto* fresh = new QAction(owner);
  fresh->setCheckable(a->isCheckable());
  for (const auto& [real, twin] : containers) {
    if (auto* t = qobject_cast<QToolButton*>(twin))
      t->setDefaultAction(fresh);
    else
      twin->addAction(fresh);
  }
  if (a->actionGroup()) (new QActionGroup(&holder))->addAction(fresh);
  return Receivers(fresh, kActionSignals);
}

// A fresh object's receivers of one signal, to compare a container's with.
template <class T>
int FreshReceivers(const char* signal) {
  QWidget holder;
  return TSignalReceivers::Of(new T(&holder), signal);
}

// The menus and menu bars that report an item of this menu as triggered: the menu itself and
// every menu it hangs from.
void ReportingMenus(QWidget* menu, std::set<QWidget*>& out) {
  if (!menu || !out.insert(menu).second) return;
  if (auto* m = qobject_cast<QMenu*>(menu))
    for (QObject* o : m->menuAction()->associatedObjects())
      if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) ReportingMenus(static_cast<QWidget*>(o), out);
}

bool ActionAnswered(QAction* a);

// A button is answered by a listener of its own signals beyond Qt's, by its button group, its
// menu, its default action, or its dialog button box's signals for its role.
bool ButtonAnswered(QAbstractButton* b) {
  if (Receivers(b, kButtonSignals) > QtOwnButtonReceivers(b)) return true;
  if (QButtonGroup* g = b->group())
    if (Receivers(g, {SIGNAL(buttonClicked(QAbstractButton*)), SIGNAL(buttonPressed(QAbstractButton*)),
                      SIGNAL(buttonReleased(QAbstractButton*)), SIGNAL(buttonToggled(QAbstractButton*, bool)),
                      SIGNAL(idClicked(int)), SIGNAL(idPressed(int)), SIGNAL(idReleased(int)),
                      SIGNAL(idToggled(int, bool))}) > 0)
      return true;
  if (auto* p = qobject_cast<QPushButton*>(b); p && p->menu()) return true;
  if (auto* t = qobject_cast<QToolButton*>(b)) {
    if (t->menu()) return true;
    if (t->defaultAction() && ActionAnswered(t->defaultAction())) return true;
  }
  if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
    if (TSignalReceivers::Of(box, SIGNAL(clicked(QAbstractButton*))) >
        FreshReceivers<QDialogButtonBox>(SIGNAL(clicked(QAbstractButton*))))
      return true;
    const char* bySignal = nullptr;
    switch (box->buttonRole(b)) {
      case QDialogButtonBox::AcceptRole:
      case QDialogButtonBox::YesRole: bySignal = SIGNAL(accepted()); break;
      case QDialogButtonBox::RejectRole:
      case QDialogButtonBox::NoRole: bySignal = SIGNAL(rejected()); break;
      case QDialogButtonBox::HelpRole: bySignal = SIGNAL(helpRequested()); break;
      default: break;
    }
    if (bySignal && TSignalReceivers::Of(box, bySignal) > FreshReceivers<QDialogButtonBox>(bySignal)) return true;
  }
  return false;
}

// An item is answered by a listener of its own signals beyond Qt's, by its action group, by a
// menu or menu bar that reports it (its own or one it hangs from) or a tool bar that holds it;
// an item that opens a submenu by the submenu's items or by the submenu's filling as it opens.
bool ActionAnswered(QAction* a) {
  if (QMenu* sub = a->menu())
    return !sub->actions().isEmpty() ||
           TSignalReceivers::Of(sub, SIGNAL(aboutToShow())) > FreshReceivers<QMenu>(SIGNAL(aboutToShow()));
  if (Receivers(a, kActionSignals) > QtOwnActionReceivers(a)) return true;
  if (QActionGroup* g = a->actionGroup())
    if (Receivers(g, {SIGNAL(triggered(QAction*)), SIGNAL(hovered(QAction*))}) > 0) return true;
  std::set<QWidget*> menus;
  for (QObject* o : a->associatedObjects()) {
    if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) ReportingMenus(static_cast<QWidget*>(o), menus);
    if (auto* bar = qobject_cast<QToolBar*>(o))
      if (TSignalReceivers::Of(bar, SIGNAL(actionTriggered(QAction*))) >
          FreshReceivers<QToolBar>(SIGNAL(actionTriggered(QAction*))))
        return true;
  }
  for (QWidget* m : menus) {
    const int fresh = qobject_cast<QMenu*>(m) ? FreshReceivers<QMenu>(SIGNAL(triggered(QAction*)))
                                              : FreshReceivers<QMenuBar>(SIGNAL(triggered(QAction*)));
    if (TSignalReceivers::Of(m, SIGNAL(triggered(QAction*))) > fresh) return true;
  }
  return false;
}

// Buttons Qt makes inside its own composite controls (a tab bar's arrows, a calendar's month
// buttons, a line edit's icons): answered by Qt, not commands of a window.
bool QtsOwnButton(const QAbstractButton* b) {
  if (b->metaObject() != &QPushButton::staticMetaObject && b->metaObject() != &QToolButton::staticMetaObject)
    return true;
  if (b->objectName().startsWith(QLatin1String("qt_"))) return true;
  for (const QWidget* w = b->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QComboBox*>(w))
      return true;
  return false;
}

// ---- The walk ----

// A command a window shows that nothing answers, as "window | control "text"".
std::string Describe(const QObject* control, const QString& text) {
  const QWidget* w = qobject_cast<const QWidget*>(control);
  if (!w)
    for (QObject* o : static_cast<const QAction*>(control)->associatedObjects())
      if ((w = qobject_cast<QWidget*>(o))) break;
  // A popup menu is a window of its own: it belongs to the window of the widget it hangs from.
  while (w && qobject_cast<const QMenu*>(w->window()) && w->window()->parentWidget()) w = w->window()->parentWidget();
  const QWidget* window = w ? w->window() : nullptr;
  const std::string where = window ? window->objectName().toStdString() : std::string("?");
  QString shown = text;
  shown.remove(QLatin1Char('&'));
  return where + " | " + control->objectName().toStdString() + " \"" + FromQt(shown) + "\"";
}

// The controls a window shows without an action, by the window's and the control's names.
struct TNoAction {
  const char* window;
  const char* control;
  const char* reason;
};
const TNoAction kNoAction[] = {
    {"TFormSentEMail", "bbReloc", "\"Очистить настройки\" is shown with the mail settings and has no action"},
    // The history arrows of the thesaurus stand in pairs: the arrow, shown while there is a word to
    // go to, and its disabled-looking twin, shown in its place while there is none.
    {"TFormThesaurus", "bbPrevB_d", "stands in for the hidden \"<\" while there is no earlier word"},
    {"TFormThesaurus", "bbPrevF_d", "stands in for the hidden \">\" while there is no later word"},
    // The first item of a popup menu is its caption.
    {"TFormDirFileOper", "pmOptLF0", "the caption of the left file list's popup menu"},
    {"TFormDirFileOper", "pmOptRF0", "the caption of the right file list's popup menu"},
    {"TFormDirFileOper", "pmOptLD0", "the caption of the left directory's popup menu"},
    {"TFormDirFileOper", "pmOptRD0", "the caption of the right directory's popup menu"},
    {"TFormShowFile2", "pmOptF1_0", "the caption of the compared file F1's popup menu"},
    {"TFormShowFile2", "pmOptF2_0", "the caption of the compared file F2's popup menu"},
    {"TFormShowFile2", "hmDots", "the dotted separator line of the menu \"Спецнабор\""},
};

bool Excepted(const std::string& described) {
  for (const TNoAction& e : kNoAction)
    if (described.rfind(std::string(e.window) + " | " + e.control + " ", 0) == 0) return true;
  return false;
}

struct TWalk {
  std::set<const QObject*> seen;
  std::set<std::string> classes;    // every class of every widget the walk met
  std::vector<std::string> silent;  // the commands nothing answers
  int buttonsChecked = 0, actionsChecked = 0;

  // The commands of the widgets made since before: buttons, and the items of menus, menu bars
  // and tool bars.
  void Commands(const QSet<QWidget*>& before) {
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* w : all) {
      if (before.contains(w) || !seen.insert(w).second) continue;
      for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) classes.insert(m->className());
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Check boxes and radio buttons hold a choice that the window reads when it acts.
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
        if (QtsOwnButton(b)) continue;
        // A tool bar's button of an action is the action's: the action is looked at.
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction() && qobject_cast<QToolBar*>(t->parentWidget()))
          continue;
        ++buttonsChecked;
        if (!ButtonAnswered(b)) silent.push_back(Describe(b, b->text().isEmpty() ? b->toolTip() : b->text()));
      }
      if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w))
        for (QAction* a : w->actions()) {
          // An action that puts a control into a menu or tool bar: the control is walked.
          if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || !seen.insert(a).second) continue;
          ++actionsChecked;
          if (!ActionAnswered(a)) silent.push_back(Describe(a, a->text().isEmpty() ? a->toolTip() : a->text()));
        }
    }
  }

  // One window made by its opener and shown, then walked.
  void Window(const std::function<QWidget*()>& open) {
    const QWidgetList existing = QApplication::allWidgets();
    const QSet<QWidget*> before(existing.begin(), existing.end());
    QWidget* window = open();
    ASSERT_NE(window, nullptr);
    window->show();
    QCoreApplication::processEvents();
    Commands(before);
  }
};

class CommandsAnswered : public TEveryWindowTest {
 protected:
  // Every window walked: those of the accessors, then those made without one.
  void WalkEveryWindow(TWalk& walk) {
    for (const auto& [name, open] : AccessorWindows()) {
      SCOPED_TRACE(name);
      walk.Window(open);
    }
    printer_ = std::make_unique<QPrinter>();
    for (const auto& open : WindowsMadeWithoutAccessor(*printer_)) walk.Window(open);
  }

 private:
  std::unique_ptr<QPrinter> printer_;
};

TEST_F(CommandsAnswered, EveryButtonAndMenuItemOfEveryWindowIsAnswered) {
  TWalk walk;
  WalkEveryWindow(walk);
  std::vector<std::string> silent;
  for (const std::string& s : walk.silent)
    if (!Excepted(s)) silent.push_back(s);
  std::string list;
  for (const std::string& s : silent) list += s + "\n";
  EXPECT_TRUE(silent.empty()) << silent.size() << " commands nothing answers:\n" << list;
  // The walk met the windows' commands (some four hundred buttons and five hundred items).
  EXPECT_GT(walk.buttonsChecked, 200);
  EXPECT_GT(walk.actionsChecked, 200);
  // Each exception is still there to be excepted: a control given an action leaves the list.
  for (const TNoAction& e : kNoAction) {
    bool found = false;
    for (const std::string& s : walk.silent)
      found = found || s.rfind(std::string(e.window) + " | " + e.control + " ", 0) == 0;
    EXPECT_TRUE(found) << e.window << " | " << e.control << " is answered now: take it off the list";
  }
}

TEST_F(CommandsAnswered, TheWalkMeetsEveryWindowClassOfTheSources) {
  TWalk walk;
  WalkEveryWindow(walk);
  const std::set<std::string> classes = WindowClassesOfTheSources();
  ASSERT_GT(classes.size(), 50u);
  for (const std::string& c : classes) EXPECT_TRUE(walk.classes.count(c)) << c << " is made by no window of the walk";
}

// A window of its own for the walk to judge: each command answered one way, and one of each kind
// that nothing answers.
QWidget* Sample() {
  auto* window = new QWidget;
  window->setObjectName(QStringLiteral("TFormSample"));
  auto named = [](QObject* o, const char* name) {
    o->setObjectName(QLatin1String(name));
    return o;
  };
  auto* clicked = new QPushButton(QStringLiteral("clicked"), window);
  named(clicked, "bbClicked");
  QObject::connect(clicked, &QPushButton::clicked, window, [] {});
  named(new QPushButton(QStringLiteral("silent"), window), "bbSilent");
  auto* grouped = new QPushButton(QStringLiteral("grouped"), window);
  named(grouped, "bbGrouped");
  auto* group = new QButtonGroup(window);
  group->addButton(grouped);
  QObject::connect(group, &QButtonGroup::idClicked, window, [](int) {});
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, window);
  named(box->button(QDialogButtonBox::Ok), "bbBoxOk");
  named(box->button(QDialogButtonBox::Cancel), "bbBoxCancel");
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  named(box->button(QDialogButtonBox::Help), "bbBoxHelp");
  QObject::connect(box, &QDialogButtonBox::accepted, window, [] {});
  QObject::connect(box, &QDialogButtonBox::helpRequested, window, [] {});
  auto* bar = new QToolBar(window);
  QAction* tool = bar->addAction(QStringLiteral("tool"));
  named(tool, "aTool");
  QObject::connect(tool, &QAction::triggered, window, [] {});
  named(bar->addAction(QStringLiteral("idle tool")), "aIdleTool");
  auto* menuBar = new QMenuBar(window);
  QMenu* file = menuBar->addMenu(QStringLiteral("file"));
  named(file, "hmFile");
  named(file->addAction(QStringLiteral("idle item")), "aIdle");
  QMenu* sub = file->addMenu(QStringLiteral("sub"));
  named(sub->menuAction(), "hmSub");
  named(sub->addAction(QStringLiteral("reported")), "aReported");
  QObject::connect(sub, &QMenu::triggered, window, [](QAction*) {});
  named(file->addMenu(QStringLiteral("empty"))->menuAction(), "hmEmpty");
  auto* speed = new QToolButton(window);
  named(speed, "sbSpeed");
  speed->setText(QStringLiteral("speed"));
  speed->setDefaultAction(tool);
  auto* withMenu = new QPushButton(QStringLiteral("with menu"), window);
  named(withMenu, "bbWithMenu");
  withMenu->setMenu(new QMenu(withMenu));
  // Items of the menu bar itself, which its overflow menu shows too.
  QAction* barItem = menuBar->addAction(QStringLiteral("bar item"));
  named(barItem, "hmBarItem");
  QObject::connect(barItem, &QAction::triggered, window, [] {});
  named(menuBar->addAction(QStringLiteral("idle bar item")), "hmIdleBarItem");
  return window;
}

// The walk's judgement on the sample window.
TEST_F(CommandsAnswered, TheWalkTellsAnsweredCommandsFromSilentOnes) {
  TWalk walk;
  walk.Window([] { return Sample(); });
  std::sort(walk.silent.begin(), walk.silent.end());
  EXPECT_EQ(walk.silent, (std::vector<std::string>{
                             "TFormSample | aIdle \"idle item\"",
                             "TFormSample | aIdleTool \"idle tool\"",
                             "TFormSample | bbBoxCancel \"Cancel\"",
                             "TFormSample | bbSilent \"silent\"",
                             "TFormSample | hmEmpty \"empty\"",
                             "TFormSample | hmIdleBarItem \"idle bar item\"",
                         }));
}

}  // namespace
