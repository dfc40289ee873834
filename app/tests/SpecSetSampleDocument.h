#pragma once
// A generated special-set document of the kind a user writes for a report, for the tests and the
// real-display checks that typeset it from the editor's menu: a contents page whose entries name
// the chapters' pages through bookmark links, chapters with headings of three levels (the bookmark
// on its own line before the heading, or inside the heading), paragraphs of varying length,
// numbered lists of up to twenty items with nested bulleted lists, a frame, a picture and a table
// with a header row that is taller than a page.
//
// The text is Windows-1251 with CR LF line ends, as the editor saves a special set; the picture
// and the table file are written beside the document (the table through the table model's writer).
#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

struct SpecSampleDocument {
  std::string Text;
  // Per chapter (from 1; entry 0 unused): the words that stand in its heading and nowhere else,
  // and whether its bookmark stands on a line of its own before the heading.
  std::vector<std::string> Headings;
  std::vector<bool> BookmarkBefore;
};

// The table of rows body rows under one header row, three columns: "Строка k" in the first cell of
// body row k.
inline bool WriteSpecSampleTable(const std::string& path, int rows) {
  TTableModel t;
  t.SetColCount(3);
  t.SetRowCount(rows + 1);
  t.SetFixedRows(1);
  const int widths[3] = {150, 200, 150};
  for (int c = 0; c < 3; ++c) t.SetColWidth(c, widths[c]);
  for (int r = 0; r <= rows; ++r) t.SetRowHeight(r, 24);
  for (TableFlag f : {TableFlag::FixedVertLine, TableFlag::FixedHorzLine, TableFlag::VertLine, TableFlag::HorzLine})
    t.SetFlag(f, true);
  t.SetTitleText("Таблица поставок по месяцам");
  t.SetCell(0, 0, "Номер");
  t.SetCell(1, 0, "Поставщик");
  t.SetCell(2, 0, "Сумма");
  for (int r = 1; r <= rows; ++r) {
    t.SetCell(0, r, "Строка " + std::to_string(r));
    t.SetCell(1, r, "Склад " + std::to_string(r % 7 + 1));
    t.SetCell(2, r, std::to_string(100 + 37 * r));
  }
  return WriteFileTable(t, path);
}

// A small picture: a blue rectangle with a darker frame.
inline bool WriteSpecSamplePicture(const std::string& path) {
  QImage picture(120, 60, QImage::Format_RGB32);
  picture.fill(QColor(40, 40, 120));
  for (int y = 4; y < 56; ++y)
    for (int x = 4; x < 116; ++x) picture.setPixel(x, y, qRgb(120, 160, 230));
  return picture.save(ToQt(path), "PNG");
}

// The document of chapters chapters; the table (file name as the document names it) stands in
// the chapter tableChapter (0: none), the picture in chapter 2. Another variant gives the
// chapters other lengths.
inline SpecSampleDocument MakeSpecSampleDocument(int chapters, const std::string& table, const std::string& picture,
                                                 int tableChapter, int variant = 0) {
  static const char* const kTopics[] = {"Поставки", "Склады", "Транспорт", "Закупки", "Продажи",
                                        "Кадры",    "Финансы", "Планы",    "Итоги",   "Риски"};
  static const char* const kSentences[] = {
      "Отчёт описывает работу подразделения за прошедший период и сравнивает её с планом.",
      "Показатели собраны по всем складам и сведены в общие таблицы.",
      "Поставки шли равномерно, задержки были короткими и не повлияли на выпуск.",
      "Расходы на перевозку выросли, но остались в пределах утверждённой сметы.",
      "Новые договоры заключены с тремя поставщиками на прежних условиях.",
      "Для следующего периода намечены меры по сокращению остатков на складах."};
  SpecSampleDocument doc;
  doc.Headings.assign(static_cast<size_t>(chapters) + 1, std::string());
  doc.BookmarkBefore.assign(static_cast<size_t>(chapters) + 1, false);
  std::vector<std::string> lines;
  lines.push_back("[h1]Годовой отчёт");
  lines.push_back("[h2]Содержание");
  lines.push_back("[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
                  "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")");
  for (int k = 1; k <= chapters; ++k) {
    const std::string name = std::string("Раздел ") + std::to_string(k) + " " + kTopics[(k - 1) % 10];
    doc.Headings[static_cast<size_t>(k)] = name;
    lines.push_back("[li]" + name + "[pn]([r](bmark:ch" + std::to_string(k) + ",\"pglink\"))");
  }
  lines.push_back("[/l]");
  lines.push_back("[pg]");
  for (int k = 1; k <= chapters; ++k) {
    const std::string mark = "[m](ch" + std::to_string(k) + ")";
    const std::string& name = doc.Headings[static_cast<size_t>(k)];
    // Odd chapters: the bookmark on its own line before a heading of level 2; even ones: inside a
    // heading of level 3.
    if (k % 2 == 1) {
      doc.BookmarkBefore[static_cast<size_t>(k)] = true;
      lines.push_back(mark);
      lines.push_back("[h2]" + name);
    } else {
      lines.push_back("[h3]" + mark + name);
    }
    // A formula with a root opens the first paragraph of every fourth chapter, right under the
    // heading.
    if (k % 4 == 2)
      lines.push_back("[p][s]Sqrt((a^2 + b^2)/(c^2 + 1))[/s] - такой запас держит склад.[/p]");
    const int paragraphs = 4 + (k * 7 + variant) % 6;
    for (int p = 0; p < paragraphs; ++p) {
      std::string text = "[p]";
      const int sentences = 4 + (k + p * 3) % 6;
      for (int s = 0; s < sentences; ++s) text += std::string(kSentences[(k + p + s) % 6]) + " ";
      lines.push_back(text + "[/p]");
    }
    if (k % 3 == 1) {
      lines.push_back("[h]Перечень работ");
      lines.push_back("[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
                      "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")");
      const int items = k % 2 == 1 ? 12 : 5;
      for (int i = 1; i <= items; ++i) {
        lines.push_back("[li]Работа номер " + std::to_string(i) + " выполнена в срок.");
        if (i == 2 || i == 11) {
          lines.push_back("[l](type=\"6\")");
          lines.push_back("[li]первая часть работы");
          lines.push_back("[li]вторая часть работы");
          lines.push_back("[/l]");
        }
      }
      lines.push_back("[/l]");
    }
    if (k == 2 && !picture.empty()) {
      lines.push_back("[g](src=\"" + picture + "\" align=\"center\" title=\"Рисунок 1. Схема складов\")");
      lines.push_back("[p]Текст после рисунка продолжает раздел.[/p]");
    }
    if (k % 4 == 3) {
      lines.push_back("[o](fgtype=\"0\" penwdh=\"1\")");
      lines.push_back("[pp]Замечание в рамке: " + std::string(kSentences[k % 6]) + "[/p]");
      lines.push_back("[/o]");
    }
    if (k == tableChapter && !table.empty()) {
      lines.push_back("[t](" + table + ")");
      lines.push_back("[p]Текст после таблицы.[/p]");
    }
    if (k % 5 == 0) lines.push_back("[h1]Часть " + std::to_string(k / 5 + 1));
  }
  for (const std::string& line : lines) doc.Text += line + "\r\n";
  return doc;
}

// The sentences of the paragraphs of the full report below: long words, italic and bold runs, a
// formula, and links to a web page, a bookmark ("ch1") and a mail address.
inline const char* SpecReportSentence(int k) {
  static const char* const kSentences[] = {
      "Электрофизиологический просмотр записей занимает основную часть рабочего времени лаборатории.",
      "Список результатов измерений сведён в [i]общую таблицу[/i] и проверен дважды.",
      "Файл отчёта в формате PDF отправлен заказчику вместе с [b]протоколом испытаний[/b].",
      "Погрешность прибора оценена по формуле [s]Sqrt(a^2 + b^2)[/s] для каждого канала.",
      "Подробности приведены на сайте [r](https://example.org/lab,\"лаборатории\") и в разделе "
      "[r](bmark:ch1,\"первом\") отчёта.",
      "Вопросы принимаются по адресу [r](mailto:lab@example.org,\"почты отдела\") в рабочие дни.",
      "Предварительная обработка сигналов выполнена автоматически без участия оператора.",
      "Неисправности оборудования устранялись своевременно и не повлияли на сроки работ."};
  return kSentences[((k % 8) + 8) % 8];
}

// A paragraph of the full report: "[p]", sentences sentences from seed on, every third one, "[/p]".
inline std::string SpecReportParagraph(int seed, int sentences) {
  std::string text = "[p]";
  for (int s = 0; s < sentences; ++s) text += std::string(SpecReportSentence(seed + s * 3)) + " ";
  return text + "[/p]";
}

// A report of the kind a user prints, with every element the markup offers: a contents of bookmark
// links, headings of three levels, paragraphs of long words with italic and bold runs, formulas
// and links to web pages, mail addresses and bookmarks, numbered lists with lists nested three
// deep, pictures centred with a title and beside the text at the left and the right, frames, a
// table of tallRows rows (file tallTable) and one of 12 rows (file shortTable). The files are
// named as the document names them; an empty name leaves that element out.
inline SpecSampleDocument MakeSpecFullReport(int chapters, const std::string& tallTable, const std::string& shortTable,
                                             const std::string& picture) {
  static const char* const kTopics[] = {"Измерения", "Приборы", "Методика", "Результаты", "Обсуждение",
                                        "Выводы",    "Обработка", "Архив",   "Качество",   "Сроки"};
  SpecSampleDocument doc;
  doc.Headings.assign(static_cast<size_t>(chapters) + 1, std::string());
  doc.BookmarkBefore.assign(static_cast<size_t>(chapters) + 1, false);
  const std::string numbered =
      "[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" listyle=\"\" "
      "lifont=\"\" lhsize=\"\" shift=\"\")";
  std::vector<std::string> lines;
  lines.push_back("[h1]Отчёт лаборатории измерений");
  lines.push_back("[h2]Содержание");
  lines.push_back(numbered);
  for (int k = 1; k <= chapters; ++k) {
    const std::string name = std::string("Раздел ") + std::to_string(k) + " " + kTopics[(k - 1) % 10];
    doc.Headings[static_cast<size_t>(k)] = name;
    lines.push_back("[li]" + name + "[pn]([r](bmark:ch" + std::to_string(k) + ",\"pglink\"))");
  }
  lines.push_back("[/l]");
  lines.push_back("[pg]");
  for (int k = 1; k <= chapters; ++k) {
    const std::string mark = "[m](ch" + std::to_string(k) + ")";
    const std::string& name = doc.Headings[static_cast<size_t>(k)];
    if (k % 5 == 1) lines.push_back("[h1]Часть " + std::to_string(k / 5 + 1));
    if (k % 2 == 1) {
      doc.BookmarkBefore[static_cast<size_t>(k)] = true;
      lines.push_back(mark);
      lines.push_back("[h2]" + name);
    } else {
      lines.push_back("[h3]" + mark + name);
    }
    const int paragraphs = 3 + k % 4;
    for (int p = 0; p < paragraphs; ++p) lines.push_back(SpecReportParagraph(k + p, 3 + (k + p) % 5));
    if (k % 3 == 1) {
      lines.push_back("[h]Перечень работ");
      lines.push_back(numbered);
      for (int i = 1; i <= 6; ++i) {
        lines.push_back("[li]Работа номер " + std::to_string(i) + " выполнена в срок и принята комиссией.");
        if (i == 2 || i == 5) {
          lines.push_back("[l](type=\"6\")");
          lines.push_back("[li]первая часть работы с подробным описанием");
          lines.push_back("[l](type=\"7\")");
          lines.push_back("[li]измерение сопротивления");
          lines.push_back("[li]измерение ёмкости");
          lines.push_back("[/l]");
          lines.push_back("[li]вторая часть работы");
          lines.push_back("[/l]");
        }
      }
      lines.push_back("[/l]");
      lines.push_back(SpecReportParagraph(k + 2, 2));
    }
    if (!picture.empty() && k % 4 == 2) {
      lines.push_back("[g](src=\"" + picture + "\" align=\"center\" title=\"Рисунок " + std::to_string(k) +
                      ". Схема установки\")");
      lines.push_back(SpecReportParagraph(k + 5, 2));
    }
    if (!picture.empty() && k % 4 == 0) {
      lines.push_back("[g](src=\"" + picture + "\" align=\"" + (k % 8 == 0 ? "right" : "left") + "\" hspace=\"5\")");
      lines.push_back(std::string(SpecReportSentence(k)) + " " + SpecReportSentence(k + 3) + " " + SpecReportSentence(k + 6) +
                      "[/p]");
    }
    if (k % 4 == 3) {
      lines.push_back("[o](fgtype=\"0\" penwdh=\"1\")");
      lines.push_back("[pp]Замечание в рамке: " + std::string(SpecReportSentence(k + 1)) + "[/p]");
      lines.push_back("[/o]");
    }
    if (k == 3 && !shortTable.empty()) {
      lines.push_back("[t](" + shortTable + ")");
      lines.push_back("[p]Текст после короткой таблицы.[/p]");
    }
    if (k == 5 && !tallTable.empty()) {
      lines.push_back("[t](" + tallTable + ")");
      lines.push_back("[p]Текст после длинной таблицы.[/p]");
    }
  }
  for (const std::string& line : lines) doc.Text += line + "\r\n";
  return doc;
}
