#pragma once
// The special forms a whole expression value may be: the conditional operators "cond(...)" and
// "condl(...)" and the six loop forms "loop(...)/g" ... "loop(...)/r". Each works on the text
// in place (the text becomes the form's value) and returns true on failure, after its message.
#include <string>

bool EvalCondOperator(std::string& text);
bool EvalLoopForm(std::string& text);

// The most repetitions one loop form makes; more fail with the loop message.
constexpr int kMaxLoopRepetitions = 100000;
