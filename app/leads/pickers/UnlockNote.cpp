#include "leads/pickers/UnlockNote.h"

#include "leads/LeadsStore.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/leads/LeadWords.h"

#include <QVBoxLayout>

namespace vto {

UnlockNote::UnlockNote(LeadsStore *store, QWidget *parent) : QWidget(parent), store_(store) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  text_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textSecondary), true,
                        Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(text_);
  if (store != nullptr) {
    connect(store, &LeadsStore::unlockUsageChanged, this, &UnlockNote::refresh);
  }
  refresh();
}

QString UnlockNote::text() const {
  return shows_ ? text_->text() : QString();
}

void UnlockNote::refresh() {
  const std::optional<UnlockUsage> usage =
      store_ ? store_->unlockUsage() : std::optional<UnlockUsage>();
  const bool shows = usage && usage->locked;
  text_->setText(shows ? LeadWords::unlockNote(*usage) : QString());
  shows_ = shows;
  if (parentWidget() != nullptr || !shows) {
    setVisible(shows);
  } else {
    // Not yet in a form: back to a new widget's state, which shows with its parent, rather
    // than showing now as a window of its own.
    setAttribute(Qt::WA_WState_ExplicitShowHide, false);
  }
}

} // namespace vto
