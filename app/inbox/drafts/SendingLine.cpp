/*
 * Keeps no approval or count of its own: refresh() asks the store for both on every signal and
 * sets the words and the visibility together.
 */
#include "inbox/drafts/SendingLine.h"

#include "inbox/drafts/DraftWords.h"
#include "inbox/drafts/DraftsStore.h"

#include "design/controls/TextBlock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"

#include <QHBoxLayout>

namespace vto {

SendingLine::SendingLine(DraftsStore *store, QWidget *parent)
    : QWidget(parent), store_(store),
      text_(new TextBlock({}, vtoText(Tokens::Typography::small, Palette::textMuted), false,
                          Qt::AlignCenter, this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
  connect(store_, &DraftsStore::nowChanged, this, &SendingLine::refresh);
  connect(store_, &DraftsStore::doneChanged, this, &SendingLine::refresh);
  // The signals tell only of later changes, so an approval already waiting is picked up here.
  refresh();
}

QString SendingLine::text() const {
  return text_->text();
}

void SendingLine::refresh() {
  const DraftsStore::Undoable *approval = store_->lastApproved();
  if (approval == nullptr) {
    // The words are emptied as well as hidden, so that text() answers "" and not the last name.
    text_->setText({});
    setVisible(false);
    return;
  }
  // The name is the contact's own text: the block draws it as plain text.
  text_->setText(sendingLineText(approval->item.thread.displayName(), store_->secondsLeft()));
  setAccessibleName(text_->text());
  setVisible(true);
}

} // namespace vto
