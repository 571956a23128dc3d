/*
 * Lays out a single card with a fixed message that no key is needed; it reads no state and
 * connects no signals, and the stretch below the card keeps it at the top of the tab.
 */
#include "settings/connections/AiTab.h"

#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"

#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double aiTabPadding = 24;

} // namespace

AiTab::AiTab(QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(
      new VtoCard(std::nullopt, std::nullopt, false, aiTabPadding,
                  new VtoEmptyState(
                      QString(Icons::sparkles), QStringLiteral("AI is ready"),
                      QStringLiteral("Vantoro provides the AI for every workspace, so there\u2019s "
                                     "no key to add."))));
  column->addStretch(1);
}

} // namespace vto
