#include "garage/balance_add.h"

#include "platform/statics.h"

BalanceAdd* BalanceAdd::Instance = nullptr;

namespace {
SA_STATIC_RESET(BalanceAdd, [] { BalanceAdd::Instance = nullptr; });
}  // namespace

void BalanceAdd::Awake() { Instance = this; }

void BalanceAdd::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void BalanceAdd::Show(int from, int to) {
  ++Shows;
  LastFrom = from;
  LastTo = to;
}

void BalanceAdd::Blink(float) { ++Blinks; }

void BalanceAdd::UpdateBalance() { ++Updates; }
