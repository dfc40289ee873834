#pragma once
// The run-step dialog answered by its buttons with the mouse, one character a press: "1"
// "Единичная замена", "2" "До конца текущего файла", "4" "Для всех файлов", "-" "Пропустить",
// "x" "Закончить", "p" "Приостановить". Presses that do not end the run make a wrong test: it is
// ended with "Закончить", so the test goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>

#include "foundation/testing/ModalDriver.h"
#include "pageblock/FormEditControl2.h"

inline ModalDriver::Action StepPresses(std::string presses) {
  return [presses](QWidget* d) {
    auto* s = qobject_cast<TFormEditControl2*>(d);
    ASSERT_NE(s, nullptr);
    for (char c : presses) {
      QAbstractButton* b = c == '1'   ? static_cast<QAbstractButton*>(s->sbRun1)
                           : c == '2' ? static_cast<QAbstractButton*>(s->sbRun2)
                           : c == '4' ? static_cast<QAbstractButton*>(s->sbRun4)
                           : c == '-' ? static_cast<QAbstractButton*>(s->sbIgn1)
                           : c == 'p' ? static_cast<QAbstractButton*>(s->bbAbort)
                                      : static_cast<QAbstractButton*>(s->bbCancel);
      QTest::mouseClick(b, Qt::LeftButton);
    }
    if (!s->isVisible()) return;
    ADD_FAILURE() << "the presses did not end the run";
    QTest::mouseClick(s->bbCancel, Qt::LeftButton);
  };
}
