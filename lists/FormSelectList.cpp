/*
 * Lets the user name one item of the left or right file list by number. A change of the number or
 * of the side looks the item up in FileLists and shows its path in the status bar; the number can
 * also be fetched by a click in the list window, which calls back through RowPicked. Accepting
 * checks the number against the list and leaves it in the edit field, where ListSide and
 * ItemNumber read the result after the dialog has ended.
 */
#include "lists/FormSelectList.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <algorithm>
#include <climits>

#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "lists/FileLists.h"
#include "lists/FormUpdateFile.h"
#include "foundation/EditRec.h"

TFormSelectList* FormSelectList = nullptr;

namespace {

const char* const kShowListHint = "Выберите элемент открывающегося списка щелчком мыши";

// The number of a text of decimal digits; 0 for anything else, INT_MAX beyond any list.
int NumberOf(const std::string& text) {
  // A sign is no digit, so the starting text "-1" gives 0 here and is handled by bbRunSelectClick
  // before it asks for a number.
  if (!IsDigits(text)) return 0;
  // Leading zeros do not count towards the length: "0012" has lead 2 and two digits left. For
  // "000" the search finds nothing and the minimum turns that into lead 3.
  const size_t lead = std::min(text.find_first_not_of('0'), text.size());
  // Nine digits give at most 999999999, which fits an int; ten may not, so they become INT_MAX
  // without being converted.
  return text.size() - lead > 9 ? INT_MAX : std::stoi(text);
}

}  // namespace

TFormSelectList::TFormSelectList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSelectList"));
  setWindowTitle(ToQt(TranslateStr("Выбор файла по номеру элемента списка")));
  edListItem = new QLineEdit(QStringLiteral("-1"), this);
  edListItem->setObjectName(QStringLiteral("edListItem"));
  rbListType0 = new QRadioButton(ToQt("Левый список"), this);
  rbListType0->setObjectName(QStringLiteral("rbListType0"));
  rbListType0->setChecked(true);
  rbListType1 = new QRadioButton(ToQt("Правый список"), this);
  rbListType1->setObjectName(QStringLiteral("rbListType1"));
  bbShowList = new QPushButton(ToQt("Задать номер по списку"), this);
  bbShowList->setObjectName(QStringLiteral("bbShowList"));
  bbShowList->setToolTip(ToQt(TranslateStr(kShowListHint)));
  bbRunSelect = new QPushButton(ToQt("Выбрать"), this);
  bbRunSelect->setObjectName(QStringLiteral("bbRunSelect"));
  bbRunSelect->setDefault(true);
  bbCancel = new QPushButton(ToQt("Выйти"), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(edListItem, 0, 0);
  grid->addWidget(bbShowList, 0, 1);
  grid->addWidget(rbListType0, 1, 0);
  grid->addWidget(rbListType1, 1, 1);
  grid->addWidget(bbRunSelect, 2, 0);
  grid->addWidget(bbCancel, 2, 1);
  grid->addWidget(sbMesg, 3, 0, 1, 2);

  connect(edListItem, &QLineEdit::textChanged, this, [this] { edListItemChange(); });
  // The two buttons exclude each other, so watching one of them catches a change in either
  // direction.
  connect(rbListType1, &QRadioButton::toggled, this, [this] { edListItemChange(); });
  connect(bbShowList, &QPushButton::clicked, this, [this] { bbShowListClick(); });
  connect(bbRunSelect, &QPushButton::clicked, this, [this] { bbRunSelectClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  InstallLayoutKeys(this);
}

TFormSelectList::~TFormSelectList() {
  if (FormSelectList == this) FormSelectList = nullptr;
}

int TFormSelectList::ListSide() const { return rbListType1->isChecked() ? 1 : 0; }

int TFormSelectList::ItemNumber() const { return NumberOf(FromQt(edListItem->text())); }

void TFormSelectList::edListItemChange() {
  const int n = ItemNumber();
  // Row 0 of the lists holds the titles, so item numbers start at 1 and equal the row numbers. A
  // number that names no row clears the message.
  if (!FileLists || n < 1 || n > FileLists->LastRow()) {
    sbMesg->clearMessage();
    return;
  }
  const std::string item = FileLists->Cell(n, TFileListModel::ItemCol(ListSide()));
  sbMesg->showMessage(ToQt(TranslateStr("Файл: ") + ShortenPath(item, 50)));
}

void TFormSelectList::bbShowListClick() {
  TFormUpdateFile* lists = GetFormUpdateFile();
  // The list window calls this with the clicked row, counted from 1, and then closes itself.
  // Setting the text also brings the file's name into the status bar through textChanged.
  lists->RowPicked = [this](int row) { edListItem->setText(QString::number(row)); };
  lists->exec();
  // The window outlives this call and the callback holds this dialog; left in place, it would make
  // the next plain click in the list pick a row and close the window.
  lists->RowPicked = nullptr;
}

void TFormSelectList::bbRunSelectClick() {
  if (!FileLists) {
    ShowMsg(TranslateStr("Нет списка файлов"), 2);
    done(mrCancel);
    return;
  }
  const std::string text = FromQt(edListItem->text());
  // The number that "-1" stands for is written back into the field, so that ItemNumber gives it to
  // the caller. Without EDR, or with an index below 1, it is item 1.
  if (text == "-1") {
    // The item the run is at, counted from 1.
    edListItem->setText(QString::number(EDR ? std::max(EDR->ListIndex, 1) : 1));
    done(mrOk);
    return;
  }
  const int n = NumberOf(text);
  if (n == 0) {
    ShowMsg(TranslateStr("Ошибка в числовом параметре"), 2);
    return;
  }
  // The row count includes the title row: with 4 rows the highest number accepted is 3. A refused
  // number leaves the dialog open for another try.
  if (FileLists->RowCount() < n + 1 || n == INT_MAX) {
    ShowMsg(TranslateStr("Размер списка меньше заданного номера"), 2);
    return;
  }
  done(mrOk);
}

void TFormSelectList::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") {
    TranslateForm(this);
    // The hint is translated again from its source text, since the constructor set it in the
    // language of that moment.
    bbShowList->setToolTip(ToQt(TranslateStr(kShowListHint)));
  }
}

void TFormSelectList::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    // Cleared before the delayed deletion, so that GetFormSelectList makes a new dialog instead of
    // handing out the one about to go.
    if (FormSelectList == this) FormSelectList = nullptr;
    deleteLater();
  }
}

TFormSelectList* GetFormSelectList() {
  if (!FormSelectList) FormSelectList = new TFormSelectList;
  return FormSelectList;
}
