#pragma once
// The syntax manual of the formula language: the upper half of the formula editor. A sorted
// list of article titles, the selected article's text, its examples drawn as formulas, and a
// drop-down list of the examples, a double click on which hands the example to the editor. The
// manual is built in the interface language and built again when that language changes.
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "typeset/MathManual.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;

class TMathManualPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TMathManualPanel(QWidget* parent = nullptr);

  // Builds the manual of the interface language when it differs from ManualLanguage (and the
  // first time): empties the list, fills it, records the language, shows the first article.
  // True when it was built (the formula editor then clears its formula).
  bool RebuildIfLanguageChanged();

  // Appends an article and its title to the list, the item carrying the article's index.
  void AddArticle(const std::string& title, const std::string& text, const std::vector<std::string>& examples);
  // Add the articles of one language from the manual file of the program folder; false when the
  // file cannot be read, the reason then shown in the text field.
  bool FillManualRu();
  bool FillManualEn();
  // Shows the article of the selected list item: its text, its drawn examples, its example list.
  void ListBoxClick();
  // Draws the selected article's examples, one line each: "Пример i: ", the text, " Результат: "
  // and the formula.
  void DrawArticleExamples();
  // The number of the chosen example: "1) ", "2) ", ...
  void cmbExmListClick();

  QListWidget* ListBox = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QScrollArea* sbImage = nullptr;
  QLabel* Image = nullptr;
  QComboBox* cmbExmList = nullptr;
  QLabel* lbNumer = nullptr;

  std::vector<TArticle> Articles;
  int SelectedArticle = -1;
  std::string ManualLanguage;  // the interface language the manual was last built in
  QImage Picture;              // the drawn examples of the selected article

 signals:
  // A double click on the example list: the example to insert into the formula text.
  void ExampleChosen(const QString& formula);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Fill(const std::string& language);
};
