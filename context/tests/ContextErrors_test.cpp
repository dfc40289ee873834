// Errors of the context language are values: a stage returns them, its caller reports them once.
#include "context/ContextErrors.h"

#include <gtest/gtest.h>

#include "context/Expression.h"
#include "context/Substitution.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

TEST(ContextErrors, AStageReturnsItsErrorsAndTheCallerReportsThemOnceInOrder) {
  CreateSysStores();
  std::string text = "abc + 1";
  // "abc" is not a number, so the expression fails in a numeric context, and the status text
  // quotes the part that failed, not the whole of "abc + 1".
  ContextStatus status = EvaluateExpression(text, true, true, true);
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(TestUi().Texts("message").empty());  // nothing shown by the stage itself
  ASSERT_EQ(status.Errors().size(), 1u);
  EXPECT_EQ(status.Errors()[0].Code, ContextErrorCode::Numeric);
  EXPECT_EQ(status.Errors()[0].Kind, 1);
  EXPECT_EQ(status.Text(), "Ошибка в числовом контексте:\r\nabc");

  // A stage called inside another hands its errors on; the outer one adds its own after them.
  ContextStatus outer;
  {
    // While this scope is alive, Raise and RaiseContextError gather errors in it instead of
    // showing them, so the SQRT error and then Substitution land there in that order. The result
    // is taken before the block ends, because the scope is gone afterwards while outer lives on.
    TContextScope scope;
    std::string t = "SQRT(-4)";
    EXPECT_FALSE(Raise(EvaluateExpression(t, true, true, true)));
    RaiseContextError({ContextErrorCode::Substitution});
    outer = scope.Result(false);
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
  ReportContextStatus(outer);
  EXPECT_EQ(TestUi().Texts("message"), (std::vector<std::string>{"Функция SQRT имеет отрицательный аргумент:\r\n-4",
                                                                 "Ошибка подстановки параметров"}));
}

TEST(ContextErrors, OutsideEveryStageAnErrorIsShownAtOnce) {
  RaiseContextError({ContextErrorCode::Range});
  // The whole list is compared, so a message left from an earlier test would make this fail.
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Ошибка в задании диапазона"});
  // A silent failure fails without a message; a status can carry a warning and still be Ok.
  const ContextStatus silent = ContextStatus::Failure();
  // Ok is the test of success: an empty error list proves nothing, as a silent failure has one
  // too.
  EXPECT_FALSE(silent.Ok());
  EXPECT_TRUE(silent.Errors().empty());
  ContextStatus warned;
  warned.Warn({ContextErrorCode::MissingOperand, "+", 0, "", 1});
  EXPECT_TRUE(warned.Ok());
  // The text holds the warning although Ok is true, so a caller that looks at Ok alone would miss
  // it.
  EXPECT_EQ(warned.Text(), "Нет операнда операции: +");
}

// The number after the fragment is the error number for InputOutput: 2 adds an explanation in
// brackets, 5 shows the number alone. The treatment of "&" depends on the code: ReplaceBracket
// doubles it, turning "a&b(" into "a&&b(", while ConditionEval leaves "a&&b" as it is.
TEST(ContextErrors, EveryRunTimeCodeHasItsText) {
  struct Case {
    ContextError error;
    const char* text;
  } cases[] = {
      {{ContextErrorCode::Expression, "(слишком глубокая вложенность выражения)", 0, "1+"},
       "Ошибка в контекстном выражении:\r\n1+\r\n(слишком глубокая вложенность выражения)"},
      {{ContextErrorCode::CondOperation, "", 0, "cond(x"}, "Ошибка в операции условия:\r\ncond(x"},
      {{ContextErrorCode::LoopOperation, "", 0, "loop(x"}, "Ошибка в операции цикла:\r\nloop(x"},
      {{ContextErrorCode::ConditionParse, "", 0, "a=="}, "Ошибка в контекстном условии или в его подстановке\r\na=="},
      {{ContextErrorCode::ConditionEval, "", 0, "a&&b"}, "Ошибка в контекстном условии\r\na&&b"},
      {{ContextErrorCode::ReplaceBracket, "", 0, "a&b("},
       "Ошибка в контексте замены:\r\na&&b(\r\nнепарная скобка или неверная блоковая функция"},
      {{ContextErrorCode::SideListLine},
       "Нет строки подстановки левого/правого списка.\r\nПереопределите левый/правый список!)"},
      {{ContextErrorCode::EscStop}, "Процесс прерван по Esc"},
      {{ContextErrorCode::InputOutput, "", 2}, "Ошибка ввода/вывода N2 :\r\n(файл не найден)"},
      {{ContextErrorCode::InputOutput, "", 5}, "Ошибка ввода/вывода N5"},
      {{ContextErrorCode::Message, "Функция BlockOper:\r\nнет"}, "Функция BlockOper:\r\nнет"},
      {{ContextErrorCode::Silent}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ContextErrorText(c.error), c.text) << c.text;
}

}  // namespace
