#include "typeset/SpecPrinter.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FileDoor.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/UiPort.h"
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

// Whether a PDF file the printer's engine wrote is whole: it ends with its trailer, and the
// cross-reference table the trailer points to stands where it says. The engine counts what it
// meant to write, not what the file took: a file the system refused a part of (a full disk) has
// no trailer, or one that points past what is there.
bool PdfFileWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  const std::streamoff tailSize = std::min<std::streamoff>(size, 1024);
  std::string tail(static_cast<size_t>(tailSize), '\0');
  in.seekg(size - tailSize);
  if (!in.read(tail.data(), tailSize)) return false;
  const size_t end = tail.find_last_not_of(" \r\n");
  if (end == std::string::npos || end < 4 || tail.compare(end - 4, 5, "%%EOF") != 0) return false;
  const size_t start = tail.rfind("startxref");
  if (start == std::string::npos) return false;
  const long long xref = std::strtoll(tail.c_str() + start + 9, nullptr, 10);
  if (xref <= 0 || xref + 4 > size) return false;
  std::string table(4, '\0');
  in.seekg(xref);
  return in.read(table.data(), 4) && table == "xref";
}

// Why a file came out cut, asked of the system where it was cut: more bytes written at its end
// meet the refusal the printer's engine met (a full disk, a file size limit, a quota). EIO when
// they all go in now.
int WhyFileCut(const std::filesystem::path& file) {
  // The printer's own work file, made by the printer: none is made here.
  std::error_code there;
  if (!std::filesystem::exists(file, there)) return ENOENT;
  const int fd = OpenOwnFileForAppending(file, false);
  if (fd < 0) return errno != 0 ? errno : EIO;
  static const char zeros[64 * 1024] = {};
  int err = 0;
  for (int k = 0; k < 64 && err == 0; ++k)
    if (::write(fd, zeros, sizeof zeros) < 0 && errno != EINTR) err = errno;
  ::close(fd);
  return err != 0 ? err : EIO;
}

}  // namespace

std::function<bool(QPrinter&)> PrintDialogSlot = [](QPrinter& printer) {
  QPrintDialog dialog(&printer);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  // Qt's dialog proposes the document's name below the home folder, a full name too
  // ("/home/user//data/docs/a.pdf"): a printer that writes a file writes it beside the document
  // unless a file was chosen for it before.
  const std::string pdf = PdfBeside(FromQt(printer.docName()));
  if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
    if (!pdf.empty() && printer.outputFileName().isEmpty()) file->setText(ToQt(pdf));
    // Qt's list of the folder's names under the field, shown while a name is typed, would take
    // the Return or the click on "Печать" that follows the name for itself and print nothing.
    file->setCompleter(nullptr);
  }
  // Qt's own check of the file named, as "Печать" is pressed, opens it for writing: it makes a
  // file where a symbolic link leads to none (and then removes the link, so that the print writes a
  // file in the link's place), and it refuses a file of mode 0444 that "PDF-файл" offers to
  // replace. The program's one check, which makes and changes nothing, asks in its place for a
  // printer that writes a file; the others keep Qt's.
  for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
    if (!buttons->button(QDialogButtonBox::Ok)) continue;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] {
      const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
      if (!name || !name->isEnabled()) {
        // Qt's checks of a printer's options, where this Qt has them by that name.
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
        return;
      }
      if (ConfirmPdfFile(FromQt(QFileInfo(name->text()).absoluteFilePath()))) dialog.accept();
    });
  }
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
  fileError_ = pageError_ = 0;
  kept_ = true;
  earlierAt_.clear();
  copyStopped_ = false;
  // The virtual printer writes a file: one must have been chosen in the print dialog.
  if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) return nullptr;
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    // The job writes its work file; a file that cannot be replaced is refused here, with why.
    auto work = std::make_unique<ReplacementFile>(std::filesystem::path(printer_->outputFileName().toStdString()));
    if (!work->IsOpen()) {
      fileError_ = work->Error();
      return nullptr;
    }
    // The printer writes by a name: an unnamed file's, whose bytes go into the work file at the
    // job's end.
    const std::string name = work->LibraryName();
    if (name.empty()) {
      fileError_ = work->Error();
      return nullptr;
    }
    target_ = printer_->outputFileName();
    printer_->setOutputFileName(QString::fromStdString(name));
    workFile_ = std::move(work);
  }
  painter_ = std::make_unique<QPainter>();
  if (painter_->begin(printer_.get())) return painter_.get();
  painter_.reset();
  EndWorkFile(false);
  return nullptr;
}

bool TSpecPrinter::NewPage() {
  if (printer_->newPage()) return true;
  // A work file that refused the pages so far (a disk another program filled) says why, asked
  // while the file is there.
  if (workFile_ && pageError_ == 0) pageError_ = WhyFileCut(printer_->outputFileName().toStdString());
  return false;
}

void TSpecPrinter::Abort() {
  aborted_ = true;
  printer_->abort();
}

bool TSpecPrinter::End() {
  fileError_ = 0;
  kept_ = true;
  earlierAt_.clear();
  copyStopped_ = false;
  if (!painter_) return false;
  const bool aborted = aborted_ || printer_->printerState() == QPrinter::Aborted;
  const bool ended = painter_->end();
  painter_.reset();
  const bool fileJob = workFile_ != nullptr;
  bool whole = ended && !aborted;
  if (fileJob && pageError_ != 0) {
    fileError_ = pageError_;
    whole = false;
  } else if (whole && fileJob && !PdfFileWhole(printer_->outputFileName().toStdString())) {
    fileError_ = WhyFileCut(printer_->outputFileName().toStdString());
    whole = false;
  }
  pageError_ = 0;
  const bool placed = EndWorkFile(whole);
  if (fileJob && !placed) RenewPrinter();
  return placed && whole;
}

void TSpecPrinter::RenewPrinter() {
  const QPrinter& old = *printer_;
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  fresh->setOutputFormat(old.outputFormat());
  if (old.outputFormat() == QPrinter::NativeFormat) fresh->setPrinterName(old.printerName());
  fresh->setOutputFileName(old.outputFileName());
  fresh->setResolution(old.resolution());
  fresh->setFullPage(old.fullPage());
  fresh->setPageLayout(old.pageLayout());
  fresh->setColorMode(old.colorMode());
  fresh->setCollateCopies(old.collateCopies());
  fresh->setCopyCount(old.copyCount());
  fresh->setDuplex(old.duplex());
  fresh->setPageOrder(old.pageOrder());
  fresh->setPrintRange(old.printRange());
  fresh->setFromTo(old.fromPage(), old.toPage());
  fresh->setDocName(old.docName());
  fresh->setCreator(old.creator());
  fresh->setPdfVersion(old.pdfVersion());
  fresh->setFontEmbeddingEnabled(old.fontEmbeddingEnabled());
  printer_ = std::move(fresh);
}

std::string TSpecPrinter::OutputFile() const {
  if (workFile_) return FromQt(target_);
  return printer_->outputFormat() == QPrinter::PdfFormat ? FromQt(printer_->outputFileName()) : std::string();
}

bool TSpecPrinter::EndWorkFile(bool whole) {
  if (!workFile_) return true;
  bool placed = false;
  if (whole) {
    placed = workFile_->TakeLibraryFile() && workFile_->Commit(copyWatch_);
    if (!placed) {
      fileError_ = workFile_->Error();
      kept_ = workFile_->TargetKept();
      copyStopped_ = workFile_->Stopped();
      FromFsPath(workFile_->EarlierBytes(), earlierAt_);
    }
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

void PrintEditorFile(const std::function<bool()>& save) {
  // The print tells its sheets in the editor's status panel 4, where the user looks.
  PrintEditorText(StrucRec, SpecPrinter(), save, [](const std::string& text) {
    if (FormShowFile2)
      FormShowFile2->SetPanelText(4, text);
    else
      Ui().Status(text);
  });
}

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
