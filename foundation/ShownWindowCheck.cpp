#include "foundation/ShownWindowCheck.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "foundation/UnsavedWorkTable.h"

namespace {

std::function<void(const std::string&)> Failure;

// Qt's own windows that the UI port shows: a message, a question, a file or folder dialog, a line
// asked for, a progress display; what is typed into them is taken at once.
bool PortDialog(const char* className) {
  static const char* const kPort[] = {"QMessageBox", "QFileDialog", "QInputDialog",    "QProgressDialog",
                                      "QColorDialog", "QFontDialog", "QPrintDialog",    "QPageSetupDialog",
                                      "QErrorMessage", "QPrintPreviewDialog"};
  return std::any_of(std::begin(kPort), std::end(kPort), [className](const char* c) { return std::string(c) == className; });
}

class TShownWindowWatch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    const std::string why = ShownWindowFault(window);
    if (why.empty() || !told_.insert(why.substr(0, why.find(':'))).second) return false;
    if (Failure) {
      Failure(why);
    } else {
      std::fprintf(stderr, "korvix: %s\n", why.c_str());
      std::fflush(stderr);
      std::_Exit(86);
    }
    return false;
  }

 private:
  std::set<std::string> told_;  // each window once
};

QPointer<TShownWindowWatch> Watch;

}  // namespace

std::vector<std::string> TypedFields(QWidget* window) {
  std::vector<std::string> fields;
  const auto named = [&fields](const QWidget* w) {
    fields.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString());
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // A field of another window inside this one (a dialog made the child of its owner) is that
    // window's.
    if (w->window() != window) continue;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      if (line->isReadOnly() || qobject_cast<QComboBox*>(line->parentWidget()) ||
          qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
        continue;
      named(line);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      if (!memo->isReadOnly()) named(memo);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      if (!rich->isReadOnly()) named(rich);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      if (box->isEditable() && box->lineEdit() && !box->lineEdit()->isReadOnly()) named(box);
    } else if (auto* number = qobject_cast<QAbstractSpinBox*>(w)) {
      if (!number->isReadOnly()) named(number);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(w)) {
      if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !view->model()) continue;
      // A grid whose rows come later takes typing as its cells are made (a table's cells can be
      // edited unless told otherwise, a tree's or a list's items not); one that has rows, only
      // where a cell can be edited.
      const QAbstractItemModel* m = view->model();
      bool editable = m->rowCount() == 0 && m->columnCount() > 0 && qobject_cast<QTableView*>(view);
      for (int r = 0; !editable && r < std::min(m->rowCount(), 20); ++r)
        for (int c = 0; !editable && c < m->columnCount(); ++c) editable = m->flags(m->index(r, c)) & Qt::ItemIsEditable;
      if (editable) named(view);
    }
  }
  return fields;
}

std::string ShownWindowFault(QWidget* window) {
  // Menus, tool tips and the lists a drop-down or a completer pops up are parts of their window.
  const Qt::WindowType type = window->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return {};
  const char* className = window->metaObject()->className();
  if (PortDialog(className)) return {};
  // A window of a Qt class over a window of the program is one built on the spot: the table knows
  // it by its object name. One without a parent is a test's own (the program's windows are of its
  // own classes).
  const bool onTheSpot = className[0] == 'Q';
  if (onTheSpot && !window->parentWidget()) return {};
  const std::string name = onTheSpot ? window->objectName().toStdString() : std::string(className);
  const std::vector<std::string> fields = TypedFields(window);
  if (fields.empty()) return {};
  std::string shown;
  for (const std::string& f : fields) shown += "\n  " + f;
  if (name.empty())
    return std::string(className) + " (built on the spot, without a name): a window with fields no table can name" + shown;
  bool listed = false, withFields = false;
  for (const TWindowWork& w : WindowsWork())
    if (name == w.WindowClass) {
      listed = true;
      withFields = withFields || w.Kept != TWorkKept::NoFields;
    }
  if (!listed) return name + ": shown with fields, not in the table of unsaved work (foundation/UnsavedWorkTable.cpp)" + shown;
  if (!withFields) return name + ": listed without fields in the table of unsaved work, shown with" + shown;
  return {};
}

void SetShownWindowFailure(std::function<void(const std::string& why)> fail) { Failure = std::move(fail); }

void WatchShownWindows() {
  if (Watch || !qApp) return;
  const char* testMode = std::getenv("KORVIX_TEST_MODE");
  if (!Failure && !(testMode && *testMode)) return;
  Watch = new TShownWindowWatch(qApp);
  qApp->installEventFilter(Watch);
}
