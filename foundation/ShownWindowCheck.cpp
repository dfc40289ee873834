#include "foundation/ShownWindowCheck.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <utility>

#include "foundation/UnsavedWork.h"
#include "foundation/UnsavedWorkTable.h"

namespace {

std::function<void(const std::string&)> Failure;

const char* const kTestsOwn = "korvixTestsOwnWindow";

// Qt's own windows that the UI port shows: a message, a question, a file or folder dialog, a line
// asked for, a progress display; what is typed into them is taken at once.
bool PortDialog(const std::string& className) {
  static const char* const kPort[] = {"QMessageBox", "QFileDialog", "QInputDialog",    "QProgressDialog",
                                      "QColorDialog", "QFontDialog", "QPrintDialog",    "QPageSetupDialog",
                                      "QErrorMessage", "QPrintPreviewDialog"};
  return std::any_of(std::begin(kPort), std::end(kPort), [&className](const char* c) { return className == c; });
}

// The object's own class as the compiler names it: a class that does not declare itself to Qt's
// meta-object system (no Q_OBJECT) is named by its own name, not by the Qt class it comes from.
std::string OwnClass(const QObject* o) {
  const char* mangled = typeid(*o).name();
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> named(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && named ? std::string(named.get()) : std::string(mangled);
}

// The last part of a qualified class name.
std::string Unqualified(const std::string& name) {
  const size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

// A class of Qt's own (its widgets and their private parts).
bool QtClass(const std::string& name) { return !name.empty() && name[0] == 'Q'; }

// The name the table knows the window's class by: the meta-object's when the class declares
// itself, else the class's own (a dialog class without Q_OBJECT is no Qt dialog).
std::string WindowClassName(const QWidget* window) {
  const std::string own = OwnClass(window);
  const std::string meta = window->metaObject()->className();
  return Unqualified(own) == meta ? meta : own;
}

// A widget of the program's own class that takes the keyboard and is none of Qt's kinds that
// take no typing (a button, a slider, a tab bar, a label): what it is typed is its own.
bool CustomTypingWidget(const QWidget* w) {
  if (w->isWindow() || QtClass(OwnClass(w))) return false;
  if (!(w->focusPolicy() & (Qt::TabFocus | Qt::ClickFocus))) return false;
  return !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QAbstractSlider*>(w) &&
         !qobject_cast<const QTabBar*>(w) && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QHeaderView*>(w);
}

// The widget is a field a user types into (TypedFields).
bool TypedField(QWidget* w) {
  if (auto* line = qobject_cast<QLineEdit*>(w))
    return !line->isReadOnly() && !qobject_cast<QComboBox*>(line->parentWidget()) &&
           !qobject_cast<QAbstractSpinBox*>(line->parentWidget());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return !memo->isReadOnly();
  if (auto* rich = qobject_cast<QTextEdit*>(w)) return !rich->isReadOnly();
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->isEditable() && box->lineEdit() && !box->lineEdit()->isReadOnly();
  if (auto* number = qobject_cast<QAbstractSpinBox*>(w)) return !number->isReadOnly();
  if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(w)) {
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !view->model()) return false;
    // A table whose rows or columns come later takes typing as its cells are made (a table's
    // cells can be edited unless told otherwise, a tree's or a list's items not); one that has
    // rows, where any cell of any row can be edited.
    const QAbstractItemModel* m = view->model();
    if ((m->rowCount() == 0 || m->columnCount() == 0) && qobject_cast<QTableView*>(view)) return true;
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        if (m->flags(m->index(r, c)) & Qt::ItemIsEditable) return true;
    return false;
  }
  return CustomTypingWidget(w);
}

std::string FieldName(const QWidget* w) {
  const std::string meta = w->metaObject()->className();
  return (CustomTypingWidget(w) ? OwnClass(w) : meta) + " " + w->objectName().toStdString();
}

// The text a field holds now (a table: every cell); a widget of the program's own class tells
// none.
std::string FieldText(QWidget* w) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().toStdString();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText().toStdString();
  if (auto* rich = qobject_cast<QTextEdit*>(w)) return rich->toPlainText().toStdString();
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText().toStdString();
  if (auto* number = qobject_cast<QAbstractSpinBox*>(w)) return number->text().toStdString();
  if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
    const QAbstractItemModel* m = view->model();
    std::string cells;
    for (int r = 0; r < m->rowCount(); ++r) {
      for (int c = 0; c < m->columnCount(); ++c) cells += m->index(r, c).data(Qt::EditRole).toString().toStdString() + '\t';
      cells += '\n';
    }
    return cells;
  }
  return {};
}

// The field a key pressed in w goes to: the outermost field of the window that holds w (a table
// rather than the editor of its cell, a number box rather than its line); null when none.
QWidget* FieldOf(QWidget* w) {
  QWidget* field = nullptr;
  for (QWidget* at = w; at && !at->isWindow(); at = at->parentWidget())
    if (TypedField(at)) field = at;
  return field;
}

// The keys that put text into a field: a character, Enter, Backspace and Delete, a paste.
bool TypingKey(const QKeyEvent* key) {
  if (!key->text().isEmpty() && key->text().at(0).isPrint()) return true;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return true;
    default:
      return key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
  }
}

// A field typed into while its window stands: its text before the first key.
struct TTypedField {
  QPointer<QWidget> Field;
  std::string Before;
};

class TShownWindowWatch final : public QObject {
 public:
  using QObject::QObject;

  // Each field of the window typed into since it was shown whose text is not what it was.
  std::string NotTaken(QWidget* window) {
    std::string held;
    const auto typed = typed_.find(window);
    if (typed == typed_.end()) return held;
    for (const TTypedField& f : typed->second) {
      if (!f.Field || f.Field->window() != window) continue;
      if (CustomTypingWidget(f.Field) || FieldText(f.Field) != f.Before) held += "\n  " + FieldName(f.Field);
    }
    return held;
  }

  void Fail(const std::string& why) {
    if (!told_.insert(why).second) return;
    if (Failure) {
      Failure(why);
      return;
    }
    std::fprintf(stderr, "korvix: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(86);
  }

  void LookAgain(QWidget* window) {
    if (const std::string why = ShownWindowFault(window); !why.empty()) Fail(why);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget->isWindow()) {
      // What was typed before the window was hidden was taken or let go with it.
      typed_.erase(widget);
      LookAgain(widget);
    } else if (event->type() == QEvent::KeyPress && TypingKey(static_cast<QKeyEvent*>(event))) {
      Typed(widget);
    } else if (event->type() == QEvent::InputMethod) {
      Typed(widget);
    }
    return false;
  }

 private:
  // A key that types into a field of a window: its text before it is remembered, and a field the
  // window did not have when it was shown is looked at now.
  void Typed(QWidget* widget) {
    QWidget* field = FieldOf(widget);
    if (!field) return;
    QWidget* window = field->window();
    std::vector<TTypedField>& fields = typed_[window];
    if (std::any_of(fields.begin(), fields.end(), [field](const TTypedField& f) { return f.Field == field; })) return;
    fields.push_back({field, FieldText(field)});
    LookAgain(window);
  }

  std::set<std::string> told_;  // each fault once
  std::map<const QWidget*, std::vector<TTypedField>> typed_;  // by window
};

QPointer<TShownWindowWatch> Watch;

// The table's word about a window known by that name: its kinds of work.
std::vector<TWorkKept> KindsOf(const std::string& name) {
  std::vector<TWorkKept> kinds;
  for (const TWindowWork& w : WindowsWork())
    if (name == w.WindowClass) kinds.push_back(w.Kept);
  return kinds;
}

// The name the table knows the window by; empty for a window of the UI port, a pop-up or a test's own.
std::string TableName(QWidget* window, bool& onTheSpot) {
  const std::string className = WindowClassName(window);
  onTheSpot = QtClass(className);
  if (onTheSpot && !window->parentWidget() && window->property(kTestsOwn).toBool()) return {};
  return onTheSpot ? window->objectName().toStdString() : className;
}

bool PassedBy(QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || PortDialog(OwnClass(window)) ||
         (!window->parentWidget() && window->property(kTestsOwn).toBool());
}

}  // namespace

std::vector<std::string> TypedFields(QWidget* window) {
  std::vector<std::string> fields;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A field of another window inside this one (a dialog made the child of its owner) is that
    // window's.
    if (w->window() != window) continue;
    if (TypedField(w)) fields.push_back(FieldName(w));
  }
  return fields;
}

std::string ShownWindowFault(QWidget* window) {
  // Menus, tool tips and the lists a drop-down or a completer pops up are parts of their window.
  if (PassedBy(window)) return {};
  // A window of a Qt class is one built on the spot: the table knows it by its object name.
  bool onTheSpot = false;
  const std::string name = TableName(window, onTheSpot);
  const std::vector<std::string> fields = TypedFields(window);
  if (fields.empty()) return {};
  std::string shown;
  for (const std::string& f : fields) shown += "\n  " + f;
  if (name.empty())
    return WindowClassName(window) + " (built on the spot, without a name): a window with fields no table can name" + shown;
  const std::vector<TWorkKept> kinds = KindsOf(name);
  if (kinds.empty()) return name + ": shown with fields, not in the table of unsaved work (foundation/UnsavedWorkTable.cpp)" + shown;
  if (std::all_of(kinds.begin(), kinds.end(), [](TWorkKept k) { return k == TWorkKept::NoFields; }))
    return name + ": listed without fields in the table of unsaved work, shown with" + shown;
  return {};
}

std::string TypedTextNotTaken(QWidget* window) {
  if (!Watch || PassedBy(window) || RegisteredAsWork(window)) return {};
  // A window the table says keeps its fields itself (in the settings, or as work asked about
  // through a registration of its own) answers for them; every other is asked here, whatever it
  // is named.
  bool onTheSpot = false;
  for (TWorkKept k : KindsOf(TableName(window, onTheSpot)))
    if (k == TWorkKept::Asked || k == TWorkKept::InSettings) return {};
  const std::string held = Watch->NotTaken(window);
  if (held.empty()) return {};
  return WindowClassName(window) + " \"" + window->objectName().toStdString() +
         "\": holds typed text not taken at the program's end, and nobody is asked about it:" + held;
}

void TestsOwnWindow(QWidget* window) { window->setProperty(kTestsOwn, true); }

void SetShownWindowFailure(std::function<void(const std::string& why)> fail) { Failure = std::move(fail); }

void WatchShownWindows() {
  if (Watch || !qApp) return;
  const char* testMode = std::getenv("KORVIX_TEST_MODE");
  if (!Failure && !(testMode && *testMode)) return;
  Watch = new TShownWindowWatch(qApp);
  qApp->installEventFilter(Watch);
}

void LookAtWindowsAtProgramEnd() {
  if (!Watch) return;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    Watch->LookAgain(window);
    if (const std::string why = TypedTextNotTaken(window); !why.empty()) Watch->Fail(why);
  }
}
