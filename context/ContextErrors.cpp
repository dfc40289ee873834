#include "context/ContextErrors.h"

#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"


std::string ContextErrorText(const ContextError& e) {
  const std::string br = "\r\n";
  const std::string search = TranslateStr("Ошибка в контексте поиска:");
  const std::string replace = TranslateStr("Ошибка в контексте замены:");
  switch (e.Code) {
    case ContextErrorCode::None:
    case ContextErrorCode::Silent:
      return {};
    case ContextErrorCode::SearchMisuse:
      return search + br + DoubleAmpersands(e.Source) + br + TranslateStr("некорректное использование  ") + "'" + e.Fragment + "'";
    case ContextErrorCode::SearchTooManyGroups:
      return search + br + DoubleAmpersands(e.Source) + br + TranslateStr("число групп в контексте больше 9");
    case ContextErrorCode::SearchBadHex:
      return search + br + DoubleAmpersands(e.Source);
    case ContextErrorCode::ReplaceBadGroup:
      return replace + br + DoubleAmpersands(e.Source) + br + TranslateStr("недопустимый номер группы") + TranslateStr(", поз. ") +
             std::to_string(e.Position);
    case ContextErrorCode::ReplaceMisuse:
      return replace + br + DoubleAmpersands(e.Source) + br + TranslateStr("некорректное использование  ") + "'" + e.Fragment + "'" +
             TranslateStr(", поз. ") + std::to_string(e.Position);
    case ContextErrorCode::ReplaceBadHex:
      return replace + br + DoubleAmpersands(e.Source);
    case ContextErrorCode::TableSearch:
      return search + br + TranslateStr("строка ") + std::to_string(e.Position) + "," + br + DoubleAmpersands(e.Source);
    case ContextErrorCode::TableReplace:
      return replace + br + TranslateStr("строка ") + std::to_string(e.Position) + "," + br + DoubleAmpersands(e.Source);
    case ContextErrorCode::TableContext:
      return TranslateStr("Ошибка в таблице контекстов:") + br + TranslateStr("строка ") + std::to_string(e.Position);
  }
  return {};
}

void ReportContextError(const ContextError& e, int kind) {
  const std::string text = ContextErrorText(e);
  if (!text.empty()) ShowMsg(text, kind);
}
