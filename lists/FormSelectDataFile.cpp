/*
 * Asks the user for a date criterion: one of six kinds of period and, for the last three, one or
 * two dates. ChooseDateCriterion takes the dialog through its whole life: it gets the shared
 * instance, runs it modally, reads the controls through Criterion and ends it with mrAbort, which
 * drops the instance. The chosen item decides through rgDataClick which pickers are enabled, and
 * showing the dialog puts both dates on today.
 */
#include "lists/FormSelectDataFile.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "foundation/FormBuild.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"
#include "lists/ListControls.h"

TFormSelectDataFile* FormSelectDataFile = nullptr;

namespace {

QDateEdit* DatePicker(const char* name, QWidget* parent) {
  auto* picker = new QDateEdit(QDate::currentDate(), parent);
  picker->setObjectName(QLatin1StringView(name));
  picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  picker->setCalendarPopup(true);
  return picker;
}


}  // namespace

TFormSelectDataFile::TFormSelectDataFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormSelectDataFile"));
  setWindowTitle(ToQt(TranslateStr("Выбор файлов по дате")));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  gbData = new QGroupBox(ToQt(" Дата создания или обновления файла "), this);
  gbData->setObjectName(QStringLiteral("gbData"));
  // The order of these texts fixes the item numbers 0 to 5 that rgDataClick tests and Criterion
  // hands on; an entry put in the middle would shift them.
  rgData = new TRadioGroup("rgData", "",
                           {"за последнюю неделю", "в текущем месяце", "в текущем году", "не ранее ( от ... )",
                            "не позднее ( до ... )", "в диапазоне ( от ... до ... )"},
                           5, gbData);
  lbPicker1 = NamedLabel(gbData, "lbPicker1", "   от");
  DateTimePicker1 = DatePicker("DateTimePicker1", gbData);
  lbPicker2 = NamedLabel(gbData, "lbPicker2", " до");
  DateTimePicker2 = DatePicker("DateTimePicker2", gbData);
  lbFormatDate = NamedLabel(gbData, "lbFormatDate", "");
  bbRunSelect = Named(new QPushButton(ToQt("Выбрать"), this), "bbRunSelect");
  bbRunSelect->setDefault(true);
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* inner = new QGridLayout(gbData);
  inner->addWidget(rgData, 0, 0, 1, 4);
  inner->addWidget(lbPicker1, 1, 0);
  inner->addWidget(DateTimePicker1, 1, 1);
  inner->addWidget(lbPicker2, 1, 2);
  inner->addWidget(DateTimePicker2, 1, 3);
  inner->addWidget(lbFormatDate, 2, 0, 1, 4);
  auto* outer = new QGridLayout(this);
  outer->addWidget(gbData, 0, 0, 1, 2);
  outer->addWidget(bbRunSelect, 1, 0);
  outer->addWidget(bbCancel, 1, 1);
  outer->addWidget(sbMesg, 2, 0, 1, 2);

  // A new choice toggles two buttons, the old one off and the new one on; acting on the second
  // alone runs rgDataClick once per choice.
  connect(rgData->Buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) rgDataClick();
  });
  connect(bbRunSelect, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // The group got its starting item before the connection above existed, so the pickers are
  // brought into line by hand.
  rgDataClick();
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
}

TFormSelectDataFile::~TFormSelectDataFile() {
  if (FormSelectDataFile == this) FormSelectDataFile = nullptr;
}

// Both dates are filled in whatever the item is: a disabled picker still gives its date, and Item
// tells which of them count.
TDateCriterion TFormSelectDataFile::Criterion() const {
  TDateCriterion c;
  c.Item = rgData->ItemIndex();
  c.From = DateTimePicker1->date();
  c.To = DateTimePicker2->date();
  return c;
}

void TFormSelectDataFile::SetCriterion(const TDateCriterion& c) {
  rgData->SetItemIndex(c.Item);
  if (c.From.isValid()) DateTimePicker1->setDate(c.From);
  if (c.To.isValid()) DateTimePicker2->setDate(c.To);
  // Choosing the item that is already checked toggles nothing, so the pickers are set up here
  // directly.
  rgDataClick();
}

void TFormSelectDataFile::rgDataClick() {
  const int item = rgData->ItemIndex();
  // Item 3 needs the first date, item 4 the second and item 5 both; items 0 to 2 leave both
  // pickers disabled.
  const bool from = item == 3 || item == 5;
  const bool to = item == 4 || item == 5;
  lbPicker1->setEnabled(from);
  DateTimePicker1->setEnabled(from);
  lbPicker2->setEnabled(to);
  DateTimePicker2->setEnabled(to);
}

void TFormSelectDataFile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at each show, so dates given through SetCriterion beforehand give way to today, while the
  // chosen item stays.
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
  lbFormatDate->setText(ToQt(TranslateStr("Формат даты:  ") + DateOrderHint()));
}

void TFormSelectDataFile::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormSelectDataFile::done(int result) {
  QDialog::done(result);
  if (result == mrAbort) {
    // The pointer is cleared at once, though the object lives on until the event loop deletes it,
    // so the next GetFormSelectDataFile makes a fresh dialog.
    if (FormSelectDataFile == this) FormSelectDataFile = nullptr;
    deleteLater();
  }
}

void TFormSelectDataFile::reject() { done(mrCancel); }

TFormSelectDataFile* GetFormSelectDataFile() {
  if (!FormSelectDataFile) FormSelectDataFile = new TFormSelectDataFile;
  return FormSelectDataFile;
}

bool ChooseDateCriterion(TDateCriterion& criterion) {
  TFormSelectDataFile* dialog = GetFormSelectDataFile();
  const bool chosen = dialog->exec() != mrCancel;
  // The controls are read before done(mrAbort) gives the dialog up for deletion; after a cancel
  // the caller's criterion stays as it was.
  if (chosen) criterion = dialog->Criterion();
  dialog->done(mrAbort);
  return chosen;
}
