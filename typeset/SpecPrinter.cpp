#include "typeset/SpecPrinter.h"

#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <filesystem>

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
  EndWorkFile(false);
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
  aborted_ = false;
  // The virtual printer writes a file: one must have been chosen in the print dialog.
  if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) return nullptr;
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    // The work file beside the target (none where the folder takes none: Qt then says that the
    // target cannot be written).
    const std::filesystem::path target(printer_->outputFileName().toStdString());
    auto work = std::make_unique<TempOutFile>(target.parent_path(), ".korvix-tmp-");
    if (work->IsOpen()) {
      target_ = printer_->outputFileName();
      printer_->setOutputFileName(QString::fromStdString(work->Path().string()));
      workFile_ = std::move(work);
    }
  }
  painter_ = std::make_unique<QPainter>();
  if (painter_->begin(printer_.get())) return painter_.get();
  painter_.reset();
  EndWorkFile(false);
  return nullptr;
}

bool TSpecPrinter::NewPage() { return printer_->newPage(); }

void TSpecPrinter::Abort() {
  aborted_ = true;
  printer_->abort();
}

bool TSpecPrinter::End() {
  if (!painter_) return false;
  const bool aborted = aborted_ || printer_->printerState() == QPrinter::Aborted;
  const bool ended = painter_->end();
  painter_.reset();
  return EndWorkFile(ended && !aborted) && ended && !aborted;
}

std::string TSpecPrinter::OutputFile() const {
  if (workFile_) return FromQt(target_);
  return printer_->outputFormat() == QPrinter::PdfFormat ? FromQt(printer_->outputFileName()) : std::string();
}

bool TSpecPrinter::EndWorkFile(bool whole) {
  if (!workFile_) return true;
  const std::filesystem::path target(target_.toStdString());
  bool placed = false;
  if (whole) {
    workFile_->KeepPermissionsOf(target);
    placed = workFile_->Commit(target);
  }
  // A work file not put in place goes with it.
  workFile_.reset();
  // The dialog goes on naming the file the user chose.
  printer_->setOutputFileName(target_);
  target_.clear();
  return placed;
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
