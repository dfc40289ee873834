/*
 * Fills a panel with the formula manual of the interface language and draws the chosen article's
 * examples as formulas. RebuildIfLanguageChanged loads Articles and the title list, then
 * ListBoxClick carries the selected item to the text field, the picture and the example list. List
 * items hold indices into Articles, so the two are emptied and filled together. Signals are
 * blocked during these refills, and the handlers' work is then done by hand.
 */
#include "typeset/FormMathManual.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/FormBuild.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "typeset/MarkupNames.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecValues.h"

namespace {

// The size the examples are drawn at, the margin of the picture and the space between lines.
constexpr int ExampleFontSize = 11;
constexpr int ExampleMargin = 5;

const QColor LabelColour(0, 0, 255);
const QColor ErrorColour(255, 0, 0);

// The colour goes into the global FormulaColour before the text node is made and stays there, so
// the caller must restore it.
TFormulaPtr Label(const std::string& text, const QColor& colour, bool italic) {
  FormulaColour = colour;
  return std::make_unique<TFormulaText>(text, TFormulaText::Style{false, italic, false});
}

}  // namespace

TMathManualPanel::TMathManualPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MathManual"));
  ListBox = Named(new QListWidget(this), "ListBox");
  ListBox->setSortingEnabled(true);
  Memo = Named(new QPlainTextEdit(this), "Memo");
  Memo->setReadOnly(true);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Image = Named(new QLabel, "Image");
  Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  sbImage = Named(new QScrollArea(this), "sbImage");
  sbImage->setWidget(Image);
  sbImage->setBackgroundRole(QPalette::ToolTipBase);
  Image->setBackgroundRole(QPalette::ToolTipBase);
  Image->setAutoFillBackground(true);
  cmbExmList = Named(new QComboBox(this), "cmbExmList");
  cmbExmList->setToolTip(ToQt(TranslateStr("|Вставка образца в окно текстового представления от позиции курсора - DblClick")));
  cmbExmList->installEventFilter(this);
  lbNumer = Named(new QLabel(QStringLiteral("1) "), this), "lbNumer");

  auto* top = new QSplitter(Qt::Horizontal, this);
  top->addWidget(ListBox);
  top->addWidget(Memo);
  top->setStretchFactor(0, 1);
  top->setStretchFactor(1, 2);
  auto* examples = new QHBoxLayout;
  examples->addWidget(lbNumer);
  examples->addWidget(cmbExmList, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(top, 3);
  layout->addWidget(sbImage, 2);
  layout->addLayout(examples);

  connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
  connect(cmbExmList, &QComboBox::currentIndexChanged, this, [this] { cmbExmListClick(); });
  RebuildIfLanguageChanged();
}

bool TMathManualPanel::RebuildIfLanguageChanged() {
  if (InterfaceLang == ManualLanguage && !ManualLanguage.empty()) return false;
  {
    const QSignalBlocker quiet(ListBox);
    ListBox->clear();
  }
  Articles.clear();
  SelectedArticle = -1;
  // Any language other than "RU" gets the English manual. The language is recorded even if reading
  // fails, so the file is not tried again until the language changes.
  const bool filled = InterfaceLang == "RU" ? FillManualRu() : FillManualEn();
  ManualLanguage = InterfaceLang;
  if (filled && ListBox->count() > 0) {
    // Blocked because ListBoxClick is called just below; otherwise the first article would be
    // drawn twice.
    const QSignalBlocker quiet(ListBox);
    ListBox->setCurrentRow(0);
  }
  if (filled) ListBoxClick();
  return true;
}

void TMathManualPanel::AddArticle(const std::string& title, const std::string& text,
                                  const std::vector<std::string>& examples) {
  Articles.push_back(TArticle{title, examples, text});
  auto* item = new QListWidgetItem(ToQt(title));
  // The list is sorted, so a row number says nothing about the place in Articles. The index is
  // taken after the push: the third article gets 2, wherever its title lands.
  item->setData(Qt::UserRole, static_cast<int>(Articles.size() - 1));
  const QSignalBlocker quiet(ListBox);
  ListBox->addItem(item);
}

bool TMathManualPanel::Fill(const std::string& language) {
  std::vector<TArticle> articles;
  std::string problem;
  // Reading goes into a local list, so a failure adds nothing. The reason then replaces the
  // article text, and the examples and picture of the former article go too.
  if (!ReadManual(ProgramFile(ManualFileName(language)), articles, problem)) {
    Memo->setPlainText(ToQt(problem));
    cmbExmList->clear();
    Picture = QImage();
    Image->clear();
    return false;
  }
  for (const TArticle& a : articles) AddArticle(a.Title, a.Text, a.Examples);
  return true;
}

bool TMathManualPanel::FillManualRu() { return Fill("RU"); }

bool TMathManualPanel::FillManualEn() { return Fill("EN"); }

void TMathManualPanel::ListBoxClick() {
  const QListWidgetItem* item = ListBox->currentItem();
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= static_cast<int>(Articles.size())) return;
  SelectedArticle = index;
  const TArticle& article = Articles[static_cast<size_t>(index)];
  Memo->setPlainText(ToQt(article.Text));
  DrawArticleExamples();
  {
    // With signals blocked cmbExmListClick does not run, so the number is reset to "1) " below.
    const QSignalBlocker quiet(cmbExmList);
    cmbExmList->clear();
    for (const std::string& e : article.Examples) cmbExmList->addItem(ToQt(e));
    cmbExmList->setCurrentIndex(article.Examples.empty() ? -1 : 0);
  }
  lbNumer->setText(QStringLiteral("1) "));
}

// Works in two passes: the first builds and measures the lines, the second paints them into a
// picture of the size found.
void TMathManualPanel::DrawArticleExamples() {
  if (SelectedArticle < 0) return;
  const TArticle& article = Articles[static_cast<size_t>(SelectedArticle)];
  const QColor background = palette().color(QPalette::ToolTipBase);
  const QColor saved = FormulaColour;
  // Each line: the label, the example as it is written, the second label and the formula.
  std::vector<TFormulaLine> lines;
  int height = ExampleMargin, widest = 0;
  // Gives the lines a paint device while Picture has no size yet.
  QImage probe(1, 1, QImage::Format_RGB32);
  for (size_t i = 0; i < article.Examples.size(); ++i) {
    const std::string& example = article.Examples[i];
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(Label(TranslateStr("Пример ") + std::to_string(i + 1) + ": ", LabelColour, true));
    chain->Append(Label(example, QColor(), false));
    chain->Append(Label(TranslateStr(" Результат: "), LabelColour, true));
    // The label before left its blue here; an unset colour keeps it out of the formula.
    FormulaColour = QColor();
    TFormulaError error;
    TFormulaPtr formula = BuildFormula(example, error);
    // A formula that cannot be built gives a red message in its place, and the other examples are
    // still drawn.
    chain->Append(formula ? std::move(formula) : Label(TranslateStr("Ошибка в текстовой записи формулы"), ErrorColour, false));
    lines.emplace_back(std::move(chain), SpecDefaultFace(), ExampleFontSize, &probe);
    // Each line adds its height and a margin to the top one: heights 20 and 30 give 5 + 25 + 35 =
    // 65.
    height += lines.back().Height() + ExampleMargin;
    widest = std::max(widest, lines.back().Width());
  }
  FormulaColour = saved;
  FormulaBoldQueue.clear();
  Picture = QImage(widest + 2 * ExampleMargin, std::max(height, 1), QImage::Format_RGB32);
  Picture.fill(background);
  {
    // The block ends the painter before Picture is read for the pixmap.
    QPainter painter(&Picture);
    int y = ExampleMargin;
    for (const TFormulaLine& line : lines) {
      line.Draw(painter, ExampleMargin, y);
      y += line.Height() + ExampleMargin;
    }
  }
  Image->setPixmap(QPixmap::fromImage(Picture));
  Image->resize(Picture.size());
}

void TMathManualPanel::cmbExmListClick() {
  // An empty list has index -1, which max turns to 0, so it shows "1) "; index 2 shows "3) ".
  lbNumer->setText(QString::number(std::max(cmbExmList->currentIndex(), 0) + 1) + QStringLiteral(") "));
}

bool TMathManualPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cmbExmList && event->type() == QEvent::MouseButtonDblClick && cmbExmList->currentIndex() >= 0)
    emit ExampleChosen(cmbExmList->currentText());
  return QWidget::eventFilter(watched, event);
}
