#pragma once
// The PDF file of a typeset document: A4 portrait pages of 595 x 842 points, each one JPEG
// picture of the page as the output pass draws it (typeset/SpecOutput.h) with the page's words
// invisible beneath it, the bookmarks as named destinations (and, those of "[m]", as outline
// entries), links to bookmarks and to page numbers as link annotations (border 1) and the other
// links as URI annotations (border 0).
//
// Each page goes into the file as soon as it is drawn (typeset/PdfPageWriter.h), so the writing
// holds one page picture at a time however long the document is; the link annotations follow
// the last page, when the bookmarks of all pages are known, so a link may point forward. The
// file is written as a work file (foundation/ReplacementFile.h) that takes the target's place
// only when complete; Esc or a failure leaves the target as it was.
#include <functional>
#include <string>
#include <vector>

#include "foundation/StringList.h"

enum class SpecPdfEnd {
  Written,  // the file is complete at its path
  Stopped,  // Esc: nothing written; the stop told in a box once the work file has gone
  Failed,   // error holds the reason: nothing written, an old file left as it was
};

// Writes the pages (document page numbers, in that order; each the page the viewer shows under
// its number, however the pages before it are chosen) to path, in one output pass whose pages go
// into the file as they are drawn. pagesDone counts the pages put into the file; progress is
// told after each page (text for the status bar). earlierKept, when given, tells after a failure
// whether a file of that name holds its earlier bytes (false only where the whole file was being
// copied over them in a folder that takes no new file and they could not be put back).
SpecPdfEnd WriteSpecPdfFile(const std::string& path, const std::vector<int>& pages, int& pagesDone,
                            std::string& error, const std::function<void(int pagesDone)>& progress = {},
                            bool* earlierKept = nullptr);

// The command "Сохранить спецнабор как PDF-файл": with askAllPages (the viewer's button) first
// "Хотите создать PDF-файл для всех страниц?" (not while the viewer shows a range of pages, of
// which only the range can be written: the range is then offered at once, as No offers it);
// then the save dialog, the question before replacing a file, the writing with its progress
// ("Число страниц: N; Генерация PDF страницы: k из K; остановить - Esc" after each page, K the
// pages chosen) and its final count, and the finished file opened. Without askAllPages (the
// parameters window's "PDF-файл") the pages the parameters choose are written
// (SpecOutputPages: the range, its even or its odd pages), no other.
void SaveSpecSetPdf(bool askAllPages);

// ---- Registration points ----
// Opens the finished file with the desktop's application. Unset: nothing is opened.
extern std::function<void(const std::string& path)> SpecOpenPdfFile;
// The status text of the writing (the viewer's status bar while the viewer is shown, else the
// editor's panel 4; set with the special-set commands). Unset: the UI port's status line.
extern std::function<void(const std::string& text)> SpecPdfStatus;
// The parameters window opened on its page tab, for the user to give the range and press
// "PDF-файл" (the answer No to the question). Unset: nothing opens.
extern std::function<void()> SpecPdfChooseRange;
