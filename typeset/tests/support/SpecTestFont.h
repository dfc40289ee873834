#pragma once
// The document font of the typesetter's tests: setup installs it (fonts-dejavu-core), so the
// measured figures hold on every machine.
#include <string>

extern const std::string SpecTestFace;

// Fails the test when the face is missing; else makes it the document font at 12 points with no
// size correction and no colour of its own.
void UseSpecTestFont();

// The state of a fresh typesetting run in the test font: the run's lists emptied, no paragraph
// indent, no hyphenation, Esc asked at every line.
void StartSpecTestRun();
