#include "campaigns/SettingsTabParts.h"

#include "campaigns/CampaignSettingsEditor.h"
#include "campaigns/TagChip.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/mailboxes/Mailbox.h"
#include "tables/layouts/FlowRow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vto::settingstab {

namespace {

constexpr double chipSpacing = Tokens::Space::s1_5;
constexpr int newTagWidth = 240;
constexpr int todayWidth = 110;
constexpr int rowPad = int(Tokens::Space::s2);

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

QString todayText(const Mailbox &mailbox) {
  const qint64 sent = mailbox.campaign ? mailbox.campaign->sentToday : 0;
  return Format::num(sent) + QStringLiteral(" of ") +
         Format::num(mailbox.sendLimit.value_or(mailbox.dailyCap)) + QStringLiteral(" today");
}

// --- Tag area ------------------------------------------------------------------------------

TagArea::TagArea(bool adding, QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  empty_ = new TextBlock(adding ? QStringLiteral("No tags yet. Type one below.")
                                : QStringLiteral("No tags yet. Tag inboxes on the Accounts page."),
                         vtoText(Tokens::Typography::small, Palette::textMuted), true,
                         Qt::AlignLeft | Qt::AlignTop, this);
  flow_ = new QWidget(this);
  flowLayout_ = new FlowRow(chipSpacing, flow_);
  column->addWidget(empty_);
  column->addWidget(flow_);
  if (adding) {
    newTag_ = new VtoTextField(QStringLiteral("New tag, then Return"), QString(),
                               QString(Icons::tag), 32, false, true, this);
    newTag_->setFixedWidth(newTagWidth);
    newTag_->editor()->setAccessibleName(QStringLiteral("New tag"));
    connect(newTag_, &VtoTextField::textChanged, this, &TagArea::newTagEdited);
    connect(newTag_, &VtoTextField::submitted, this, &TagArea::newTagSubmitted);
    column->addWidget(newTag_, 0, Qt::AlignLeft);
  }
}

void TagArea::show(const QList<QString> &choices, const QSet<QString> &on) {
  empty_->setVisible(choices.isEmpty());
  flow_->setVisible(!choices.isEmpty());
  if (choices != choices_) {
    choices_ = choices;
    for (TagChip *chip : std::as_const(chips_)) {
      chip->hide();
      chip->deleteLater();
    }
    chips_.clear();
    chips_.reserve(choices.size());
    for (const QString &tag : choices) {
      auto *chip = new TagChip(tag, on.contains(tag), flow_);
      connect(chip, &QAbstractButton::clicked, this, [this, tag] { emit toggled(tag); });
      flowLayout_->addWidget(chip);
      chips_.append(chip);
    }
    return;
  }
  for (TagChip *chip : std::as_const(chips_)) {
    chip->setOn(on.contains(chip->text()));
  }
  flowLayout_->invalidate();
}

void TagArea::setNewTag(const QString &text) {
  if (newTag_ != nullptr && newTag_->text() != text) {
    newTag_->setText(text);
  }
}

// --- Inbox rows ----------------------------------------------------------------------------

InboxRow::InboxRow(const Mailbox &m, QWidget *parent) : QWidget(parent), id_(m.id) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, rowPad, 0, rowPad);
  row->setSpacing(int(Tokens::Space::s3));
  tick_ = new VtoCheckbox(m.address,
                          m.displayName.isEmpty() ? std::nullopt : std::optional(m.displayName),
                          false, false, this);
  connect(tick_, &QAbstractButton::clicked, this, &InboxRow::ticked);
  row->addWidget(tick_, 1);
  viaTag_ = new TextBlock(QStringLiteral("via tag"),
                          vtoText(Tokens::Typography::caption, Palette::textHint), false,
                          Qt::AlignRight | Qt::AlignVCenter, this);
  viaTag_->hide();
  row->addWidget(viaTag_);
  if (m.sendReady && !m.sendReady->ready && m.sendReady->reason) {
    row->addWidget(new TextBlock(readinessText(*m.sendReady->reason),
                                 vtoText(Tokens::Typography::caption, Palette::warningText), false,
                                 Qt::AlignRight | Qt::AlignVCenter, this));
  }
  row->addWidget(new VtoBadge(m.status.title(), statusTone(m.status), true, false, this));
  auto *today = new TextBlock(todayText(m), vtoText(Tokens::Typography::small, Palette::textMuted),
                              false, Qt::AlignRight | Qt::AlignVCenter, this);
  today->setFixedWidth(todayWidth);
  row->addWidget(today);
}

void InboxRow::setTick(bool on, bool viaTag) {
  tick_->setOn(on);
  tick_->setEnabled(!viaTag);
  viaTag_->setVisible(viaTag);
}

bool InboxRow::showsViaTag() const {
  return !viaTag_->isHidden();
}

void InboxRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  hairline(painter, QRectF(rect()), resolved(Palette::borderSubtle, this), Edge::bottom);
}

// --- Inbox list ----------------------------------------------------------------------------

InboxList::InboxList(QWidget *parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

void InboxList::clear() {
  while (QLayoutItem *item = layout_->takeAt(0)) {
    if (QWidget *old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  rows_.clear();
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
  if (kind != kind_ || shown != shown_) {
    clear();
    kind_ = kind;
    layout_->setSpacing(0);
    if (kind == Kind::empty) {
      layout_->addWidget(new TextBlock(
          QStringLiteral("No inboxes yet. Connect one on the Accounts page."),
          vtoText(Tokens::Typography::small, Palette::textMuted), true, Qt::AlignLeft, this));
    } else {
      rows_.reserve(shown.size());
      for (const Mailbox &m : shown) {
        auto *row = new InboxRow(m, this);
        const QString id = m.id;
        connect(row, &InboxRow::ticked, this, [this, id](bool on) { emit ticked(id, on); });
        layout_->addWidget(row);
        rows_.append(row);
      }
    }
    shown_ = std::move(shown);
  }
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    rows_.at(i)->setTick(editor.inboxTicked(shown_.at(i)), editor.viaTag(shown_.at(i)));
  }
}

} // namespace vto::settingstab
