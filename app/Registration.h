#pragma once
// The program's wiring: every registration point that a lower library owns and an upper one
// fills is filled here, once, before the first window opens. Tests that need the whole program's
// windows call it too.
void RegisterKorvixParts();
