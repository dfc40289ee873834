#pragma once
// The editor's calendar "Календарь": a chosen date written with the month in words or in digits
// and the day of the week, put on the clipboard by "Копировать в буфер" for the editor to paste.
#include <QDialog>
#include <string>

#include "editor/CalendarText.h"

class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

class TFormCalend : public QDialog {
  Q_OBJECT
 public:
  explicit TFormCalend(QWidget* parent = nullptr);
  ~TFormCalend() override;

  QCalendarWidget* Calendar1 = nullptr;
  QSpinBox* seDate = nullptr;
  QSpinBox* seMnth = nullptr;
  QSpinBox* seYear = nullptr;
  QLabel* lbDateNow = nullptr;
  QGroupBox* gbExtrlDate = nullptr;
  QCheckBox* cbDat1 = nullptr;
  QCheckBox* cbDat2 = nullptr;
  QCheckBox* cbDat3 = nullptr;
  QLineEdit* edDat1 = nullptr;
  QLineEdit* edDat2 = nullptr;
  QLineEdit* edDat3 = nullptr;
  QLineEdit* edDelim = nullptr;
  QLabel* lbDelim = nullptr;
  QPushButton* bbCopy = nullptr;
  QStatusBar* sbMesg = nullptr;

  // Recomputes the texts of the chosen date and the day limit; false (nothing changed) for a
  // date that does not exist.
  bool FormatCalendarDate(int year, int month, int day);
  void seDateChange();
  void seMnthChange();
  void seYearChange();
  void cbDat1Click();
  void cbDat2Click();
  void cbDat3Click();
  void edDelimChange();
  void Calendar1DblClick();
  void bbCopyClick();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A spin edit changed: the date of the three, or the error box of the field.
  void DateFieldChanged(const char* error);
  void ShowTexts();
  int year_ = 1, month_ = 1, day_ = 1;
  TCalendarTexts texts_;
};

extern TFormCalend* FormCalend;
TFormCalend* GetFormCalend();
