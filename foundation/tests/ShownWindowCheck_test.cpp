// The check of the windows shown under test (ShownWindowCheck.h), as the window test programs
// install it: a window with a field a user types into that the table of unsaved work does not
// name fails the test that shows it the moment it is shown, whatever class it is of, a dialog
// built on the spot over a window included; a window the table names, one without fields and a
// test's own window shown without a parent pass. At the program's end every window on the screen
// whose fields the table lets pass is asked whether it holds text typed and not taken: the slips
// of a check that trusts names (a dialog without a parent, a class without Q_OBJECT, a table with
// no columns yet, a field made after the show, a widget of the program's own that takes typing, a
// window named like one whose fields pass, an editable row far down a table) each fail the run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ProgramEnding.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/UnsavedWork.h"

namespace {

// A window of the program's own kind that no table names.
class TFormNobodyListed : public QDialog {
  Q_OBJECT
 public:
  TFormNobodyListed() { new QPlainTextEdit(this); }
};

// One the table lists as having no fields, with a field all the same.
class TFormImagExamp : public QDialog {
  Q_OBJECT
 public:
  TFormImagExamp() { new QLineEdit(this); }
};

TEST(ShownWindowCheck, AWindowWithFieldsNoTableNamesFailsTheTestThatShowsIt) {
  TFormNobodyListed unlisted;
  EXPECT_NONFATAL_FAILURE(unlisted.show(), "TFormNobodyListed: shown with fields, not in the table of unsaved work");

  TFormImagExamp withoutFields;
  EXPECT_NONFATAL_FAILURE(withoutFields.show(), "TFormImagExamp: listed without fields in the table of unsaved work");

  // A dialog built on the spot over a window of the program: known by its object name, so one
  // without a name can be in no table.
  QWidget owner;
  auto* onTheSpot = new QDialog(&owner);
  new QTableWidget(1, 2, onTheSpot);
  EXPECT_NONFATAL_FAILURE(onTheSpot->show(), "QDialog (built on the spot, without a name)");
  auto* named = new QDialog(&owner);
  named->setObjectName(QStringLiteral("TFormSelectDataFile"));
  new QLineEdit(named);
  named->show();
  EXPECT_EQ(ShownWindowFault(named), "");
}

TEST(ShownWindowCheck, WindowsTheTableNamesOrWithoutFieldsPass) {
  // Without a field a user types into: a label, a read-only memo, a table whose cells cannot be
  // edited.
  QWidget owner;
  auto* plain = new QDialog(&owner);
  new QLabel(QStringLiteral("text"), plain);
  auto* memo = new QPlainTextEdit(plain);
  memo->setReadOnly(true);
  auto* grid = new QTableWidget(2, 2, plain);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  plain->show();
  EXPECT_EQ(ShownWindowFault(plain), "");
  EXPECT_TRUE(TypedFields(plain).empty());
  // A test's own window, without a parent.
  QWidget own;
  new QLineEdit(&own);
  TestsOwnWindow(&own);
  own.show();
  EXPECT_EQ(ShownWindowFault(&own), "");
  EXPECT_EQ(TypedFields(&own).size(), 1u);
}

// ---- Windows that hold typed text at the program's end ----

// A dialog class that does not declare itself to Qt's meta-object system: Qt names it QDialog.
class TFormWithoutMeta : public QDialog {
 public:
  TFormWithoutMeta() { line = new QLineEdit(this); }
  QLineEdit* line;
};

// Listed without fields: a table whose columns come once it is shown.
class TFormScriptGauge : public QDialog {
  Q_OBJECT
 public:
  TFormScriptGauge() { grid = new QTableWidget(0, 0, this); }
  QTableWidget* grid;
};

// Listed without fields: its second tab gets its field when it is first opened.
class TFormContextSrch : public QDialog {
  Q_OBJECT
 public:
  TFormContextSrch() {
    tabs = new QTabWidget(this);
    tabs->addTab(new QWidget, QStringLiteral("first"));
    page = new QWidget;
    tabs->addTab(page, QStringLiteral("second"));
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
      if (line) return;
      line = new QLineEdit(page);
      line->show();
    });
  }
  QTabWidget* tabs;
  QWidget* page;
  QLineEdit* line = nullptr;
};

// A widget of the program's own that takes typing into a text of its own.
class TTypingPad : public QWidget {
 public:
  explicit TTypingPad(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
  std::string typed;

 protected:
  void keyPressEvent(QKeyEvent* event) override { typed += event->text().toStdString(); }
};

// Listed without fields, with such a widget.
class TFormContextGexp : public QDialog {
  Q_OBJECT
 public:
  TFormContextGexp() { pad = new TTypingPad(this); }
  TTypingPad* pad;
};

// Named like the window whose number is taken at once.
class TFormGotoNum : public QDialog {
  Q_OBJECT
 public:
  TFormGotoNum() { line = new QLineEdit(this); }
  QLineEdit* line;
};

// Listed without fields: a table whose rows can be edited only from the 27th on.
class TFormContextRepl : public QDialog {
  Q_OBJECT
 public:
  TFormContextRepl() {
    grid = new QTableWidget(30, 2, this);
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 2; ++c) {
        auto* item = new QTableWidgetItem;
        if (r < 26) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(r, c, item);
      }
  }
  QTableWidget* grid;
};

// A cell of a table typed into as a user types: its editor opened, the keys typed there.
void TypeIntoCell(QTableWidget* grid, int row, int col, const QString& text) {
  grid->setCurrentCell(row, col);
  grid->editItem(grid->item(row, col));
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, text);
}

// The failures the run had while `run` ran, each one's message.
std::vector<std::string> FailuresOf(const std::function<void()>& run) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    run();
  }
  std::vector<std::string> failures;
  for (int i = 0; i < results.size(); ++i) failures.push_back(results.GetTestPartResult(i).message());
  return failures;
}

// A window shown, typed into with the keys as a user types, and then the program's end by the
// close of its main window; the failures of the run meanwhile.
std::vector<std::string> TypedAndEnded(const std::function<QWidget*()>& show, const std::function<void(QWidget*)>& type) {
  QWidget main;
  TestsOwnWindow(&main);
  main.show();
  std::unique_ptr<QWidget> window;
  const std::vector<std::string> failures = FailuresOf([&] {
    window.reset(show());
    type(window.get());
    WatchProgramEnd(&main);
    main.close();
    EndWatching();
  });
  EXPECT_FALSE(main.isVisible()) << "the program's end did not come";
  return failures;
}

std::string Joined(const std::vector<std::string>& failures) {
  std::string all;
  for (const std::string& f : failures) all += f + "\n";
  return all;
}

TEST(ShownWindowCheck, EachSlipOfATrustingCheckFailsTheRunWhenItsWindowHoldsTypedText) {
  struct TSlip {
    const char* what;
    std::function<QWidget*()> show;
    std::function<void(QWidget*)> type;
    const char* named;  // what the failure names
  } slips[] = {
      {"a dialog without a parent that the program shows",
       [] {
         auto* d = new QDialog;
         d->setObjectName(QStringLiteral("FormPickedOnTheSpot"));
         new QLineEdit(d);
         d->show();
         return d;
       },
       [](QWidget* w) { QTest::keyClicks(w->findChild<QLineEdit*>(), QStringLiteral("typed")); }, "FormPickedOnTheSpot"},
      {"a dialog class without Q_OBJECT",
       [] {
         auto* d = new TFormWithoutMeta;
         d->show();
         return d;
       },
       [](QWidget* w) { QTest::keyClicks(static_cast<TFormWithoutMeta*>(w)->line, QStringLiteral("typed")); },
       "TFormWithoutMeta"},
      {"a table with no columns when shown",
       [] {
         auto* d = new TFormScriptGauge;
         d->show();
         d->grid->setColumnCount(2);
         d->grid->setRowCount(1);
         return d;
       },
       [](QWidget* w) {
         QTableWidget* grid = static_cast<TFormScriptGauge*>(w)->grid;
         grid->setItem(0, 1, new QTableWidgetItem);
         TypeIntoCell(grid, 0, 1, QStringLiteral("typed"));
       },
       "TFormScriptGauge"},
      {"a field made after the window was shown",
       [] {
         auto* d = new TFormContextSrch;
         d->show();
         return d;
       },
       [](QWidget* w) {
         auto* d = static_cast<TFormContextSrch*>(w);
         d->tabs->setCurrentIndex(1);
         ASSERT_NE(d->line, nullptr);
         QTest::keyClicks(d->line, QStringLiteral("typed"));
       },
       "TFormContextSrch"},
      {"a widget of the program's own class that takes typing",
       [] {
         auto* d = new TFormContextGexp;
         d->show();
         return d;
       },
       [](QWidget* w) {
         auto* d = static_cast<TFormContextGexp*>(w);
         QTest::keyClicks(d->pad, QStringLiteral("typed"));
         ASSERT_EQ(d->pad->typed, "typed");
       },
       "TFormContextGexp"},
      {"a window named like one whose value is taken at once",
       [] {
         auto* d = new TFormGotoNum;
         d->show();
         return d;
       },
       [](QWidget* w) { QTest::keyClicks(static_cast<TFormGotoNum*>(w)->line, QStringLiteral("123")); },
       "TFormGotoNum"},
      {"a table editable only after its twentieth row",
       [] {
         auto* d = new TFormContextRepl;
         d->show();
         return d;
       },
       [](QWidget* w) {
         TypeIntoCell(static_cast<TFormContextRepl*>(w)->grid, 27, 0, QStringLiteral("typed"));
       },
       "TFormContextRepl"},
  };
  for (const TSlip& slip : slips) {
    SCOPED_TRACE(slip.what);
    const std::vector<std::string> failures = TypedAndEnded(slip.show, slip.type);
    EXPECT_NE(Joined(failures).find(slip.named), std::string::npos) << "the run did not fail:\n" << Joined(failures);
  }
}

// The end does not fail the run for what is no such slip: the window whose value is taken at once
// shown and left untouched, or typed into and closed with the value taken; the same typing in a
// window whose work is registered (its own question asked at the end); a test's own window.
TEST(ShownWindowCheck, TypedTextTakenOrAskedAboutPassesTheEnd) {
  struct TCase {
    const char* what;
    std::function<QWidget*()> show;
    std::function<void(QWidget*)> type;
  } cases[] = {
      {"untouched", [] {
         auto* d = new TFormGotoNum;
         d->setObjectName(QStringLiteral("untouched"));
         d->show();
         return d;
       },
       [](QWidget*) {}},
      {"taken by its close",
       [] {
         auto* d = new TFormGotoNum;
         d->setObjectName(QStringLiteral("taken"));
         d->show();
         return d;
       },
       [](QWidget* w) {
         QTest::keyClicks(static_cast<TFormGotoNum*>(w)->line, QStringLiteral("42"));
         static_cast<QDialog*>(w)->accept();
       }},
      {"shown again after it took the value",
       [] {
         auto* d = new TFormGotoNum;
         d->setObjectName(QStringLiteral("again"));
         d->show();
         QTest::keyClicks(d->line, QStringLiteral("42"));
         d->accept();
         d->line->setText(QStringLiteral("7"));
         d->show();
         return d;
       },
       [](QWidget*) {}},
      {"a test's own", [] {
         auto* w = new QWidget;
         new QLineEdit(w);
         TestsOwnWindow(w);
         w->show();
         return w;
       },
       [](QWidget* w) { QTest::keyClicks(w->findChild<QLineEdit*>(), QStringLiteral("typed")); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Joined(TypedAndEnded(c.show, c.type)), "");
  }
  // Registered work: its own question is asked at the end, and answered "Нет" here.
  std::unique_ptr<TUnsavedWorkEntry> entry;
  int asked = 0;
  EXPECT_EQ(Joined(TypedAndEnded(
                [&] {
                  auto* d = new TFormGotoNum;
                  d->setObjectName(QStringLiteral("registered"));
                  entry = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
                      d, [d] { return !d->line->text().isEmpty(); },
                      [&asked] {
                        ++asked;
                        return true;
                      },
                      [] {}});
                  d->show();
                  return d;
                },
                [](QWidget* w) { QTest::keyClicks(static_cast<TFormGotoNum*>(w)->line, QStringLiteral("42")); })),
            "");
  EXPECT_EQ(asked, 1);
}

}  // namespace

#include "ShownWindowCheck_test.moc"
