/*
 * Builds the print commands of an editor window and passes each one on to a slot that other code
 * fills. AddPrintMenu reads the slots once, while it creates the items, to decide which are
 * enabled, so they must be filled before it runs. The handlers test their slot again at each
 * click, because calling an empty std::function throws. The zoom field is served by three helpers:
 * a key filter, a text fix after each edit and the step of its two arrows.
 */
#include "editor/FormShowFile2Print.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FormBuild.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

std::function<void(const std::function<bool()>&)> EditorPrintCommand;
std::function<void()> EditorPrintSetupCommand;
std::function<void()> EditorPrintFontCommand;
std::function<void()> EditorPrintDesignCommand;
std::function<void(TFormShowFile2*, const std::string&)> EditorPreviewCommand;
std::function<void(TFormShowFile2*, int)> EditorPreviewTurn;
std::function<void(TFormShowFile2*)> EditorPreviewPageCommand;
const TKeptStartState kKeptForTests(EditorPrintCommand, EditorPrintSetupCommand, EditorPrintFontCommand,
                                    EditorPrintDesignCommand, EditorPreviewCommand, EditorPreviewTurn,
                                    EditorPreviewPageCommand);

std::string ZoomFieldText(const std::string& text) {
  if (text.empty() || text.back() == '%') return text;
  return text + "%";
}

namespace {

// The zoom field takes digits only; anything else typed is dropped with a beep.
class TZoomKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the key, so the field never sees it; false lets the field handle it as
  // usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Arrows carry no text and Backspace carries a control character, so both pass here.
    if (text.isEmpty() || !text[0].isPrint()) return false;  // editing and movement keys
    // The plain range test also refuses digits of other scripts, which StepZoom could not read,
    // and a typed "%", which ZoomFieldText supplies.
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) return false;
    Ui().Beep();
    return true;
  }
};

// The number of the zoom field moved by step within 0..99.
void StepZoom(QLineEdit* field, int step) {
  // Reading stops at the first character that is not a digit: "70%" gives 70, an empty field 0.
  const std::string text = FromQt(field->text());
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  // A number above the range comes back into it with either arrow: "150%" becomes "99%". setText
  // does not emit textEdited, so the "%" has to be added here.
  field->setText(ToQt(std::to_string(std::clamp(n + step, 0, 99)) + "%"));
}

}  // namespace

void hmDsgnPrntClick(TFormShowFile2* window) {
  if (EditorPrintDesignCommand) EditorPrintDesignCommand();
  window->setFocus();
}

// The command gets a callback for saving. Success is read from the Modified flag after the save:
// if it is still set, the callback answers false. The callback holds a bare window pointer and
// must not outlive the window.
void aPrntExecute(TFormShowFile2* window) {
  if (!EditorPrintCommand) return;
  EditorPrintCommand([window] {
    window->aSaveExecute();
    return !StrucRec.Modified;
  });
  window->SetupViewFont();
  window->setFocus();
}

void hmPrintSetupClick(TFormShowFile2* window) {
  if (EditorPrintSetupCommand) EditorPrintSetupCommand();
  window->setFocus();
}

void hmPrintFontClick(TFormShowFile2* window) {
  if (EditorPrintFontCommand) EditorPrintFontCommand();
  window->setFocus();
}

void hmAbPrintClick() { StrucRec.PrintAbort = true; }

void AddPrintMenu(TFormShowFile2* window) {
  QMenu* menu = window->hmFileMenu;
  // Every item goes in before this one action, so they keep the order in which they are added.
  // With Opf empty the null pointer makes Qt append them at the menu's end.
  QAction* before = window->Opf.empty() ? nullptr : window->Opf.front();
  const auto item = [&](const char* name, const char* text, bool enabled, auto handler) {
    auto* a = Named(new QAction(ToQt(TranslateStr(text)), menu), name);
    a->setEnabled(enabled);
    menu->insertAction(before, a);
    QObject::connect(a, &QAction::triggered, window, handler);
    return a;
  };
  item("hmDsgnPrnt", "Параметры оформления и печати ...", bool(EditorPrintDesignCommand),
       [window] { hmDsgnPrntClick(window); })
      ->setStatusTip(ToQt(TranslateStr("Идентификация, нумерация, число и размер строк, диапазон печати")));
  QAction* print = window->Action("aPrnt");
  print->setStatusTip(ToQt(TranslateStr("Распечатать файл")));
  print->setEnabled(bool(EditorPrintCommand));
  menu->insertAction(before, print);
  QObject::connect(print, &QAction::triggered, window, [window] { aPrntExecute(window); });
  item("hmPrintSetup", "Параметры принтера ...", bool(EditorPrintSetupCommand),
       [window] { hmPrintSetupClick(window); });
  item("hmPrintFont", "Параметры шрифта ...", bool(EditorPrintFontCommand), [window] { hmPrintFontClick(window); });
  // This item needs no slot, as its handler only sets a flag, so it is always enabled.
  item("hmAbPrint", "Прервать печать", true, [] { hmAbPrintClick(); });

  // "Предварительный просмотр": one page, the miniature grid, the page turning and page N.
  auto* preview = Named(new QMenu(ToQt(TranslateStr("Предварительный просмотр")), menu), "hmPrintPreview");
  menu->insertMenu(before, preview);
  const bool previews = bool(EditorPreviewCommand);
  preview->setEnabled(previews);
  const auto sub = [&](const char* name, const char* text, auto handler) {
    auto* a = Named(new QAction(ToQt(TranslateStr(text)), preview), name);
    preview->addAction(a);
    QObject::connect(a, &QAction::triggered, window, handler);
    return a;
  };
  sub("aPgOne", "Одна страница", [window] {
    if (EditorPreviewCommand) EditorPreviewCommand(window, "aPgOne");
  });
  sub("aPgMlt", "Несколько страниц", [window] {
    if (EditorPreviewCommand) EditorPreviewCommand(window, "aPgMlt");
  });
  preview->addSeparator();
  for (const auto& [name, step] : {std::pair<const char*, int>{"aPrevb", -1}, {"aPrevf", 1}}) {
    QAction* turn = window->Action(name);
    // Page turning starts disabled even when its slot is filled, as does the choice of a page by
    // number below.
    turn->setEnabled(false);
    preview->addAction(turn);
    // A plain copy, since lambdas cannot capture a structured binding before C++20.
    const int by = step;
    QObject::connect(turn, &QAction::triggered, window, [window, by] {
      if (EditorPreviewTurn) EditorPreviewTurn(window, by);
    });
  }
  sub("hmPrintPreview1", "Показать страницу   N  ...", [window] {
    if (EditorPreviewPageCommand) EditorPreviewPageCommand(window);
  })->setEnabled(false);
  menu->insertSeparator(before);

  // The toolbar: the preview button after "Печать", its zoom field and the field's up-down.
  QToolBar* bar = window->tlbShowFile;
  // Stays null when the print action is last on the toolbar or not there; the insertions below
  // then append at the end.
  QAction* after = nullptr;
  const QList<QAction*> tools = bar->actions();
  for (qsizetype i = 0; i + 1 < tools.size(); ++i)
    if (tools[i] == print) after = tools[i + 1];
  QAction* aPrev = window->Action("aPrev");
  aPrev->setEnabled(previews);
  bar->insertAction(after, aPrev);
  // The button exists only once the action is on the toolbar, so this must follow insertAction.
  if (QWidget* button = bar->widgetForAction(aPrev)) button->setObjectName(QStringLiteral("tbPrev"));
  QObject::connect(aPrev, &QAction::triggered, window, [window] {
    if (EditorPreviewCommand) EditorPreviewCommand(window, "aPrev");
  });
  auto* edPrev = Named(new QLineEdit(QStringLiteral("70%"), bar), "edPrev");
  edPrev->setFixedWidth(40);
  edPrev->setToolTip(ToQt(TranslateStr("Процент сжатия страницы просмотра")));
  edPrev->installEventFilter(new TZoomKeys(edPrev));
  // textEdited comes only from the user's edits, so the setText below does not call this again.
  QObject::connect(edPrev, &QLineEdit::textEdited, edPrev, [edPrev](const QString& text) {
    // Read before setText, which moves the cursor to the end.
    const int caret = edPrev->cursorPosition();
    const QString fixed = ToQt(ZoomFieldText(FromQt(text)));
    if (fixed == text) return;
    edPrev->setText(fixed);
    // Keeps the caret in front of the "%": typing 8 into an empty field gives "8%" with the caret
    // at 1, ready for the next digit.
    edPrev->setCursorPosition(std::min<int>(caret, static_cast<int>(fixed.size()) - 1));
  });
  auto* updPrev = Named(new QWidget(bar), "updPrev");
  auto* arrows = new QVBoxLayout(updPrev);
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  for (const auto& [arrow, step] : {std::pair<Qt::ArrowType, int>{Qt::UpArrow, 1}, {Qt::DownArrow, -1}}) {
    auto* b = new QToolButton(updPrev);
    b->setArrowType(arrow);
    b->setFixedSize(14, 10);
    // A held arrow goes on emitting clicked, so the number keeps stepping.
    b->setAutoRepeat(true);
    arrows->addWidget(b);
    const int by = step;
    QObject::connect(b, &QToolButton::clicked, edPrev, [edPrev, by] { StepZoom(edPrev, by); });
  }
  // Disabling updPrev disables both arrows inside it.
  for (QWidget* w : {static_cast<QWidget*>(edPrev), updPrev}) w->setEnabled(previews);
  bar->insertWidget(after, edPrev);
  bar->insertWidget(after, updPrev);
}
