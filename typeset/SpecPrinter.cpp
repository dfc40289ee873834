#include "typeset/SpecPrinter.h"

#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>

#include "editor/StrucRec.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "typeset/FormPageSetup.h"

namespace {

// The PDF file proposed for a document: beside it, its name with ".pdf" in place of its
// extension; none for a document without a full name.
std::string PdfBeside(const std::string& document) {
  const size_t slash = document.rfind('/');
  if (document.empty() || document[0] != '/' || slash + 1 >= document.size()) return {};
  const size_t dot = document.rfind('.');
  const size_t end = dot != std::string::npos && dot > slash + 1 ? dot : document.size();
  return document.substr(0, end) + ".pdf";
}

}  // namespace

std::function<bool(QPrinter&)> PrintDialogSlot = [](QPrinter& printer) {
  QPrintDialog dialog(&printer);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  // Qt's dialog proposes the document's name below the home folder, a full name too
  // ("/home/user//data/docs/a.pdf"): a printer that writes a file writes it beside the document
  // unless a file was chosen for it before.
  const std::string pdf = PdfBeside(FromQt(printer.docName()));
  if (!pdf.empty() && printer.outputFileName().isEmpty())
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(ToQt(pdf));
  return dialog.exec() == QDialog::Accepted;
};
std::function<bool(QPrinter&)> PageSetupDialogSlot = [](QPrinter& printer) { return ShowPrinterPageSetup(printer); };
std::function<bool(QFont&)> FontDialogSlot = [](QFont& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font);
  if (ok) font = chosen;
  return ok;
};
const TKeptStartState kKeptForTests(PrintDialogSlot, PageSetupDialogSlot, FontDialogSlot);

TSpecPrinter::TSpecPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setFullPage(true);
  if (QPrinterInfo::availablePrinters().isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);
}

TSpecPrinter::~TSpecPrinter() {
  if (painter_ && painter_->isActive()) painter_->end();
}

QPaintDevice* TSpecPrinter::Open(std::string& error) {
  // The first printer of the list whose name equals the cleaned name becomes the current one.
  const std::string cleaned = CleanPrinterName(FromQt(printer_->printerName()));
  for (const QString& listed : QPrinterInfo::availablePrinterNames())
    if (FromQt(listed) == cleaned) {
      printer_->setPrinterName(listed);
      break;
    }
  if (!printer_->isValid() || printer_->width() <= 0 || printer_->height() <= 0) {
    error = FromQt(printer_->printerName());
    return nullptr;
  }
  error.clear();
  return printer_.get();
}

bool TSpecPrinter::ChooseCopies(const std::string& document, int& copies) {
  printer_->setDocName(ToQt(document));
  if (!PrintDialogSlot(*printer_)) return false;
  // The pages are drawn once per copy here, so the printer itself makes one.
  copies = std::max(1, printer_->copyCount());
  printer_->setCopyCount(1);
  return true;
}

QPainter* TSpecPrinter::Begin(const std::string& title) {
  printer_->setDocName(ToQt(title));
  // The virtual printer writes a file: one must have been chosen in the print dialog.
  if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) return nullptr;
  painter_ = std::make_unique<QPainter>();
  return painter_->begin(printer_.get()) ? painter_.get() : nullptr;
}

bool TSpecPrinter::NewPage() { return printer_->newPage(); }

void TSpecPrinter::Abort() { printer_->abort(); }

bool TSpecPrinter::End() {
  if (!painter_) return false;
  const bool aborted = printer_->printerState() == QPrinter::Aborted;
  const bool ended = painter_->end();
  painter_.reset();
  return ended && !aborted;
}

TSpecPrinter& SpecPrinter() {
  static TSpecPrinter printer;
  return printer;
}

void PrintEditorFile(const std::function<bool()>& save) { PrintEditorText(StrucRec, SpecPrinter(), save); }

void SetupEditorPrinter() {
  if (!PageSetupDialogSlot(SpecPrinter().Printer())) return;
  PreparePrinter(StrucRec, SpecPrinter());
}

void ChooseEditorPrintFont() {
  TStrucRec& rec = StrucRec;
  QFont font(ToQt(rec.PrintFontName));
  font.setPointSize(std::max(1, rec.PrintFontSize));
  font.setBold((rec.PrintFontStyle & PfBold) != 0);
  font.setItalic((rec.PrintFontStyle & PfItalic) != 0);
  font.setUnderline((rec.PrintFontStyle & PfUnderline) != 0);
  font.setStrikeOut((rec.PrintFontStyle & PfStrikeOut) != 0);
  if (!FontDialogSlot(font)) return;
  rec.PrintFontChosen = true;
  rec.PrintFontName = FromQt(font.family());
  rec.PrintFontSize = std::max(1, font.pointSize());
  rec.PrintFontStyle = (font.bold() ? PfBold : 0) | (font.italic() ? PfItalic : 0) |
                       (font.underline() ? PfUnderline : 0) | (font.strikeOut() ? PfStrikeOut : 0);
  // A new font gives a new grid: the next command prepares the printer afresh.
  rec.PagesReady = false;
}
