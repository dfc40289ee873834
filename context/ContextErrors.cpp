/*
 * Turns error records into translated message texts and decides whether an error is shown at once
 * or collected. While a scope object lives, raised errors go into the innermost scope's status;
 * with no scope they go straight to a message. A stage opens a scope, works, and takes the
 * collected errors with Result; its caller hands that status to Raise, which passes them to the
 * scope then current or shows them. The scope pointer is shared by all callers, so scopes must
 * close in reverse order of opening.
 */
#include "context/ContextErrors.h"

#include "foundation/Messages.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

// The innermost scope of the stage now running (the engine runs on one thread).
TContextScope* gScope = nullptr;

// The input/output report of the run's output writers (no file name).
std::string IoErrorText(int code) {
  // Codes 2 and 3 get an explanation on a second line; another code, say 5, just ends the text as
  // "N5".
  std::string t = TranslateStr("Ошибка ввода/вывода N");
  if (code == 2) return t + "2 :\r\n" + TranslateStr("(файл не найден)");
  if (code == 3) return t + "3 :\r\n" + TranslateStr("(ошибочное имя файла)");
  return t + std::to_string(code);
}

}  // namespace

std::string ContextErrorText(const ContextError& e) {
  const std::string br = "\r\n";
  const std::string search = TranslateStr("Ошибка в контексте поиска:");
  const std::string replace = TranslateStr("Ошибка в контексте замены:");
  switch (e.Code) {
    case ContextErrorCode::None:
    // The empty text is what keeps ReportContextError from showing a message for these codes.
    case ContextErrorCode::Silent:
      return {};
    case ContextErrorCode::SearchMisuse:
      return search + br + DoubleAmpersands(e.Source) + br + TranslateStr("некорректное использование  ") + "'" +
             e.Fragment + "'";
    case ContextErrorCode::SearchTooManyGroups:
      return search + br + DoubleAmpersands(e.Source) + br + TranslateStr("число групп в контексте больше 9");
    case ContextErrorCode::SearchBadHex:
      return search + br + DoubleAmpersands(e.Source);
    // The fragment is cut from the user's own context, so it is treated like Source: "[z-a]"
    // arrives here with the fragment "z-a".
    case ContextErrorCode::SearchEmptyRange:
      return search + br + DoubleAmpersands(e.Source) + br + TranslateStr("диапазон не содержит ни одного символа  ") +
             "'" + DoubleAmpersands(e.Fragment) + "'";
    // Position counts characters from 1: in "ab#0" the bad digit has index 3 and is reported as
    // position 4.
    case ContextErrorCode::ReplaceBadGroup:
      return replace + br + DoubleAmpersands(e.Source) + br + TranslateStr("недопустимый номер группы") +
             TranslateStr(", поз. ") + std::to_string(e.Position);
    case ContextErrorCode::ReplaceMisuse:
      return replace + br + DoubleAmpersands(e.Source) + br + TranslateStr("некорректное использование  ") + "'" +
             e.Fragment + "'" + TranslateStr(", поз. ") + std::to_string(e.Position);
    case ContextErrorCode::ReplaceBadHex:
      return replace + br + DoubleAmpersands(e.Source);
    // For the table codes Position is a line number, not a character position.
    case ContextErrorCode::TableSearch:
      return search + br + TranslateStr("строка ") + std::to_string(e.Position) + "," + br + DoubleAmpersands(e.Source);
    case ContextErrorCode::TableReplace:
      return replace + br + TranslateStr("строка ") + std::to_string(e.Position) + "," + br +
             DoubleAmpersands(e.Source);
    case ContextErrorCode::TableContext:
      return TranslateStr("Ошибка в таблице контекстов:") + br + TranslateStr("строка ") + std::to_string(e.Position);
    case ContextErrorCode::Expression:
      return TranslateStr("Ошибка в контекстном выражении:") + br + e.Source +
             (e.Fragment.empty() ? std::string() : br + TranslateStr(e.Fragment));
    case ContextErrorCode::MissingOperand:
      return TranslateStr("Нет операнда операции: ") + e.Fragment;
    case ContextErrorCode::Numeric:
      return TranslateStr("Ошибка в числовом контексте:") + br + e.Fragment;
    case ContextErrorCode::SqrtNegative:
      return TranslateStr("Функция SQRT имеет отрицательный аргумент:") + br + e.Fragment;
    case ContextErrorCode::CondOperation:
      return TranslateStr("Ошибка в операции условия:") + br + e.Source;
    case ContextErrorCode::LoopOperation:
      return TranslateStr("Ошибка в операции цикла:") + br + e.Source;
    case ContextErrorCode::ConditionParse:
      return TranslateStr("Ошибка в контекстном условии или в его подстановке") + br + e.Source;
    case ContextErrorCode::ConditionEval:
      return TranslateStr("Ошибка в контекстном условии") + br + e.Source;
    case ContextErrorCode::Substitution:
      return TranslateStr("Ошибка подстановки параметров");
    case ContextErrorCode::Range:
      return TranslateStr("Ошибка в задании диапазона");
    case ContextErrorCode::SideListLine:
      return TranslateStr("Нет строки подстановки левого/правого списка.") + br +
             TranslateStr("Переопределите левый/правый список!)");
    case ContextErrorCode::ReplaceBracket:
      return replace + br + DoubleAmpersands(e.Source) + br +
             TranslateStr("непарная скобка или неверная блоковая функция");
    case ContextErrorCode::EscStop:
      return TranslateStr("Процесс прерван по Esc");
    case ContextErrorCode::LineNotAdvancing:
      return TranslateStr("Поиск не продвигается по строке ") + std::to_string(e.Position) + br +
             TranslateStr("контекст таблицы: ") + DoubleAmpersands(e.Source);
    // Position carries the input/output error code here.
    case ContextErrorCode::InputOutput:
      return IoErrorText(e.Position);
    // Shown as it stands, so the fragment must already be translated, unlike that of Expression.
    case ContextErrorCode::Message:
      return e.Fragment;
  }
  return {};
}

void ReportContextError(const ContextError& e, int kind) {
  const std::string text = ContextErrorText(e);
  if (!text.empty()) ShowMsg(text, kind);
}

// Gives the first stored error only. A silent failure also yields an empty text, so test Ok() to
// learn of success.
std::string ContextStatus::Text() const { return errors_.empty() ? std::string() : ContextErrorText(errors_[0]); }

// Any call marks the status as failed, even with a code that has no text; such a code is just not
// stored.
void ContextStatus::Add(const ContextError& error) {
  ok_ = false;
  if (error.Code != ContextErrorCode::Silent && error.Code != ContextErrorCode::None) errors_.push_back(error);
}

// A failure sticks: a later success does not clear it. Earlier errors stay in front, so Text()
// keeps naming the first.
void ContextStatus::Append(const ContextStatus& later) {
  if (!later.ok_) ok_ = false;
  errors_.insert(errors_.end(), later.errors_.begin(), later.errors_.end());
}

void ReportContextStatus(const ContextStatus& status) {
  for (const ContextError& e : status.Errors()) ReportContextError(e, e.Kind);
}

TContextScope::TContextScope() : outer_(gScope) { gScope = this; }

// Nothing is passed outward here, so errors not taken with Result before this point are lost.
TContextScope::~TContextScope() { gScope = outer_; }

ContextStatus TContextScope::Result(bool ok) {
  ContextStatus s = std::move(status_);
  // A moved-from status has no dependable content; the fresh one lets the scope go on collecting
  // without repeating errors already handed out.
  status_ = ContextStatus();
  // Silent marks the failure without adding a message to those collected.
  if (!ok) s.Add(ContextError{ContextErrorCode::Silent});
  return s;
}

void RaiseContextError(const ContextError& error) {
  if (gScope) {
    gScope->status_.Warn(error);
    return;
  }
  ReportContextError(error, error.Kind);
}

bool EscStopToldByRun = false;
const TKeptStartState kKeptForTests(EscStopToldByRun);

// The flag suppresses only the message; nothing here tells the caller to stop.
void RaiseEscStop() {
  if (!EscStopToldByRun) RaiseContextError({ContextErrorCode::EscStop});
}

// A silent failure has no stored error to pass on, so only the returned value reveals it.
bool Raise(const ContextStatus& status) {
  if (gScope) {
    // The errors go on to the caller; whether the caller fails is its own decision.
    for (const ContextError& e : status.Errors()) gScope->status_.Warn(e);
  } else {
    ReportContextStatus(status);
  }
  return status.Ok();
}
