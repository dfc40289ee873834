#pragma once
// The printer layer: the system's printers through Qt PrintSupport, with the print, printer
// setup and font dialogs behind slots that tests answer. With no printer installed the virtual
// PDF printer stands in, so the pages can still be laid out and previewed.
#include <QFont>
#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ReplacementFile.h"
#include "typeset/TextPrint.h"

// The dialogs; each returns false when cancelled. By default the platform's dialogs are shown;
// the page setup of the PDF-file printer is the program's own (ShowPrinterPageSetup).
extern std::function<bool(QPrinter& printer)> PrintDialogSlot;
extern std::function<bool(QPrinter& printer)> PageSetupDialogSlot;
extern std::function<bool(QFont& font)> FontDialogSlot;

class TSpecPrinter : public TTextPrinter {
 public:
  TSpecPrinter();
  ~TSpecPrinter() override;
  QPrinter& Printer() { return *printer_; }
  QPaintDevice* Open(std::string& error) override;
  bool ChooseCopies(const std::string& document, int& copies) override;
  QPainter* Begin(const std::string& title) override;
  bool NewPage() override;
  void Abort() override;
  bool End() override;
  bool CarriesText() const override { return printer_->outputFormat() == QPrinter::PdfFormat; }
  std::string OutputFile() const override;
  int FileError() const override { return fileError_; }
  bool FileKept() const override { return kept_; }
  std::string EarlierBytesAt() const override { return earlierAt_; }
  void WatchFileCopy(TCopyWatch watch) override { copyWatch_ = std::move(watch); }
  bool FileCopyStopped() const override { return copyStopped_; }

 private:
  // A printer that writes a file writes a work file (ReplacementFile: beside the file, or where
  // it can be made when the file's folder takes no new file), put in the file's place by End when
  // the job ended whole and the file is whole (the system may have refused part of it: a full
  // disk); an aborted job leaves an older file of that name as it was. True when the job wrote no
  // work file or its work file is in place.
  bool EndWorkFile(bool whole);
  // A fresh printer of the same settings in place of one whose file job failed: the PDF engine
  // of a printer whose file refused a write writes nothing into any later file.
  void RenewPrinter();
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QString target_;  // the file named in the print dialog, while a job writes its work file
  // The work file the job writes (none: the job writes to a printer). Made with the mode a new
  // file of the user gets, so that a new PDF file is as readable as the user's other files; one
  // that replaces a file takes that file's mode.
  std::unique_ptr<ReplacementFile> workFile_;
  bool aborted_ = false;
  int fileError_ = 0;
  int pageError_ = 0;  // why the work file refused a page, as the page was begun
  bool kept_ = true;
  std::string earlierAt_;
  TCopyWatch copyWatch_;
  bool copyStopped_ = false;
};

// The one printer of the program.
TSpecPrinter& SpecPrinter();

// The text printing commands of the file editor, on StrucRec.
// The print command; save writes the changed file (true when it was written).
void PrintEditorFile(const std::function<bool()>& save);
// The printer setup dialog; on OK the printer is prepared for the text.
void SetupEditorPrinter();
// The print font dialog; on OK its name, size and style become the print font.
void ChooseEditorPrintFont();
