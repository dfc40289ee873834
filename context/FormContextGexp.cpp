/*
 * Builds the symbol window for group expressions on top of the shared frame, adding formulas to
 * five descriptions, Help and Exit buttons, and dragging by mouse. The base constructor has to run
 * first, because the grid, the translated texts and the outer layout it makes are changed here.
 * One instance, made on first request, is kept in a global pointer that is cleared when the window
 * is aborted or destroyed.
 */
#include "context/FormContextGexp.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "foundation/HelpViewer.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowScale.h"

TFormContextGexp* FormContextGexp = nullptr;

const std::vector<TContextSymbolRow>& GroupExpressionSymbols() {
  static const std::vector<TContextSymbolRow> rows = {
      {"#[]", "групповое выражение (стандартная замена)"},
      {"#[]/", "групповое выражение (с указанием места замены)"},
      {"{}", "контекст группы (полный)"},
      {"{}|..", "контекст группы (выборка по заданному диапазону)"},
      {"/r", "режим: замена символов заданного диапазона на выражение"},
      {"/ib", "режим: вставка выражения перед заданным диапазоном"},
      {"/ie", "режим: вставка выражения после заданного диапазона"},
      {"&", "операция: соединение строковых операндов"},
      {"+", "операция: сложение числовых операндов"},
      {"-", "операция: вычитание числовых операндов"},
      {"*", "операция: умножение числовых операндов"},
      {"/", "операция: деление вещественных операндов"},
      {"div", "функция: наименьшее целое от деления целых чисел"},
      {"mod", "функция: остаток от деления целых чисел"},
      {"max", "функция: максимальное значение из двух аргументов"},
      {"min", "функция: минимальное значение из двух аргументов"},
      {"abs", "функция: абсолютная величина аргумента"},
      {"int", "функция: целая часть аргумента"},
      {"frac", "функция: дробная часть аргумента"},
      {"sqr", "функция: квадрат аргумента"},
      {"sqrt", "функция: квадратный корень"},
  };
  return rows;
}

namespace {
// The formulas that follow the translated descriptions of the five functions abs to sqrt.
const char* const kFormulas[] = {" ( | X | )", " ( [ X ] )", " ( X - [ X ] )", " ( X ** 2 )", " ( X ** 1/2 )"};
// A zero-based index into GroupExpressionSymbols: "abs" is row 16 and "sqrt" is row 20, so the
// five formulas land on rows 16 to 20. Adding or removing a row above them means changing this
// number too.
constexpr int kFirstFormulaRow = 16;
}  // namespace

TFormContextGexp::TFormContextGexp(QWidget* parent)
    : TFormContextSymbols("Групповые выражения: режимы, операции, функции", "sgExpG", "edExpG_",
                          GroupExpressionSymbols(), parent) {
  setObjectName(QStringLiteral("TFormContextGexp"));
  sgExpG = Grid;
  for (int i = 0; i < 5; ++i) {
    QTableWidgetItem* item = sgExpG->item(kFirstFormulaRow + i, 0);
    item->setText(item->text() + ToQt(kFormulas[i]));
  }
  bbHelp = new QPushButton(ToQt("Справка"), this);
  bbHelp->setObjectName(QStringLiteral("bbHelp"));
  bbHelp->setAutoDefault(false);
  bbExit = new QPushButton(ToQt("Выйти"), this);
  bbExit->setObjectName(QStringLiteral("bbExit"));
  bbExit->setAutoDefault(false);
  connect(bbHelp, &QPushButton::clicked, this, &TFormContextGexp::bbHelpClick);
  connect(bbExit, &QPushButton::clicked, this, [this] { done(mrCancel); });
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 2, 4, 4);
  buttons->addStretch(1);
  buttons->addWidget(bbHelp);
  buttons->addWidget(bbExit);
  // The base layout holds the body at index 0 and the status bar at index 1, so inserting at 1
  // puts the buttons between them. The cast relies on the base having made a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, buttons);
  Drag = new TWindowDragTimer(this);
  resize(440, sizeHint().height());
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // The grid grows here whether or not ScaleWindows is set. The width then gains a fifth, 440
  // becoming 528 when unscaled, and the height hint is taken again because the rows are now
  // taller.
  EnlargeGrid();
  resize(width() + width() / 5, sizeHint().height());
}

TFormContextGexp::~TFormContextGexp() { Forget(); }

void TFormContextGexp::Forget() {
  // After an abort the accessor may make a new window before the old one is deleted; the
  // comparison keeps the old destructor from clearing the new pointer.
  if (FormContextGexp == this) FormContextGexp = nullptr;
}

void TFormContextGexp::bbHelpClick() {
  const std::string help = !ApplicationHelpFile.empty()
                               ? ApplicationHelpFile
                               : ProgramDir() + (InterfaceLang == "EN" ? "Korvix_in.hlp" : "Korvix.hlp");
  // Scrolling to the anchor needs a loaded page, so a failed ShowHelp ends the click.
  if (!ShowHelp(help)) return;
  if (THelpViewer* viewer = HelpViewer()) viewer->tbHelp->scrollToAnchor(QString::fromLatin1(GroupsHelpAnchor));
}

TFormContextGexp* GetFormContextGexp() {
  if (!FormContextGexp) FormContextGexp = new TFormContextGexp;
  return FormContextGexp;
}
