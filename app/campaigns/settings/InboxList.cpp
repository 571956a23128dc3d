/*
 * Keeps one layout that holds a single state of the mailbox list at a time, and turns mailboxes
 * into the texts, tones and ticks of painted rows. A switch of state empties the layout through
 * clear(), records the new kind_ and adds the widgets for it. showInboxes() compares the
 * unarchived mailboxes with shown_ to choose between building new rows and only passing on ticks.
 * shown_ and the rows share one order, so an index means the same inbox in both. A click goes out
 * as ticked(), and the tick drawn comes back from the editor.
 */
#include "campaigns/settings/InboxList.h"

#include "campaigns/settings/CampaignSettingsEditor.h"
#include "campaigns/settings/InboxRows.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"

#include <QVBoxLayout>

namespace vto::settingstab {

namespace {

BadgeTone statusTone(const MailboxStatus &status) {
  if (status == MailboxStatus::active) {
    return BadgeTone::success;
  }
  if (status == MailboxStatus::paused) {
    return BadgeTone::warning;
  }
  if (status == MailboxStatus::failed) {
    return BadgeTone::danger;
  }
  return BadgeTone::neutral;
}

} // namespace

QString readinessText(const QString &reason) {
  QString text = reason;
  return text.replace(u'_', u' ');
}

// A sendLimit takes precedence over dailyCap, and a mailbox without campaign data counts as 0
// sent: dailyCap 40 with no sendLimit gives "0 of 40 today".
QString todayText(const Mailbox &mailbox) {
  const qint64 sent = mailbox.campaign ? mailbox.campaign->sentToday : 0;
  return Format::num(sent) + QStringLiteral(" of ") +
         Format::num(mailbox.sendLimit.value_or(mailbox.dailyCap)) + QStringLiteral(" today");
}

InboxList::InboxList(QWidget *parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

// Leaves kind_ as it was, so the caller must set it next. Deleting a layout item does not delete
// its widget; that is hidden at once and deleted later, since a slot reached from the rows' own
// ticked() could lead here.
void InboxList::clear() {
  while (QLayoutItem *item = layout_->takeAt(0)) {
    if (QWidget *old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  rows_ = nullptr;
  shown_.clear();
}

void InboxList::showLoading() {
  if (kind_ == Kind::loading) {
    return;
  }
  clear();
  kind_ = Kind::loading;
  layout_->setSpacing(int(Tokens::Space::s2));
  for (const double fraction : {0.7, 0.6, 0.65}) {
    layout_->addWidget(new SkeletonLine(fraction, 14, this));
  }
}

void InboxList::showFailure(const APIError &error) {
  clear();
  kind_ = Kind::failure;
  layout_->setSpacing(0);
  layout_->addWidget(new VtoBanner(
      VtoBanner::Tone::danger,
      QStringLiteral("Couldn\u2019t load the inboxes. ") + error.userMessage(), this));
}

void InboxList::showInboxes(const QList<Mailbox> &mailboxes, const CampaignSettingsEditor &editor) {
  QList<Mailbox> shown;
  for (const Mailbox &m : mailboxes) {
    if (!m.archivedAt) {
      shown.append(m);
    }
  }
  const Kind kind = shown.isEmpty() ? Kind::empty : Kind::rows;
  // The kind is compared too: on a first, empty result shown and shown_ are both empty, yet the
  // text must still be built.
  if (kind != kind_ || shown != shown_) {
    clear();
    kind_ = kind;
    layout_->setSpacing(0);
    if (kind == Kind::empty) {
      layout_->addWidget(new TextBlock(
          QStringLiteral("No inboxes yet. Connect one on the Accounts page."),
          vtoText(Tokens::Typography::small, Palette::textMuted), true, Qt::AlignLeft, this));
    } else {
      QList<InboxRows::Row> rows;
      rows.reserve(shown.size());
      for (const Mailbox &m : shown) {
        InboxRows::Row row;
        row.id = m.id;
        row.address = m.address;
        row.displayName = m.displayName;
        if (m.sendReady && !m.sendReady->ready && m.sendReady->reason) {
          row.reason = readinessText(*m.sendReady->reason);
        }
        row.status = m.status.title();
        row.tone = statusTone(m.status);
        row.today = todayText(m);
        row.ticked = editor.inboxTicked(m);
        row.viaTag = editor.viaTag(m);
        rows.append(std::move(row));
      }
      rows_ = new InboxRows(this);
      rows_->setRows(std::move(rows));
      connect(rows_, &InboxRows::ticked, this, &InboxList::ticked);
      layout_->addWidget(rows_);
    }
    shown_ = std::move(shown);
    return;
  }
  followTicks(editor);
}

void InboxList::followTicks(const CampaignSettingsEditor &editor) {
  if (rows_ == nullptr) {
    return;
  }
  for (qsizetype i = 0; i < shown_.size(); ++i) {
    rows_->setTick(i, editor.inboxTicked(shown_.at(i)), editor.viaTag(shown_.at(i)));
  }
}

} // namespace vto::settingstab
