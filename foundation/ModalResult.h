#pragma once
// Modal results between windows. OK and Cancel as usual; Abort closes a window for good (it frees
// itself and clears its form variable); Retry and Ignore make the opener show the window again;
// the directory picker answers Yes for the clipboard. A QDialog ends with done(mrXxx).
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};
