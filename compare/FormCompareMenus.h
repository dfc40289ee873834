#pragma once
// The comparison commands of the editor window: the menu "&Сравнение" (the three comparisons,
// showing and saving the protocol) and, while the comparison by lines is shown, the popup menu of
// each compared window ("Перейти к ...", "Найти", "Редактировать", "Сохранить", "Сохранить как
// ...", "Назад", "Вперед"), attached by a right click on a row of that window.
class QMenu;
class TFormShowFile2;

// Fills the editor's slots: its menu and popups made with every new editor window, the save
// question's "save as", the return-point replay, the go-to on compared files, and the rerun of
// "Перезагрузить" in the comparison views. Called once at start-up.
void RegisterCompareCommands();
// Makes the menu and the popups in the window (what the window's constructor calls).
void CreateCompareCommands(TFormShowFile2* form);
// The enabled states of the popup items and of the return-point actions, after a change.
void RefreshCompareCommands(TFormShowFile2* form);
// The popup of window `file` (1 F1, 2 F2).
QMenu* ComparePopup(TFormShowFile2* form, int file);

// The menu's commands: the comparison dialog on page 0 "По строкам", 1 "По фрагментам" or 2
// "По фрагменту поиска", shown again while it ends with Ignore; the protocol shown; the
// protocol copied to a chosen file and started anew.
void RunCompareDialog(TFormShowFile2* form, int page);
void ShowCompareProtocol();
void SaveCompareProtocol();

// The popup's commands on window `file`.
void RunCompareGotoDialog(TFormShowFile2* form, int file);
void RunCompareFindDialog(TFormShowFile2* form, int file);
void RunCompareEditDialog(TFormShowFile2* form, int file);
// "Сохранить": the window written under its disk name; true when written.
bool SaveCompareWindow(TFormShowFile2* form, int file);
// "Сохранить как ...": true when written; the chosen name is then the window's disk name.
bool SaveCompareFileAs(TFormShowFile2* form, int file);
// "Назад" and "Вперед" of window `file`.
void CompareReturnBack(TFormShowFile2* form, int file);
void CompareReturnForward(TFormShowFile2* form, int file);
