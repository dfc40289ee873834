/*
 * Runs the start menu, finds and opens the links in its description, and decides which window
 * comes back when another closes. A configuration button hides the menu and opens its window;
 * ReturnFromWindow later shows the window that was stood in for, or else the menu. The
 * constructor, the language buttons and each activation go through SetLanguage, which stores the
 * choice and refreshes the texts. A link exists only as blue underlined formatting:
 * MarkLinkBeforeCaret sets it and LinkTextAt reads it back, so both must agree on the format.
 */
#include "foundation/FormMenu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <map>

#include "foundation/DesktopOpen.h"
#include "foundation/HelpViewer.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtLanguage.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormMenu* FormMenu = nullptr;

std::function<void(const QUrl&)> OpenLinkUrl = [](const QUrl& url) { OpenInDesktop(url); };
// Must stand after OpenLinkUrl: objects of one source file are initialised in the order of their
// definition, and this one takes OpenLinkUrl in its constructor.
const TKeptStartState kKeptForTests(OpenLinkUrl);

namespace {

const char kGbMenu[] = " Загрузка разделов комплекса Korvix ";
const char kLbMenu[] = "        Параметр командной  строки:";
const char kRun1[] = "Полная версия";
const char kRun2[] = "Редактор файлов";
const char kRun4[] = "Каталоги и файлы";
const char kRun5[] = "Списки и файловые операции";
const char kRun6[] = "Перевод систем счисления";
// The blank after \xA9 also ends the escape; a hex digit directly behind it would be read as part
// of the number.
const char kLogot[] = "Korvix \xA9 2026";
const char kLogot1[] = "Инструментальный комплекс редактирования файлов";

// QTextDocument gives the end of a paragraph as a Unicode separator and not as "\n", so both kinds
// are tested.
bool IsLineEnd(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
         c == QChar::LineSeparator;
}
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || IsLineEnd(c); }
// Characters passed over at the start of a word.
bool IsLeadDelimiter(QChar c) {
  return IsBlank(c) || QStringLiteral("(),.:").contains(c);
}
// Characters passed over backwards from the caret to the end of a link.
bool IsTrailDelimiter(QChar c) {
  // The semicolon is in this set only: it is cut from the end of a word but kept at the start of
  // one.
  return IsBlank(c) || QStringLiteral("(),.:;").contains(c);
}

// Must match the format MarkLinkBeforeCaret sets. A colour or underline changed in one place alone
// leaves marked links that no click or mouse move recognises.
bool IsLinkFormat(const QTextCharFormat& f) {
  return f.fontUnderline() && f.foreground().color() == QColor(Qt::blue);
}

// Format of the character at a document position.
QTextCharFormat FormatAt(QTextDocument* doc, int position) {
  // A cursor reports the format of the character before it, so it is moved one past the character
  // asked for.
  QTextCursor c(doc);
  c.setPosition(position);
  c.setPosition(position + 1, QTextCursor::KeepAnchor);
  return c.charFormat();
}

bool IsLinkAt(QTextDocument* doc, int position) {
  // characterCount() includes the closing paragraph separator: a text of 10 characters has a count
  // of 11, and the positions 0 to 9 pass.
  if (position < 0 || position >= doc->characterCount() - 1) return false;
  // A line end is never part of a link (its cursor format would be the next line's).
  if (IsLineEnd(doc->characterAt(position))) return false;
  return IsLinkFormat(FormatAt(doc, position));
}

QString ResourceText(const char* path) {
  QFile f(QString::fromLatin1(path));
  // A resource that cannot be opened gives an empty description, and the menu still comes up.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

bool MarkLinkBeforeCaret(QTextEdit* edit, int caret) {
  QTextDocument* doc = edit->document();
  // The word that ends at the caret: its start lies left of the character before the typed one.
  int start = caret - 2;
  // A caret at 0 or 1 has no room for a word and the blank after it. For "see http:x " with the
  // caret at 11, start goes from 9 back to 4 and end from 11 to 10, so the characters 4 to 9 are
  // the word.
  if (start < 0) return false;
  while (start > 0 && !IsBlank(doc->characterAt(start - 1))) --start;
  while (start < caret && IsLeadDelimiter(doc->characterAt(start))) ++start;
  int end = caret;
  while (end > start && IsTrailDelimiter(doc->characterAt(end - 1))) --end;
  // Nothing is left when the text before the caret is only blanks and punctuation.
  if (end <= start) return false;
  QString word;
  for (int i = start; i < end; ++i) word += doc->characterAt(i);
  const QString lower = word.toLower();
  const int at = word.indexOf(QLatin1Char('@'));
  // The "@" needs a character on both sides: "a@b" has at 1 and size 3 and passes, "@b" fails with
  // at 0, and "a@" fails because 1 is not below 1.
  const bool link = lower.startsWith(QLatin1String("http:")) || lower.startsWith(QLatin1String("https:")) ||
                    (at > 0 && at < word.size() - 1);
  if (!link) return false;
  // Kept and put back last, because moving the caret takes over the format of the text around it,
  // and what is typed next could go on blue and underlined.
  const QTextCharFormat previous = edit->currentCharFormat();
  QTextCursor c(doc);
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setForeground(QColor(Qt::blue));
  f.setFontUnderline(true);
  // Merging changes the colour and underline only; the other properties of the word, such as its
  // font size, stay.
  c.mergeCharFormat(f);
  QTextCursor back = edit->textCursor();
  back.setPosition(caret);
  edit->setTextCursor(back);
  edit->setCurrentCharFormat(previous);
  return true;
}

QString LinkTextAt(QTextEdit* edit, int position) {
  QTextDocument* doc = edit->document();
  if (!IsLinkAt(doc, position)) return {};
  // The run grows one character at a time each way. IsLinkAt refuses line ends and positions
  // outside the document, which stops both loops. Two links with no unmarked character between
  // them are read as one.
  int from = position, to = position + 1;
  while (from > 0 && IsLinkAt(doc, from - 1)) --from;
  while (IsLinkAt(doc, to)) ++to;
  QString text;
  for (int i = from; i < to; ++i) text += doc->characterAt(i);
  return text;
}

QString LinkTarget(const QString& linkText) {
  QString t = linkText.trimmed();
  if (t.contains(QLatin1Char('@')) && !t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
    t = QStringLiteral("mailto:") + t;
  // Checked after the prefix is added, so a bare mail address passes. Any other scheme, file: for
  // one, gives an empty string, which reMenuMouseDown does not open.
  const QString scheme = QUrl(t).scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
    return {};
  return t;
}

TFormMenu* GetFormMenu() {
  if (!FormMenu) FormMenu = new TFormMenu;
  return FormMenu;
}

void ReturnToStartMenu() {
  if (!FormMenu) return;
  // Read anew at each call, so the option counts as it stands in the file when the window closes.
  TIniFile ini(ProgramFile("Korvix.ini"));
  if (ini.ReadBool("Options", "InstalConfig", false))
    FormMenu->close();
  else
    FormMenu->show();
}

namespace {

// Each stand-in and the window it stands in for; an entry goes when its stand-in is destroyed.
std::map<const QWidget*, QPointer<QWidget>>& StandIns() {
  static std::map<const QWidget*, QPointer<QWidget>> standIns;
  return standIns;
}

}  // namespace

void StandInFor(QWidget* hidden, QWidget* standIn) {
  if (!hidden || !standIn || hidden == standIn) return;
  auto [it, added] = StandIns().insert_or_assign(standIn, QPointer<QWidget>(hidden));
  // Connected only for a new entry. Erasing a key that is already gone does nothing, so
  // ReturnFromWindow may remove the entry first.
  if (added) QObject::connect(standIn, &QObject::destroyed, [standIn] { StandIns().erase(standIn); });
  hidden->hide();
}

QWidget* StoodInFor(const QWidget* standIn) {
  const auto it = StandIns().find(standIn);
  return it == StandIns().end() ? nullptr : it->second.data();
}

void ReturnFromWindow(QWidget* closing) {
  auto it = StandIns().find(closing);
  // The window is copied out and its entry erased before anything is shown, so a second call for
  // the same closing window finds no entry and goes to the start menu.
  QPointer<QWidget> back = it == StandIns().end() ? nullptr : it->second;
  if (it != StandIns().end()) StandIns().erase(it);
  if (back) {
    back->show();
    back->raise();
    back->activateWindow();
    return;
  }
  ReturnToStartMenu();
}

TFormMenu::TFormMenu(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFormMenu"));
  // Closing deletes the menu. That is why the destructor resets FormMenu, and why GetFormMenu can
  // then make a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(ToQt("========= Korvix / v 1.23 / ========="));
  setWindowIcon(KorvixIcon());
  setFixedSize(422, 490);

  imLogot = new QLabel(this);
  imLogot->setObjectName(QStringLiteral("imLogot"));
  imLogot->setGeometry(8, 6, 96, 96);

  lbLogot = new QLabel(ToQt(kLogot), this);
  lbLogot->setObjectName(QStringLiteral("lbLogot"));
  QFont bold = lbLogot->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  lbLogot->setFont(bold);
  lbLogot->setStyleSheet(QStringLiteral("color: #1846a0;"));
  lbLogot->setGeometry(116, 40, 190, 24);
  lbLogot1 = new QLabel(this);
  lbLogot1->setObjectName(QStringLiteral("lbLogot1"));
  lbLogot1->setWordWrap(true);
  lbLogot1->setGeometry(116, 66, 298, 36);

  sbRus = new QToolButton(this);
  sbRus->setObjectName(QStringLiteral("sbRus"));
  sbRus->setText(QStringLiteral("Rus"));
  sbRus->setCheckable(true);
  sbRus->setGeometry(318, 8, 46, 24);
  sbEng = new QToolButton(this);
  sbEng->setObjectName(QStringLiteral("sbEng"));
  sbEng->setText(QStringLiteral("Eng"));
  sbEng->setCheckable(true);
  sbEng->setGeometry(368, 8, 46, 24);
  auto* lang = new QButtonGroup(this);
  // With an exclusive group ShowMenuDescription checks one button and the other is released by
  // itself.
  lang->setExclusive(true);
  lang->addButton(sbRus);
  lang->addButton(sbEng);
  connect(sbRus, &QToolButton::clicked, this, &TFormMenu::sbRusClick);
  connect(sbEng, &QToolButton::clicked, this, &TFormMenu::sbEngClick);

  gbMenu = new QGroupBox(this);
  gbMenu->setObjectName(QStringLiteral("gbMenu"));
  gbMenu->setGeometry(8, 106, 406, 190);
  lbMenu = new QLabel(gbMenu);
  lbMenu->setObjectName(QStringLiteral("lbMenu"));
  lbMenu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbMenu->setGeometry(8, 20, 390, 18);
  // Holds the addresses of the member pointers, so one loop can make each button and label and
  // store them in their named fields. The word is only the label's text: the click slot passes its
  // own copy to RunConfiguration, and the two must be kept the same.
  struct Row {
    QPushButton** button;
    QLabel** label;
    const char* name;
    const char* word;
    void (TFormMenu::*click)();
  };
  const Row rows[] = {
      {&bbRun1, &lbMenu1, "1", "ALL", &TFormMenu::bbRun1Click},
      {&bbRun2, &lbMenu2, "2", "ED", &TFormMenu::bbRun2Click},
      {&bbRun4, &lbMenu4, "4", "DFED", &TFormMenu::bbRun4Click},
      {&bbRun5, &lbMenu5, "5", "LED", &TFormMenu::bbRun5Click},
      {&bbRun6, &lbMenu6, "6", "NS", &TFormMenu::bbRun6Click},
  };
  // The rows start at 42, 71, 100, 129 and 158. The last button ends at 185, within the group
  // box's height of 190, so another row would need a taller box.
  int y = 42;
  for (const Row& r : rows) {
    *r.button = new QPushButton(gbMenu);
    (*r.button)->setObjectName(QStringLiteral("bbRun") + QLatin1String(r.name));
    (*r.button)->setGeometry(12, y, 270, 27);
    connect(*r.button, &QPushButton::clicked, this, r.click);
    *r.label = new QLabel(QString::fromLatin1(r.word), gbMenu);
    (*r.label)->setObjectName(QStringLiteral("lbMenu") + QLatin1String(r.name));
    (*r.label)->setGeometry(300, y, 90, 27);
    QFont lf = (*r.label)->font();
    lf.setBold(true);
    (*r.label)->setFont(lf);
    y += 29;
  }

  reMenu = new QTextEdit(this);
  reMenu->setObjectName(QStringLiteral("reMenu"));
  reMenu->setGeometry(8, 302, 406, 180);
  reMenu->setReadOnly(true);
  reMenu->setLineWrapMode(QTextEdit::NoWrap);
  reMenu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reMenu->setAcceptRichText(false);
  // Key presses go to the text box itself and mouse events to its viewport, so the filter is
  // needed on both.
  reMenu->installEventFilter(this);
  reMenu->viewport()->installEventFilter(this);
  // Without tracking, moves are reported only while a button is held, and the hand cursor would
  // not appear over a link.
  reMenu->viewport()->setMouseTracking(true);

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [] { ShowHelp(); });

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Comes last because it sets texts on controls that must all exist by now.
  SetLanguage(InterfaceLang == "EN");
}

TFormMenu::~TFormMenu() {
  // The test keeps a menu that FormMenu does not point to from clearing the pointer to another
  // one.
  if (FormMenu == this) FormMenu = nullptr;
}

void TFormMenu::ShowMenuDescription() {
  const bool english = InterfaceLang == "EN";
  (english ? sbEng : sbRus)->setChecked(true);
  // New plain text can take over the format at the caret, so it is cleared first; otherwise a
  // link's look could spread over the whole description.
  reMenu->setCurrentCharFormat(QTextCharFormat());
  reMenu->setPlainText(ResourceText(english ? ":/menu/description_en.txt" : ":/menu/description_ru.txt"));
  MarkLastLines(2);
}

void TFormMenu::MarkLastLines(int count) {
  // As if a blank had been typed at the end of each of the last lines.
  reMenu->setReadOnly(false);
  QTextDocument* doc = reMenu->document();
  // Empty lines at the end of the text are stepped over and do not count as last lines.
  QTextBlock block = doc->lastBlock();
  while (block.isValid() && block.text().trimmed().isEmpty()) block = block.previous();
  std::vector<QTextBlock> blocks;
  for (int i = 0; i < count && block.isValid(); ++i, block = block.previous()) blocks.push_back(block);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    // The position is taken from the block on each pass, so a blank inserted in an upper line does
    // not upset the lines below it.
    QTextCursor c(*it);
    c.movePosition(QTextCursor::EndOfBlock);
    // Added only when missing, since this runs at each show and the lines would otherwise keep
    // growing. The blank gets a plain format and so stays outside the link.
    if (!it->text().endsWith(QLatin1Char(' '))) c.insertText(QStringLiteral(" "), QTextCharFormat());
    MarkLinkBeforeCaret(reMenu, c.position());
  }
  // Marking left the caret in the last lines; moving it to the start brings the top of the
  // description back into view.
  QTextCursor top(doc);
  reMenu->setTextCursor(top);
  reMenu->setReadOnly(true);
}

void TFormMenu::SetLanguage(bool english) {
  // Set first, because ShowMenuDescription reads it to choose the button and the text.
  InterfaceLang = english ? "EN" : "RU";
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteInteger("Options", "LangIntrfInd", english ? 1 : 0);
    ini.WriteString("Options", "LangIntrf", InterfaceLang);
  }
  ApplyQtLanguage();
  ShowMenuDescription();
  // The constants are the Russian texts themselves, so only English goes through TranslateStr.
  auto text = [english](const char* ru) { return ToQt(english ? TranslateStr(ru) : std::string(ru)); };
  gbMenu->setTitle(text(kGbMenu));
  lbMenu->setText(text(kLbMenu));
  bbRun1->setText(text(kRun1));
  bbRun2->setText(text(kRun2));
  bbRun4->setText(text(kRun4));
  bbRun5->setText(text(kRun5));
  bbRun6->setText(text(kRun6));
  lbLogot1->setText(text(kLogot1));
  ApplicationHelpFile = ProgramDir() + (english ? "Korvix_in.chm" : "Korvix.chm");
}

void TFormMenu::sbRusClick() { SetLanguage(false); }
void TFormMenu::sbEngClick() {
  // Without the glossary the English interface has no texts: said once, the first time.
  if (InterfaceGlossary.Empty() && !GlossaryMissingReported) {
    // Set before the message is shown and kept outside the menu, so a menu created later does not
    // repeat it.
    GlossaryMissingReported = true;
    ShowMsg("Нет глоссария интерфейса " + ProgramFile("Korvix.gls") +
                ": тексты останутся русскими\r\n(The interface glossary is missing: the texts stay Russian)",
            1);
  }
  // English is applied even without the glossary: the description comes from its own resource and
  // the help file name changes too.
  SetLanguage(true);
}

void TFormMenu::RunConfiguration(const char* word) {
  ConfigMode = word;
  // Hidden and not closed: a close would delete the menu, and ReturnToStartMenu would have nothing
  // to show.
  hide();
  // A window that cannot be opened leaves the menu in front: the program never stands without one.
  if (!OpenConfiguration(word)) show();
}

void TFormMenu::bbRun1Click() { RunConfiguration("ALL"); }
void TFormMenu::bbRun2Click() { RunConfiguration("ED"); }
void TFormMenu::bbRun4Click() { RunConfiguration("DFED"); }
void TFormMenu::bbRun5Click() { RunConfiguration("LED"); }
void TFormMenu::bbRun6Click() { RunConfiguration("NS"); }

void TFormMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The flag means the load was tried, not that it succeeded. A failure sets it before the
  // message, so a further show event while the message is up does not report again.
  if (!logoLoaded_) {
    QPixmap logo;
    if (logo.load(QStringLiteral(":/pictures/logo.png"))) {
      imLogot->setPixmap(logo);
      logoLoaded_ = true;
    } else {
      imLogot->clear();
      logoLoaded_ = true;  // reported once
      Ui().Message(MsgKind::Info,
                   TranslateStr("Ошибка загрузки файла ресурсов") + " Korvix.res :" + "\r\n" + ":/pictures/logo.png",
                   "Korvix");
    }
  }
  MarkLastLines(2);
}

// The isActiveWindow() test leaves out the change sent when the menu loses activation. Each
// activation also writes the ini file and puts the description in anew, which drops a selection
// made in it.
void TFormMenu::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Every activation applies the current language again, as its button would.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) SetLanguage(InterfaceLang == "EN");
}

bool TFormMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == reMenu && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      // The typed character goes in first; the word before it is marked afterwards.
      QMetaObject::invokeMethod(this, [this, key] { reMenuKeyPress(key); }, Qt::QueuedConnection);
    }
  } else if (watched == reMenu->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      reMenuMouseMove(static_cast<QMouseEvent*>(event)->pos());
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
      // The position found may lie on either side of the character clicked, so both neighbours are
      // tried, as in CharAt. Returning true keeps a click on a link from moving the caret; other
      // clicks go on to the text box.
      if (!LinkTextAt(reMenu, reMenu->cursorForPosition(pos).position()).isEmpty() ||
          !LinkTextAt(reMenu, reMenu->cursorForPosition(pos).position() - 1).isEmpty()) {
        reMenuMouseDown(pos);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Called from the event queue once the key has been handled, so the caret already stands behind
// the typed character, as MarkLinkBeforeCaret expects.
void TFormMenu::reMenuKeyPress(int) {
  if (reMenu->isReadOnly()) return;
  MarkLinkBeforeCaret(reMenu, reMenu->textCursor().position());
}

namespace {
// The character under a point: the one right of the cursor position, else the one left of it.
int CharAt(QTextEdit* edit, const QPoint& pos, QString& link) {
  // This is a gap between characters, not a character. A click on the right half of a link's last
  // character, at 5, gives 6, where no link is found; 5 is tried next and p becomes 5.
  int p = edit->cursorForPosition(pos).position();
  link = LinkTextAt(edit, p);
  if (link.isEmpty() && p > 0) {
    link = LinkTextAt(edit, p - 1);
    if (!link.isEmpty()) --p;
  }
  return p;
}
}  // namespace

void TFormMenu::reMenuMouseMove(const QPoint& pos) {
  QString link;
  CharAt(reMenu, pos, link);
  reMenu->viewport()->setCursor(link.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TFormMenu::reMenuMouseDown(const QPoint& pos) {
  QString link;
  CharAt(reMenu, pos, link);
  const QString target = LinkTarget(link);
  // Stops here both when no link lies under the point and when LinkTarget refuses the address,
  // before the busy cursor is switched on.
  if (target.isEmpty()) return;
  const QTextCursor keep = reMenu->textCursor();
  Ui().BusyCursor(true);
  OpenLinkUrl(QUrl(target));
  Ui().BusyCursor(false);
  reMenu->setTextCursor(keep);
}
