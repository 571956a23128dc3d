#pragma once

#include "settings/credits/CreditsTab.h"

#include <QList>

namespace vto {

class CreditsFigure;
class CreditsPlanCard;

// The widgets of the segment on screen, which the tab's source files fill and sync.
struct CreditsTab::PlansBody {
  QList<CreditsPlanCard *> cards;
  TextBlock *finePrint = nullptr;
  VtoButton *portal = nullptr;
  VtoButton *cancel = nullptr;
  VtoButton *keep = nullptr;
};

struct CreditsTab::UsageBody {
  CreditsFigure *used = nullptr;
  VtoTable<CreditEntry> *table = nullptr;
};

} // namespace vto
