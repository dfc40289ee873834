#pragma once
// The windows' part of the list tab's builds and the registration of the file lists' windows at
// start-up: the page block's build buttons (ListTabButton) and its list-window button
// (ShowListWindow), and the criterion dialogs (AskDateCriterion, AskSizeCriterion) are pointed at
// the windows here.
#include "pageblock/ListTab.h"

// One of the six build buttons of the list tab (1 .. 6). The protocol build and the abstract
// list first show their dialog; a dialog left without "Создать список" builds nothing.
void RunListTabButton(int button, const TListTabSettings& tab);

// Fills the registration points of the file lists' windows.
void RegisterListWindows();
