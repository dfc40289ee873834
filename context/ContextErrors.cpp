#include "context/ContextErrors.h"

#include "context/ContextText.h"
#include "foundation/Messages.h"

using ctxtext::DoubleAmp;
using ctxtext::Tr;

std::string ContextErrorText(const ContextError& e) {
  const std::string br = "\r\n";
  const std::string search = Tr("Ошибка в контексте поиска:");
  const std::string replace = Tr("Ошибка в контексте замены:");
  switch (e.Code) {
    case ContextErrorCode::None:
    case ContextErrorCode::Silent:
      return {};
    case ContextErrorCode::SearchMisuse:
      return search + br + DoubleAmp(e.Source) + br + Tr("некорректное использование  ") + "'" + e.Fragment + "'";
    case ContextErrorCode::SearchTooManyGroups:
      return search + br + DoubleAmp(e.Source) + br + Tr("число групп в контексте больше 9");
    case ContextErrorCode::SearchBadHex:
      return search + br + DoubleAmp(e.Source);
    case ContextErrorCode::ReplaceBadGroup:
      return replace + br + DoubleAmp(e.Source) + br + Tr("недопустимый номер группы") + Tr(", поз. ") +
             std::to_string(e.Position);
    case ContextErrorCode::ReplaceMisuse:
      return replace + br + DoubleAmp(e.Source) + br + Tr("некорректное использование  ") + "'" + e.Fragment + "'" +
             Tr(", поз. ") + std::to_string(e.Position);
    case ContextErrorCode::ReplaceBadHex:
      return replace + br + DoubleAmp(e.Source);
    case ContextErrorCode::TableSearch:
      return search + br + Tr("строка ") + std::to_string(e.Position) + "," + br + DoubleAmp(e.Source);
    case ContextErrorCode::TableReplace:
      return replace + br + Tr("строка ") + std::to_string(e.Position) + "," + br + DoubleAmp(e.Source);
    case ContextErrorCode::TableContext:
      return Tr("Ошибка в таблице контекстов:") + br + Tr("строка ") + std::to_string(e.Position);
  }
  return {};
}

void ReportContextError(const ContextError& e, int kind) {
  const std::string text = ContextErrorText(e);
  if (!text.empty()) ShowMsg(text, kind);
}
