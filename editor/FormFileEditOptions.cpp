/*
 * Edits the file editor's options on three pages: structure, protocol and colours. Showing the
 * dialog fills the fields from the stored texts, unless a refused input is to be kept; each page's
 * "Установить" checks its fields, stores them and closes with a result. RunFileEditOptions drives
 * this: mrIgnore shows the same dialog again, mrRetry reopens the active file, and other results
 * end the run. OptionsKeepInput, WriteStructOptions and ReopenStructOptions live outside the class
 * and carry the state between these steps, so the order in which they are set and cleared matters.
 */
#include "editor/FormFileEditOptions.h"

#include "editor/FormDialogSlot.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "editor/EditorOptions.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/WindowScale.h"

TFormFileEditOptions* FormFileEditOptions = nullptr;

namespace {

QCheckBox* RestoreMark(QWidget* parent, const std::string& name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QString::fromStdString(name));
  // An explicit hide keeps the box from appearing together with its page. RestoreMarked reads this
  // state through isHidden, so a box counts only after ShowRestoreMarks has shown it.
  box->hide();
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = Named(new QPushButton(ToQt(TranslateStr(text)), parent), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormFileEditOptions::TFormFileEditOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormFileEditOptions"));
  setWindowTitle(ToQt(TranslateStr("Редактор файлов: параметры")));
  auto* top = new QGridLayout(this);
  pcOptions = Named(new QTabWidget(this), "pcOptions");
  top->addWidget(pcOptions, 0, 0);

  tsParStruc = Named(new QWidget(pcOptions), "tsParStruc");
  auto* s = new QGridLayout(tsParStruc);
  edOffset = Named(new QLineEdit(tsParStruc), "edOffset");
  edMinSize = Named(new QLineEdit(tsParStruc), "edMinSize");
  edMaxSize = Named(new QLineEdit(tsParStruc), "edMaxSize");
  cbOffset = RestoreMark(tsParStruc, "cbOffset");
  cbMinSize = RestoreMark(tsParStruc, "cbMinSize");
  cbMaxSize = RestoreMark(tsParStruc, "cbMaxSize");
  s->addWidget(NamedLabel(tsParStruc, "lbOffset", "Смещение от начала    исходного файла (бт):"), 0, 0);
  s->addWidget(edOffset, 0, 1);
  s->addWidget(cbOffset, 0, 2);
  s->addWidget(NamedLabel(tsParStruc, "lbMinSize", "Min размер строки:"), 1, 0);
  s->addWidget(edMinSize, 1, 1);
  s->addWidget(cbMinSize, 1, 2);
  s->addWidget(NamedLabel(tsParStruc, "lbMaxSize", "Max размер строки:"), 2, 0);
  s->addWidget(edMaxSize, 2, 1);
  s->addWidget(cbMaxSize, 2, 2);
  bbRunDefault0 = Button(tsParStruc, "bbRunDefault0", "Значения по умолчанию");
  bbPar = Button(tsParStruc, "bbPar", "Установить");
  bbCancelStruc = Button(tsParStruc, "bbCancelStruc", "Выйти");
  // Qt takes a single ampersand in a button text as a shortcut mark; the doubled one is shown as
  // "&".
  bbParReopen = Button(tsParStruc, "bbParReopen", "Установить && Открыть файл заново");
  bbReopen = Button(tsParStruc, "bbReopen", "Открыть файл заново");
  s->addWidget(bbRunDefault0, 3, 0);
  s->addWidget(bbPar, 4, 0);
  s->addWidget(bbCancelStruc, 4, 1);
  s->addWidget(bbParReopen, 5, 0);
  s->addWidget(bbReopen, 5, 1);
  pcOptions->addTab(tsParStruc, ToQt(TranslateStr("Структура")));

  tsParProt = Named(new QWidget(pcOptions), "tsParProt");
  auto* p = new QGridLayout(tsParProt);
  seProt = Named(new QSpinBox(tsParProt), "seProt");
  seProt->setRange(0, 256);
  rbOptprot_0 = Named(new QRadioButton(ToQt(TranslateStr("Перезаписывать файл протокола")), tsParProt), "rbOptprot_0");
  rbOptprot_1 =
      Named(new QRadioButton(ToQt(TranslateStr("Добавлять в конец файла протокола")), tsParProt), "rbOptprot_1");
  bbRunDefault1 = Button(tsParProt, "bbRunDefault1", "Значение по умолчанию");
  bbRunProt = Button(tsParProt, "bbRunProt", "Установить");
  bbCancelProt = Button(tsParProt, "bbCancelProt", "Выйти");
  p->addWidget(rbOptprot_0, 0, 0, 1, 2);
  p->addWidget(rbOptprot_1, 1, 0, 1, 2);
  p->addWidget(seProt, 2, 0);
  p->addWidget(bbRunDefault1, 2, 1);
  p->addWidget(bbRunProt, 3, 0);
  p->addWidget(bbCancelProt, 3, 1);
  pcOptions->addTab(tsParProt, ToQt(TranslateStr(" Протокол ")));

  tsParView = Named(new QWidget(pcOptions), "tsParView");
  auto* v = new QGridLayout(tsParView);
  // The index i ties together label, swatch, edit, mark and the entry in ColourOptions; only the
  // object names count from 1.
  for (int i = 0; i < 8; ++i) {
    auto* label = new QLabel(ToQt(TranslateStr(ColourOptions[i].Label)), tsParView);
    label->setObjectName(QStringLiteral("lbCol%1").arg(i + 1));
    shCol[i] = new QFrame(tsParView);
    shCol[i]->setObjectName(QStringLiteral("shCol%1").arg(i + 1));
    shCol[i]->setFixedSize(24, 16);
    // Needed for the swatch to paint the Window colour that PaintIndicator puts in its palette.
    shCol[i]->setAutoFillBackground(true);
    // A QFrame has no click signal, so eventFilter catches the mouse press and opens the colour
    // dialog.
    shCol[i]->installEventFilter(this);
    edCol[i] = new QLineEdit(tsParView);
    edCol[i]->setObjectName(QStringLiteral("edCol%1").arg(i + 1));
    edCol[i]->installEventFilter(this);
    // textChanged also fires on setText, so loading, restoring defaults and picking a colour all
    // repaint the swatch without a call of their own.
    connect(edCol[i], &QLineEdit::textChanged, this, [this, i] { PaintIndicator(i); });
    cbCol[i] = RestoreMark(tsParView, "cbCol" + std::to_string(i + 1));
    v->addWidget(label, i, 0);
    v->addWidget(shCol[i], i, 1);
    v->addWidget(edCol[i], i, 2);
    v->addWidget(cbCol[i], i, 3);
  }
  bbRunDefault2 = Button(tsParView, "bbRunDefault2", "Значения по умолчанию");
  bbRunView = Button(tsParView, "bbRunView", "Установить");
  bbCancelView = Button(tsParView, "bbCancelView", "Выйти");
  v->addWidget(bbRunDefault2, 8, 0);
  v->addWidget(bbRunView, 9, 0);
  v->addWidget(bbCancelView, 9, 2);
  pcOptions->addTab(tsParView, ToQt(TranslateStr("Оформление")));

  for (QLineEdit* e : {edOffset, edMinSize, edMaxSize}) {
    e->installEventFilter(this);
    // textEdited fires only for changes made by the user, so the setText calls in ReadOptions
    // leave the flag as it was loaded.
    connect(e, &QLineEdit::textEdited, this, [this] { WriteStructOptions = false; });
  }
  connect(bbPar, &QPushButton::clicked, this, [this] { ConfirmStruc(false, true); });
  connect(bbParReopen, &QPushButton::clicked, this, [this] { ConfirmStruc(true, true); });
  connect(bbReopen, &QPushButton::clicked, this, [this] { ConfirmStruc(true, false); });
  connect(bbRunDefault0, &QPushButton::clicked, this, [this] {
    // A default-constructed TOptionTexts holds the built-in values. They only go into the fields
    // here; the settings change when the page is confirmed.
    const TOptionTexts builtIn;
    RestoreMarked({{edOffset, cbOffset}, {edMinSize, cbMinSize}, {edMaxSize, cbMaxSize}},
                  {builtIn.Off, builtIn.Min, builtIn.Max}, bbRunDefault0);
    WriteStructOptions = false;
  });
  connect(bbRunDefault1, &QPushButton::clicked, this, [this] {
    seProt->setValue(DefaultProtocolLineMax);
    bbRunDefault1->hide();
  });
  connect(bbRunDefault2, &QPushButton::clicked, this, [this] {
    std::vector<std::pair<QLineEdit*, QCheckBox*>> fields;
    std::vector<std::string> defaults;
    for (int i = 0; i < 8; ++i) {
      fields.emplace_back(edCol[i], cbCol[i]);
      defaults.emplace_back(ColourOptions[i].Default);
    }
    RestoreMarked(fields, defaults, bbRunDefault2);
  });
  connect(bbRunProt, &QPushButton::clicked, this, &TFormFileEditOptions::bbRunProtClick);
  connect(bbRunView, &QPushButton::clicked, this, &TFormFileEditOptions::bbRunViewClick);
  for (QPushButton* b : {bbCancelStruc, bbCancelProt, bbCancelView})
    connect(b, &QPushButton::clicked, this, [this] {
      // The dialog may outlive a cancel, so this makes sure the next showing reads the stored
      // options and not the abandoned input.
      OptionsKeepInput = false;
      done(mrCancel);
    });
  if (ScaleWindows) ScaleForm(this, 120);
  InstallLayoutKeys(this);
}

TFormFileEditOptions::~TFormFileEditOptions() {
  if (FormFileEditOptions == this) FormFileEditOptions = nullptr;
}

void TFormFileEditOptions::ReadOptions() {
  const TOptionTexts t = ReadOptionTexts();
  for (int i = 0; i < 8; ++i) edCol[i]->setText(ToQt(t.Colours[i]));
  rbOptprot_0->setChecked(t.ProtNew);
  rbOptprot_1->setChecked(!t.ProtNew);
  seProt->setValue(t.ProtLineMax);
  // Must precede ShowRestoreMarks, which clears the flag again when all three structure fields
  // hold their defaults.
  WriteStructOptions = t.RefPar;
  edMinSize->setText(ToQt(t.Min));
  edMaxSize->setText(ToQt(t.Max));
  edOffset->setText(ToQt(t.Off));
  ShowRestoreMarks();
}

void TFormFileEditOptions::ShowRestoreMarks() {
  // A value differs from its default by its exact text ("$00FF00" against "$00ff00" too).
  const TOptionTexts builtIn;
  // Shows and ticks the mark of a field that differs from its default, so "defaults" restores it
  // unless the user unticks it first.
  const auto mark = [](QCheckBox* box, bool differs) {
    box->setVisible(differs);
    box->setChecked(differs);
    return differs;
  };
  bool any = false;
  // The |= evaluates its right side each time. A short-circuit || would stop calling mark after
  // the first difference and leave the remaining boxes in their old state.
  any |= mark(cbOffset, FromQt(edOffset->text()) != builtIn.Off);
  any |= mark(cbMinSize, FromQt(edMinSize->text()) != builtIn.Min);
  any |= mark(cbMaxSize, FromQt(edMaxSize->text()) != builtIn.Max);
  bbRunDefault0->setVisible(any);
  if (!any) WriteStructOptions = false;
  bbRunDefault1->setVisible(seProt->text() != QString::number(DefaultProtocolLineMax));
  any = false;
  for (int i = 0; i < 8; ++i) any |= mark(cbCol[i], FromQt(edCol[i]->text()) != ColourOptions[i].Default);
  bbRunDefault2->setVisible(any);
}

// Puts defaults into the fields whose mark is shown and ticked; defaults must follow the order of
// fields. With three marks shown and the first unticked, the second and third are reset and lose
// their marks, while the first keeps its text and the button stays for it. The result tells
// whether anything was reset.
bool TFormFileEditOptions::RestoreMarked(const std::vector<std::pair<QLineEdit*, QCheckBox*>>& fields,
                                         const std::vector<std::string>& defaults, QPushButton* button) {
  bool restored = false, left = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    auto [edit, box] = fields[i];
    // A hidden mark means the field already held its default when the marks were set, or was
    // restored since.
    if (box->isHidden()) continue;
    if (!box->isChecked()) {
      left = true;
      continue;
    }
    edit->setText(ToQt(defaults[i]));
    box->hide();
    restored = true;
  }
  if (!left) button->hide();
  return restored;
}

// The colour number holds red in its lowest byte, then green, then blue: 0x0000FF paints red and
// 0xFF0000 blue. A text that is no colour gives the swatch the dialog's own background, so it
// seems to vanish while the text is incomplete.
void TFormFileEditOptions::PaintIndicator(int n) {
  int value = 0;
  QPalette pal = shCol[n]->palette();
  if (ColourValue(FromQt(edCol[n]->text()), value))
    pal.setColor(QPalette::Window, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
  else
    pal.setColor(QPalette::Window, palette().color(QPalette::Window));
  shCol[n]->setPalette(pal);
}

void TFormFileEditOptions::showEvent(QShowEvent* event) {
  // OptionsKeepInput works for one showing: after a refusal the typed texts stay, and the flag is
  // cleared at once so that later showings load the stored values.
  if (!OptionsKeepInput) ReadOptions();
  OptionsKeepInput = false;
  QDialog::showEvent(event);
  if (InterfaceLang == "EN") TranslateForm(this);
  if (pcOptions->currentWidget() == tsParStruc) edOffset->setFocus();
}

bool TFormFileEditOptions::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 8; ++i)
    if (watched == shCol[i] && event->type() == QEvent::MouseButtonPress) {
      shColClick(i);
      return true;
    }
  if (event->type() == QEvent::KeyPress) {
    // Serves the structure and colour edits alike, as all of them have this filter installed; a
    // key that FilterHexKey does not take goes on to the edit.
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
      if (FilterHexKey(edit, static_cast<QKeyEvent*>(event), false)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormFileEditOptions::shColClick(int n) {
  int value = 0;
  ColourValue(FromQt(edCol[n]->text()), value);
  const QColor chosen = QColorDialog::getColor(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF), this);
  // An invalid colour is how QColorDialog reports a cancel; the field then stays as it is.
  if (!chosen.isValid()) return;
  // Packs the bytes in the order PaintIndicator unpacks them: red 255, green 128, blue 0 give
  // 0x0080FF. Setting the text also repaints the swatch.
  edCol[n]->setText(ToQt(ColourText(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16))));
}

// Takes the untranslated text, as the translation is done here. The flag must be set before the
// dialog is shown again by the loop in RunFileEditOptions, or showEvent would replace the input
// with the stored values.
void TFormFileEditOptions::Refuse(const std::string& text) {
  ShowMsg(TranslateStr(text), 1);
  OptionsKeepInput = true;
  done(mrIgnore);
}

// Serves three buttons: store only, store and reopen, and reopen only. In the last case the typed
// values still have to pass the check, but they go to the reopen alone and not to the settings.
void TFormFileEditOptions::ConfirmStruc(bool reopen, bool store) {
  WriteStructOptions = store;
  // Without a file to reopen the page closes before anything is checked or written.
  if (reopen && StrucRec.FileName.empty()) {
    ShowMsg(TranslateStr("Не задан исходный файл"), 1);
    return done(mrOk);
  }
  const std::string minText = FromQt(edMinSize->text()), maxText = FromQt(edMaxSize->text()),
                    offText = FromQt(edOffset->text());
  TStructOptions values;
  // An empty string means the texts passed; values then holds them in converted form for the
  // reopen.
  const std::string fault = CheckStructOptions(minText, maxText, offText, values);
  if (!fault.empty()) return Refuse(fault);
  if (WriteStructOptions && !WriteStructOptionTexts(minText, maxText, offText))
    return Refuse("Не удалось записать параметры в файл Korvix.ini");
  // Stored values take effect at the next load; a reopen takes the typed ones, stored or not.
  if (reopen) ReopenStructOptions = values;
  ReadFileEditOptions(StrucRec, 0);
  // The reopening itself is left to RunFileEditOptions, which does it after the dialog is gone.
  done(reopen ? mrRetry : mrOk);
}

void TFormFileEditOptions::bbRunProtClick() {
  const std::string fault = CheckProtocolLength(FromQt(seProt->cleanText()));
  if (!fault.empty()) {
    // Set before Refuse, so the dialog comes back with the default length in place of the refused
    // one, while the rest of the input is kept.
    seProt->setValue(DefaultProtocolLineMax);
    return Refuse(fault);
  }
  if (!WriteProtocolOptions(rbOptprot_0->isChecked(), seProt->value()))
    return Refuse("Не удалось записать параметры в файл Korvix.ini");
  ReadFileEditOptions(StrucRec, 0);
  done(mrOk);
}

void TFormFileEditOptions::bbRunViewClick() {
  std::array<std::string, 8> texts;
  for (int i = 0; i < 8; ++i) texts[i] = FromQt(edCol[i]->text());
  // All eight texts are checked before any is written, so one bad colour leaves the stored set
  // untouched.
  const std::string fault = CheckColourTexts(texts);
  if (!fault.empty()) return Refuse(fault);
  if (!WriteColourTexts(texts)) return Refuse("Не удалось записать параметры в файл Korvix.ini");
  ReadFileEditOptions(StrucRec, 0);
  // Comes after the options are read again, so the redraw already uses the new colours.
  if (FormShowFile2) FormShowFile2->DrawView();
  done(mrOk);
}

TFormFileEditOptions* GetFormFileEditOptions() {
  return GetOrCreateDialog(FormFileEditOptions);
}

void RunFileEditOptions(int page) {
  // Starting with mrIgnore gets the loop to its first showing; afterwards the same value means a
  // refused input, and the same dialog object is shown again.
  int result = mrIgnore;
  while (result == mrIgnore) {
    TFormFileEditOptions* f = GetFormFileEditOptions();
    // Repeated in each round, so after a refusal the dialog opens on the requested page, not on
    // the tab the user had moved to.
    f->pcOptions->setCurrentIndex(page);
    result = f->exec();
  }
  // A cancelled structure page keeps the dialog hidden for the next use.
  if (!(result == mrCancel && page == 0)) delete FormFileEditOptions;
  // Must run before the reset below, because the values typed for this reopen are still waiting in
  // ReopenStructOptions.
  if (result == mrRetry && FormShowFile2) FormShowFile2->ReopenActiveFile();
  // Drops the one-time values whatever the result was, so a later load does not pick them up.
  ReopenStructOptions.reset();
  ReadFileEditOptions(StrucRec, 0);
}
