#pragma once
// The real readers the PDF tests ask about a file: poppler's tools, qpdf and python3-pypdf, each
// started with an argument list.
#include <QImage>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Runs a program: its exit code (-1 when it did not run to its end) and its standard output and
// error (UTF-8).
int RunProgram(const QString& program, const QStringList& args, std::string& out);
// Its standard output alone, empty when it failed.
std::string ProgramOutput(const QString& program, const QStringList& args);

// A page of the PDF (1-based) rendered in grey by pdftoppm at dpi; a null picture when it failed.
QImage PdfPageRender(const std::string& pdf, int page, int dpi);

// What python3-pypdf reads of the PDF's links and places: a line per page, "page N WxH" and its
// annotations ("uri BORDER ADDRESS", "dest BORDER pageN", else "other"), then "outline TITLE
// pageN" per outline entry and "named NAME pageN" per named destination (sorted by name). With
// places, a link also tells its rectangle "[x0 y0 x1 y1]" before its target, and a destination,
// an outline entry and a named destination the height it opens at ("top T"), in points. The exit
// code, the report (UTF-8) or the reader's complaint in out.
int PypdfReport(const std::string& pdf, bool places, std::string& out);

// A field of pdfinfo's report ("Pages", "Page size", ...), trimmed.
std::string PdfInfo(const std::string& pdf, const std::string& field);

// The pictures of the PDF as `pdfimages -list` tells them, a row of fields each: page, number,
// type, width, height, colour, components, bits, encoding ...; empty when it failed.
std::vector<std::vector<std::string>> PdfPictureList(const std::string& pdf);

// The picture the PDF holds on a page (the printed special-set page is one picture), as
// pdfimages gives it, decoded into folder; a null image when there is none.
QImage PdfPagePicture(const std::string& pdf, int page, const std::string& folder);

// A PDF file of pages A4 pages, each with its number, written by Qt (a file of another maker).
void MakeTestPdf(const std::string& path, int pages);
