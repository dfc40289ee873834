#pragma once
// The page setup of a printer that Qt's own page dialog does not serve: the PDF-file printer
// (Qt's dialog takes only the system's printers and says so on the console). It offers what the
// printing uses of the page: the paper and its orientation, read from the printer's page layout
// and put back on OK.
#include <QDialog>
#include <QPageSize>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class TRadioGroup;

class TFormPageSetup : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPageSetup(QPrinter& printer, QWidget* parent = nullptr);

  QLabel* lbPaper = nullptr;
  QComboBox* cmbPaper = nullptr;
  TRadioGroup* rgOrientation = nullptr;  // 0 portrait, 1 landscape
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;

  // The sizes the list offers, in its order.
  const std::vector<QPageSize::PageSizeId>& Sizes() const { return sizes_; }

 public slots:
  // Puts the chosen paper and orientation on the printer and closes with OK.
  void bbOkClick();

 private:
  QPrinter& printer_;
  std::vector<QPageSize::PageSizeId> sizes_;
};

// The page setup of the printer: Qt's page dialog for a system printer, else TFormPageSetup.
// False when cancelled.
bool ShowPrinterPageSetup(QPrinter& printer);
