// The check of the windows shown under test (ShownWindowCheck.h), as the window test programs
// install it: a window with a field a user types into that the table of unsaved work does not
// name fails the test that shows it the moment it is shown, whatever class it is of, a dialog
// built on the spot over a window included; a window the table names, one without fields and a
// test's own window shown without a parent pass.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QWidget>

#include "foundation/ShownWindowCheck.h"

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
  own.show();
  EXPECT_EQ(ShownWindowFault(&own), "");
  EXPECT_EQ(TypedFields(&own).size(), 1u);
}

}  // namespace

#include "ShownWindowCheck_test.moc"
