#pragma once
// The special forms a whole expression value may be: the conditional operators "cond(...)" and
// "condl(...)" and the six loop forms "loop(...)/g" ... "loop(...)/r". Each works on the text
// in place (the text becomes the form's value) and returns its status with the errors it met.
#include <string>

#include "context/ContextErrors.h"

ContextStatus EvalCondOperator(std::string& text);
ContextStatus EvalLoopForm(std::string& text);

// The most repetitions one loop form makes; more fail with the loop message.
constexpr int kMaxLoopRepetitions = 100000;
