/*
 * Turns one click into a rejection with a reason. The store's askWhy() value holds the skipped
 * draft and alone decides whether the prompt shows; choose() takes the draft from it, empties it
 * and queues the work on the store.
 */
#include "inbox/drafts/SkipReasonPrompt.h"

#include "inbox/drafts/DraftChip.h"
#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/DraftsStore.h"

#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"

#include <QHBoxLayout>

namespace vto {

SkipReasonPrompt::SkipReasonPrompt(DraftsStore *store, QWidget *parent)
    : QWidget(parent), store_(store) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(int(Tokens::Space::s2));
  layout->addWidget(new TextBlock(QStringLiteral("Skipped. Why?"),
                                  vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                  Qt::AlignLeft | Qt::AlignVCenter, this));
  for (const QString &reason : skipReasons()) {
    auto *chip = new DraftChip(reason, this);
    // The reason is captured by copy, since the loop's reference is gone by the time of a click.
    connect(chip, &QAbstractButton::clicked, this, [this, reason] { choose(reason); });
    layout->addWidget(chip);
    chips_ << chip;
  }
  layout->addStretch(1);
  connect(store_, &DraftsStore::askWhyChanged, this,
          [this] { setVisible(store_->askWhy().has_value()); });
  setVisible(store_->askWhy().has_value());
}

void SkipReasonPrompt::choose(const QString &reason) {
  QPointer<WorkspaceSession> session = store_->session();
  const std::optional<ReviewDraft> item = store_->askWhy();
  if (!session || session->hasEnded() || !item) {
    return;
  }
  // Emptied before the work is queued: a second click finds no draft and returns, so one skip
  // sends one reason.
  store_->setAskWhy(std::nullopt);
  DraftsStore *store = store_;
  // The job holds the store, the draft and a guarded session pointer but not the prompt, so it
  // needs nothing from this widget when its turn comes.
  store_->enqueue(
      [store, item = *item, reason, session] { return store->reject(item, reason, session); });
}

} // namespace vto
