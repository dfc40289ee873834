/*
 * Lets the user pick a date and copies it to the clipboard in words or digits, with the weekday if
 * wanted. The last accepted date is kept in year_, month_ and day_, and its texts in texts_, from
 * which ShowTexts fills the read-only fields. A change in a spin box goes through
 * DateFieldChanged, and a date activated in the month grid through Calendar1DblClick; both meet in
 * the member FormatCalendarDate, which calls the global function of that name and keeps the result
 * if the date is valid. Closing normally just hides the window; the result mrAbort also stores the
 * delimiter and frees it.
 */
#include "editor/FormCalend.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormCalend* FormCalend = nullptr;

namespace {

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(low, high);
  return s;
}

}  // namespace

TFormCalend::TFormCalend(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormCalend"));
  setWindowTitle(ToQt(TranslateStr("Календарь")));
  auto* column = new QVBoxLayout(this);
  Calendar1 = Named(new QCalendarWidget(this), "Calendar1");
  Calendar1->setFirstDayOfWeek(Qt::Monday);
  Calendar1->setLocale(QLocale(QLocale::Russian));
  column->addWidget(Calendar1);

  auto* date = new QHBoxLayout;
  date->addWidget(NamedLabel(this, "lbDate", "     Дата:  (дд.мм.гггг)"));
  // 31 is a starting limit; FormatCalendarDate adjusts it to the month.
  seDate = Spin(this, "seDate", 1, 31);
  seMnth = Spin(this, "seMnth", 1, 12);
  seYear = Spin(this, "seYear", 1, 4000);
  SetHint(seYear, "|Годовой диапазон календаря: 1 - 4000");
  for (QSpinBox* s : {seDate, seMnth, seYear}) date->addWidget(s);
  date->addStretch(1);
  column->addLayout(date);
  auto* now = new QHBoxLayout;
  now->addWidget(NamedLabel(this, "lbTitlNow", "Сегодня:"));
  lbDateNow = Named(new QLabel(this), "lbDateNow");
  now->addWidget(lbDateNow, 1);
  column->addLayout(now);

  gbExtrlDate = Named(new QGroupBox(ToQt(TranslateStr(" Выбранная Дата ")), this), "gbExtrlDate");
  auto* grid = new QGridLayout(gbExtrlDate);
  grid->addWidget(NamedLabel(gbExtrlDate, "lbDatAdd", "Показать в Дате:"), 0, 0, 1, 2);
  cbDat1 = Named(new QCheckBox(ToQt(TranslateStr("месяц прописью")), gbExtrlDate), "cbDat1");
  cbDat2 = Named(new QCheckBox(ToQt(TranslateStr("месяц цифрами")), gbExtrlDate), "cbDat2");
  cbDat3 = Named(new QCheckBox(ToQt(TranslateStr("день недели")), gbExtrlDate), "cbDat3");
  edDat1 = Named(new QLineEdit(gbExtrlDate), "edDat1");
  edDat2 = Named(new QLineEdit(gbExtrlDate), "edDat2");
  edDat3 = Named(new QLineEdit(gbExtrlDate), "edDat3");
  int row = 1;
  // Box and field of a pair share a row, as row is raised after the second addWidget. The pairs
  // take rows 1 to 3, which leaves row at 4 for the delimiter below.
  for (auto [box, edit] : {std::pair{cbDat1, edDat1}, std::pair{cbDat2, edDat2}, std::pair{cbDat3, edDat3}}) {
    edit->setReadOnly(true);
    grid->addWidget(box, row, 0);
    grid->addWidget(edit, row++, 1);
  }
  lbDelim = NamedLabel(gbExtrlDate, "lbDelim", "Разделитель в Дате");
  edDelim = Named(new QLineEdit(QStringLiteral("."), gbExtrlDate), "edDelim");
  edDelim->setMaximumWidth(40);
  grid->addWidget(lbDelim, row, 0);
  grid->addWidget(edDelim, row, 1, Qt::AlignLeft);
  column->addWidget(gbExtrlDate);
  bbCopy = Named(new QPushButton(ToQt(TranslateStr("Копировать в буфер")), this), "bbCopy");
  SetHint(bbCopy, "|Запись выбранных элементов даты в буфер");
  column->addWidget(bbCopy);
  // The long hints of the controls show here: the editor's hint handler puts them in, or the
  // window itself when no handler takes them.
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  ShowStatusTipsIn(this, sbMesg);
  column->addWidget(sbMesg);

  // The starting choice is month in words plus weekday. The delimiter belongs to the form in
  // digits, so its label and field are hidden until cbDat2 is ticked.
  cbDat1->setChecked(true);
  cbDat3->setChecked(true);
  edDelim->hide();
  lbDelim->hide();
  connect(seDate, &QSpinBox::valueChanged, this, &TFormCalend::seDateChange);
  connect(seMnth, &QSpinBox::valueChanged, this, &TFormCalend::seMnthChange);
  connect(seYear, &QSpinBox::valueChanged, this, &TFormCalend::seYearChange);
  connect(cbDat1, &QCheckBox::clicked, this, &TFormCalend::cbDat1Click);
  connect(cbDat2, &QCheckBox::clicked, this, &TFormCalend::cbDat2Click);
  connect(cbDat3, &QCheckBox::clicked, this, &TFormCalend::cbDat3Click);
  connect(edDelim, &QLineEdit::textChanged, this, &TFormCalend::edDelimChange);
  // activated is sent for a double click or Enter in the grid. A single click moves the grid's own
  // selection and leaves the chosen date alone.
  connect(Calendar1, &QCalendarWidget::activated, this, &TFormCalend::Calendar1DblClick);
  connect(bbCopy, &QPushButton::clicked, this, &TFormCalend::bbCopyClick);
  if (ScaleWindows) ScaleForm(this, 120);
  // The delimiter the settings keep.
  TIniFile ini(ProgramFile("Korvix.ini"));
  edDelim->setText(ToQt(ini.ReadString("Calend", "Delim", ".")));
  InstallLayoutKeys(this);
}

// After done(mrAbort) a new window may already stand in FormCalend by the time this one is
// destroyed; the comparison keeps its pointer from being cleared.
TFormCalend::~TFormCalend() {
  if (FormCalend == this) FormCalend = nullptr;
}

// Starts from today whenever the window is shown, so a date chosen earlier is not kept. The label
// for today is put together from texts_ and therefore has to follow FormatCalendarDate.
void TFormCalend::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QDate today = QDate::currentDate();
  year_ = today.year();
  month_ = today.month();
  day_ = today.day();
  {
    // With signals on, each setValue would run DateFieldChanged on a mixture of old and new parts.
    // They are held back until all three are set, and one FormatCalendarDate follows.
    const QSignalBlocker a(seDate), b(seMnth), c(seYear);
    seYear->setValue(year_);
    seMnth->setValue(month_);
    seDate->setValue(day_);
  }
  FormatCalendarDate(year_, month_, day_);
  lbDateNow->setText(ToQt(texts_.DayText + " " + texts_.MonthName + "  " + texts_.YearText + ",  " + texts_.Weekday));
  Calendar1->setSelectedDate(today);
}

// Translates when the window becomes active, not when it loses activation, and only for the
// English interface.
void TFormCalend::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") {
    TranslateForm(this);
    // The month grid names its months and weekdays in the interface's language too.
    Calendar1->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Set again after the locale, so that the week's first day does not depend on it.
    Calendar1->setFirstDayOfWeek(Qt::Monday);
  }
}

// Results other than mrAbort leave the object alive, and GetFormCalend hands it out again with its
// boxes and delimiter as they were. For mrAbort the pointer is cleared first, so a new request
// builds a fresh window instead of getting one that is about to go. deleteLater waits for the
// event loop, because done() may be running inside one of the window's own handlers.
void TFormCalend::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString("Calend", "Delim", FromQt(edDelim->text()));
  if (FormCalend == this) FormCalend = nullptr;
  deleteLater();
}

// Works into a local TCalendarTexts, so a refused date leaves the kept date, its texts and the
// fields as they were. Returns whether the date was accepted.
bool TFormCalend::FormatCalendarDate(int year, int month, int day) {
  TCalendarTexts texts;
  const bool ok = ::FormatCalendarDate(year, month, day, FromQt(edDelim->text()), texts);
  {
    // The limit changes without moving the value.
    const QSignalBlocker quiet(seDate);
    // The limit is not set below the day now in the box, since QSpinBox would silently cut the
    // value. With MaxDay 30 and 31 in the box it becomes 31 and the entry stays; with 15 in the
    // box it becomes 30. This happens for refused dates too.
    seDate->setMaximum(std::max(texts.MaxDay, seDate->value()));
  }
  if (!ok) return false;
  year_ = year;
  month_ = month;
  day_ = day;
  texts_ = texts;
  ShowTexts();
  return true;
}

// The field of an unticked box is blanked, while its text stays in texts_ and returns when the box
// is ticked again.
void TFormCalend::ShowTexts() {
  edDat1->setText(cbDat1->isChecked() ? ToQt(texts_.Words) : QString());
  edDat2->setText(cbDat2->isChecked() ? ToQt(texts_.Digits) : QString());
  edDat3->setText(cbDat3->isChecked() ? ToQt(texts_.Weekday) : QString());
}

// Shared by the three spin boxes, which differ in the message alone. On a refused date the boxes
// keep the entry, so the user can correct it, and the grid stays on its former selection.
// Selecting the date in the grid does not send activated, so Calendar1DblClick does not answer
// back.
void TFormCalend::DateFieldChanged(const char* error) {
  const int year = seYear->value(), month = seMnth->value(), day = seDate->value();
  if (!FormatCalendarDate(year, month, day)) {
    Ui().Message(MsgKind::Error, TranslateStr(error), "");
    return;
  }
  Calendar1->setSelectedDate(QDate(year, month, day));
}

void TFormCalend::seDateChange() { DateFieldChanged("Неверно задана дата"); }
void TFormCalend::seMnthChange() { DateFieldChanged("Неверно задан месяц"); }
void TFormCalend::seYearChange() { DateFieldChanged("Неверно задан год"); }

// setChecked does not send clicked, so this handler and cbDat2Click do not call each other.
// Unticking one box ticks the other, which leaves exactly one ticked; bbCopyClick relies on that.
void TFormCalend::cbDat1Click() {
  // "месяц прописью" and "месяц цифрами" exclude each other.
  cbDat2->setChecked(!cbDat1->isChecked());
  edDelim->setVisible(cbDat2->isChecked());
  lbDelim->setVisible(cbDat2->isChecked());
  ShowTexts();
}

void TFormCalend::cbDat2Click() {
  cbDat1->setChecked(!cbDat2->isChecked());
  edDelim->setVisible(cbDat2->isChecked());
  lbDelim->setVisible(cbDat2->isChecked());
  ShowTexts();
}

void TFormCalend::cbDat3Click() { ShowTexts(); }

// Builds the texts anew for the kept date, not for the spin boxes, which may hold a refused entry.
void TFormCalend::edDelimChange() {
  if (!::FormatCalendarDate(year_, month_, day_, FromQt(edDelim->text()), texts_)) return;
  ShowTexts();
}

void TFormCalend::Calendar1DblClick() {
  const QDate d = Calendar1->selectedDate();
  {
    // Signals are blocked for the same reason as in showEvent: going from 31 January to 28
    // February, the month would be 2 while the day was still 31, and an error would appear for a
    // date nobody chose.
    const QSignalBlocker a(seDate), b(seMnth), c(seYear);
    seYear->setValue(d.year());
    seMnth->setValue(d.month());
    seDate->setValue(d.day());
  }
  FormatCalendarDate(d.year(), d.month(), d.day());
}

// Takes the words or the digits, whichever is ticked, and adds ", " and the weekday if cbDat3 is
// ticked. The window then closes with mrOk, which keeps it for the next use.
void TFormCalend::bbCopyClick() {
  std::string text = FromQt(cbDat1->isChecked() ? edDat1->text() : edDat2->text());
  if (cbDat3->isChecked()) text += ", " + FromQt(edDat3->text());
  Ui().SetClipboardText(text);
  done(mrOk);
}

// Builds the window at the first request and again after an mrAbort closing or a destruction has
// cleared the pointer; otherwise the existing one is returned. Showing it is left to the caller.
TFormCalend* GetFormCalend() {
  if (!FormCalend) FormCalend = new TFormCalend;
  return FormCalend;
}
