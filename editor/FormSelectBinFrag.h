#pragma once
// The byte-range dialog of the file editor ("Выбор фрагмента двоичного файла"): a range of bytes
// of the active file written to a file the user chooses. "Сохранить в файле ..." closes it with
// OK once the file is written; a bad range is shown in its status line and closes it with
// Ignore, so that its opener shows it again; a cancelled choice of the file closes it with
// Cancel.
#include <QDialog>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFormSelectBinFrag : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSelectBinFrag(QWidget* parent = nullptr);
  ~TFormSelectBinFrag() override;

  QGroupBox* gbRange = nullptr;
  QLineEdit* edBegRange = nullptr;
  QLineEdit* edEndRange = nullptr;
  QCheckBox* cbEOF = nullptr;
  QPushButton* bbSaveBinFrag = nullptr;
  QPushButton* bbCancelStruc = nullptr;
  QStatusBar* sbMesg = nullptr;

  void bbSaveBinFragClick();
  std::string StatusText() const;
  // The file written by the last OK.
  std::string ExportedFile;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refuse(const std::string& text);
};

extern TFormSelectBinFrag* FormSelectBinFrag;
TFormSelectBinFrag* GetFormSelectBinFrag();
// "Выбрать фрагмент двоичного файла ..." (F5): in the HEX view, a byte range of the active file
// into a file of its own, which the editor then shows (read anew when it is open already).
void RunSelectBinFragDialog();
