#pragma once
// The dialog "Параметры слияния списков по строкам" of the page "Файловые операции": the
// delimiter between the two lists' texts, which rows are merged and which blanks are dropped.
// "Слить по строкам" closes it with OK, "Выйти" with Cancel. It keeps no settings: each merge
// starts from these defaults.
#include <QDialog>

#include "lists/ListTwoLists.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormMergeListLines : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMergeListLines(QWidget* parent = nullptr);
  ~TFormMergeListLines() override;

  QGroupBox* rgDelim = nullptr;
  QLineEdit* edDelim = nullptr;  // shown only for "другое:"
  QGroupBox* rgSelect = nullptr;
  QGroupBox* rgTrim = nullptr;
  QPushButton* bbMerge = nullptr;
  QPushButton* bbCancel = nullptr;

  // The radio button of item i of a group.
  static QRadioButton* Item(QGroupBox* group, int i);
  static int ItemIndex(const QGroupBox* group);

  TMergeListParams Params() const;
  void SetParams(const TMergeListParams& params);
  void rgDelimClick();

  // mrAbort frees the dialog; other results hide it.
  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
};

extern TFormMergeListLines* FormMergeListLines;
TFormMergeListLines* GetFormMergeListLines();
