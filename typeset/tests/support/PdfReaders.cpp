/*
 * Asks command-line PDF readers about a file and turns their answers into exit codes, text, field
 * rows or images; it also writes a small PDF through Qt. Most questions go through Start, which
 * blocks until the program ends, and RunProgram and ProgramOutput differ in whether the error text
 * is kept. PdfPageRender runs its own process because it needs the raw bytes of a PNG, not a
 * string.
 */
#include "support/PdfReaders.h"

#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

namespace {

// The wait has no time limit. A program that cannot start or that crashes gives -1 and leaves out
// and err untouched; otherwise both are replaced, whatever the exit code.
int Start(const QString& program, const QStringList& args, std::string& out, std::string& err) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) return -1;
  out = p.readAllStandardOutput().toStdString();
  err = p.readAllStandardError().toStdString();
  return p.exitCode();
}

}  // namespace

int RunProgram(const QString& program, const QStringList& args, std::string& out) {
  std::string err;
  const int code = Start(program, args, out, err);
  // The error text follows the whole standard output, not interleaved with it, and is added after
  // a successful run too.
  out += err;
  return code;
}

QImage PdfPageRender(const std::string& pdf, int page, int dpi) {
  const QString n = QString::number(page);
  QProcess p;
  // Without an output name pdftoppm writes the image to its standard output, so no temporary file
  // is needed. First and last page are the same number, which limits the output to one image.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                       QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf)});
  p.waitForFinished(-1);
  // Output that does not decode gives a null image, and converting that leaves it null.
  return QImage::fromData(p.readAllStandardOutput()).convertToFormat(QImage::Format_Grayscale8);
}

std::string ProgramOutput(const QString& program, const QStringList& args) {
  std::string out, err;
  return Start(program, args, out, err) == 0 ? out : std::string();
}

std::string PdfInfo(const std::string& pdf, const std::string& field) {
  const std::string info = ProgramOutput(QStringLiteral("pdfinfo"), {ToQt(pdf)});
  // The leading line break and the colon make the name match only as a whole at the start of a
  // line. The first line has no break before it, so it is compared separately below.
  const size_t at = info.find("\n" + field + ":");
  const size_t start = at == std::string::npos ? (info.compare(0, field.size() + 1, field + ":") == 0 ? 0 : at) : at + 1;
  if (start == std::string::npos) return {};
  const size_t end = info.find('\n', start);
  // Skips the name and its colon. In "Title: x\nPages: 3\n" the field Pages starts at 9 and its
  // line ends at 17, so two characters from 15 are taken and trimmed to "3".
  return Trim(info.substr(start + field.size() + 1, end == std::string::npos ? std::string::npos : end - start - field.size() - 1));
}

int PypdfReport(const std::string& pdf, bool places, std::string& out) {
  // Link targets name a page object, so the script first maps object numbers to page numbers
  // counted from 1. The border width comes from /Border, else from /BS, and prints as None when
  // neither has it. An uncaught Python error ends the script with a non-zero code and its
  // traceback lands in out.
  static const char* const script = R"(
import sys
from pypdf import PdfReader
sys.stdout.reconfigure(encoding='utf-8')
places = sys.argv[2] == 'places'
def top(d):
    return ' top %g' % float(d.top) if places else ''
r = PdfReader(sys.argv[1])
pages = {p.indirect_reference.idnum: i + 1 for i, p in enumerate(r.pages)}
for i, p in enumerate(r.pages):
    items = []
    for a in p.get('/Annots') or []:
        a = a.get_object()
        border = a.get('/Border')
        width = border[2] if border is not None else (a.get('/BS') or {}).get('/W')
        rect = ' [%s]' % ' '.join('%g' % float(v) for v in a['/Rect']) if places else ''
        if '/A' in a and '/URI' in a['/A']:
            items.append('uri %s%s %s' % (width, rect, a['/A']['/URI']))
        elif '/Dest' in a:
            d = a['/Dest']
            items.append('dest %s%s page%d%s' % (width, rect, pages[d[0].idnum], ' top %g' % float(d[2]) if places else ''))
        else:
            items.append('other')
    print('page %d %dx%d %s' % (i + 1, round(float(p.mediabox.width)), round(float(p.mediabox.height)), ' | '.join(items)))
for o in r.outline:
    print('outline %s page%d%s' % (o.title, r.get_destination_page_number(o) + 1, top(o)))
for name, d in sorted(r.named_destinations.items()):
    print('named %s page%d%s' % (name, r.get_destination_page_number(d) + 1, top(d)))
)";
  // With -c the script's own arguments start at sys.argv[1], so the PDF is 1 and the mode word is
  // 2.
  return RunProgram(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(script), ToQt(pdf),
                     places ? QStringLiteral("places") : QStringLiteral("links")},
                    out);
}

std::vector<std::vector<std::string>> PdfPictureList(const std::string& pdf) {
  std::string out;
  if (RunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ToQt(pdf)}, out) != 0) return {};
  // The header and a rule, then a row a picture.
  const std::vector<std::string> rows = SplitLines(out);
  std::vector<std::vector<std::string>> pictures;
  for (size_t k = 2; k < rows.size(); ++k) {
    std::vector<std::string> fields;
    // Columns are padded with runs of spaces, which split into empty fields; dropping those keeps
    // the column positions steady.
    for (const std::string& f : SplitQuoteAware(rows[k], " "))
      if (!f.empty()) fields.push_back(f);
    if (!fields.empty()) pictures.push_back(fields);
  }
  return pictures;
}

QImage PdfPagePicture(const std::string& pdf, int page, const std::string& folder) {
  const QString n = QString::number(page);
  // The folder must end in a separator, since the name is joined directly. For page 3 the first
  // extracted picture is page3-000.png.
  const std::string stem = folder + "page" + std::to_string(page);
  std::string out;
  if (RunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf), ToQt(stem)},
                 out) != 0)
    return QImage();
  // A page of 600 dpi is more than the readers allocate by default.
  const int limit = QImageReader::allocationLimit();
  // Zero switches the limit off. The setting is shared by the whole process, so the old value is
  // put back after the read.
  QImageReader::setAllocationLimit(0);
  const QImage picture = QImageReader(ToQt(stem + "-000.png")).read().convertToFormat(QImage::Format_RGB32);
  QImageReader::setAllocationLimit(limit);
  return picture;
}

void MakeTestPdf(const std::string& path, int pages) {
  QPdfWriter writer(QString::fromStdString(ToFsPath(path).string()));
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (int page = 1; page <= pages; ++page) {
    // The writer already starts on its first page, so a break before page 1 would leave a blank
    // one.
    if (page > 1) writer.newPage();
    painter.drawText(100, 100, QString::number(page));
  }
}
