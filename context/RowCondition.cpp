/*
 * Row conditions live in EDR's list and are addressed by 0-based index; without EDR, appending
 * gives -1 and lookup null.
 */
#include "context/RowCondition.h"

#include "foundation/EditRec.h"

int AppendRowCondition() {
  if (!EDR) return -1;
  EDR->RowConditions.push_back(MakeOwned<Tsrchleg>());
  return static_cast<int>(EDR->RowConditions.size()) - 1;
}

Tsrchleg* RowCondition(int k) {
  if (!EDR || k < 0 || k >= static_cast<int>(EDR->RowConditions.size())) return nullptr;
  return EDR->RowConditions[static_cast<size_t>(k)].get();
}

// The next append hands out the dropped index again.
void DropLastRowCondition() {
  if (EDR && !EDR->RowConditions.empty()) EDR->RowConditions.pop_back();
}
