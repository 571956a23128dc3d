/*
 * Shows a lead in a modal, built from the best record at hand: the fetched detail, else the
 * store's cached copy, else the row the card was opened with. The constructor sets up a scrolled
 * column, builds the sections at once and starts a fetch only if the cache gave no detail. The
 * answer, or its error, leads to another rebuild, which deletes the sections and makes new ones.
 * The locked slot and copy button are therefore tracked by pointers that are set anew with each
 * e-mail line, and later updates must check them first.
 */
#include "leads/card/LeadCard.h"

#include "leads/card/CampaignRows.h"
#include "leads/card/CardIcon.h"
#include "leads/card/FactTile.h"
#include "leads/card/LeadCardFooter.h"
#include "leads/card/LeadCopyButton.h"
#include "leads/card/LeadTagChip.h"
#include "leads/card/LineEntrance.h"
#include "leads/card/PaintedFieldRows.h"
#include "leads/card/PaintedText.h"
#include "leads/card/SectionsFade.h"

#include "leads/LeadsStore.h"
#include "leads/pickers/ListPicker.h"
#include "leads/results/SourceChip.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "design/controls/SelectableText.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoOverline.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/leads/LeadWords.h"
#include "models/workspace/Role.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Snapshot.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/Clipboard.h"
#include "overlays/menus/TooltipModifier.h"
#include "tables/layouts/FlowRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr int leadCardSectionGap = 20;
constexpr int leadCardTrailingPad = 8;
constexpr int leadCardHeaderGap = 16;
constexpr double leadCardAvatar = 40;
constexpr int leadCardLineGap = 6;
constexpr int leadCardLineItems = 8;
constexpr int leadCardBadgeGap = 6;
constexpr int leadCardBadgeAbove = 4;
constexpr double leadCardIcon = 14;
constexpr int leadCardLinkGap = 8;
constexpr int leadCardFactGap = 12;
constexpr int leadCardColumnGap = 24;
constexpr int leadCardColumnItems = 8;
constexpr int leadCardRowGap = 6;
constexpr int leadCardBlockGap = 8;
constexpr int leadCardLabelWidth = 110;
constexpr int leadCardValueLines = 3;
constexpr double leadCardChipGap = 6;
constexpr double leadCardSkeleton = 14;
constexpr auto leadCardCopiedFor = 1400ms;
constexpr qsizetype leadCardLongText = 2000;

const QString leadCardFailed = QStringLiteral("Couldn\u2019t load everything about this lead. ");

// Text in a type style and themed colour, selectable or not, never read as markup.
SelectableText *leadCardText(const QString &text, const TypeSpec &type, ThemedColor color,
                             bool selectable, bool wraps = false) {
  auto *label = new SelectableText(text, type, color, wraps);
  if (!selectable) {
    label->setTextInteractionFlags(Qt::NoTextInteraction);
  }
  return label;
}

// The about text, wrapped in full. A long one (a bio can run to a megabyte) is painted, laid
// out once per width: a label would lay it all out again for every hint and repaint.
QWidget *leadCardAboutText(const QString &text) {
  // A text of 1999 UTF-16 units still becomes a selectable label, and one of 2000 is painted.
  if (text.size() >= leadCardLongText) {
    return new PaintedText(text, Tokens::Typography::small, Palette::textSecondary);
  }
  return leadCardText(text, Tokens::Typography::small, Palette::textSecondary, true, true);
}

// The layout is installed on its owner, which then owns it. Margins are set to zero because a
// top-level layout otherwise takes the style's defaults, which would add space around each nested
// row.
QHBoxLayout *leadCardRow(QWidget *owner, int spacing) {
  auto *row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

QVBoxLayout *leadCardStack(QWidget *owner, int spacing) {
  auto *stack = new QVBoxLayout(owner);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(spacing);
  return stack;
}

// An icon and a selectable line of text.
QWidget *leadCardContactLine(const QString &icon, const QString &text) {
  auto *line = new QWidget;
  QHBoxLayout *row = leadCardRow(line, leadCardLineItems);
  row->addWidget(new CardIcon(icon, leadCardIcon, Palette::textHint), 0, Qt::AlignVCenter);
  row->addWidget(leadCardText(text, Tokens::Typography::small, Palette::textSecondary, true), 0,
                 Qt::AlignVCenter);
  row->addStretch(1);
  return line;
}

// A heading over its content, for the about, technologies, campaigns and record blocks.
QWidget *leadCardTitledBlock(const QString &heading, const QList<QWidget *> &content) {
  auto *block = new QWidget;
  block->setObjectName(heading);
  QVBoxLayout *stack = leadCardStack(block, leadCardBlockGap);
  stack->addWidget(new VtoOverline(heading));
  auto *body = new QWidget;
  QVBoxLayout *inner = leadCardStack(body, leadCardRowGap);
  // Adding a piece to the layout makes it a child of the body, so the parentless widgets passed in
  // are freed along with the block.
  for (QWidget *piece : content) {
    inner->addWidget(piece);
  }
  stack->addWidget(body);
  return block;
}

QList<QWidget *> leadCardPlaceholder(double first, double second) {
  return {new SkeletonLine(first, leadCardSkeleton), new SkeletonLine(second, leadCardSkeleton)};
}

QWidget *leadCardChips(const QList<QString> &tags) {
  auto *chips = new QWidget;
  auto *flow = new FlowRow(leadCardChipGap, chips);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const QString &tag : tags) {
    flow->addWidget(LeadCard::tagChip(tag));
  }
  return chips;
}

QWidget *leadCardFieldColumn(const QString &heading, const QList<LeadCard::Field> &fields) {
  auto *column = new QWidget;
  column->setObjectName(heading);
  QVBoxLayout *stack = leadCardStack(column, leadCardColumnItems);
  stack->addWidget(new VtoOverline(heading));
  if (!fields.isEmpty()) {
    auto *rows = new QWidget;
    QVBoxLayout *inner = leadCardStack(rows, leadCardRowGap);
    for (const LeadCard::Field &field : fields) {
      inner->addWidget(LeadCard::fieldRow(field.label, field.value));
    }
    stack->addWidget(rows);
  }
  // The stretch takes up the spare height when the neighbouring column is taller, which keeps the
  // heading and rows at the top.
  stack->addStretch(1);
  return column;
}

// The content column: as tall as its sections at the width it is given. Wrapped text asks
// for a great height at no width, which would leave gaps between the sections.
class LeadCardColumn final : public QWidget {
public:
  QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

void presentLeadCard(LeadsStore *store, const Lead &lead, AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // The two builders capture by reference, including this function's own parameters, so they may
  // run only while present() is still on the stack.
  model->overlays()->present(
      lead.displayName(), LeadCard::description(lead), LeadCard::width,
      [&] { return new LeadCard(store, lead, model); },
      [&] { return new LeadCardFooter(store, lead, model); });
}

LeadCard::LeadCard(LeadsStore *store, Lead row, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), row_(std::move(row)), model_(model) {
  setAccessibleName(QStringLiteral("Lead card"));
  column_ = new LeadCardColumn;
  sections_ = leadCardStack(column_, leadCardSectionGap);
  sections_->setContentsMargins(0, 0, leadCardTrailingPad, 0);
  Overlays *overlays = model_ ? model_->overlays() : nullptr;
  // Without overlays there is no window to measure, so the limit is worked out for a height of 0.
  scroll_ = new ModalScroll(maxHeightFor(overlays ? overlays->windowSize().height() : 0), column_);
  QVBoxLayout *frame = leadCardStack(this, 0);
  frame->addWidget(scroll_);
  if (overlays) {
    connect(overlays, &Overlays::windowSizeChanged, this, [this, overlays] {
      scroll_->setMaxHeight(maxHeightFor(overlays->windowSize().height()));
    });
  }
  // A cached detail makes the first build complete and spares the fetch below. The session signal
  // refreshes only the locked line, because that line depends on the user's role.
  if (store_) {
    detail_ = store_->cachedDetail(row_.id);
    connect(store_, &LeadsStore::sessionChanged, this, &LeadCard::rebuildLockedLine);
  }
  // Building before the fetch puts the row's own data on screen at once, with placeholders for the
  // rest. There is no earlier content to fade from, hence no animation.
  rebuild(false);
  if (!detail_) {
    load();
  }
}

LeadCard::~LeadCard() = default;

LeadRecord LeadCard::record() const {
  if (detail_) {
    return *detail_;
  }
  // The cache is asked on each call, not just at construction, so a detail that reaches the store
  // later is used even if this card holds none.
  if (store_) {
    if (auto cached = store_->cachedDetail(row_.id)) {
      return *std::move(cached);
    }
  }
  return LeadRecord::from(row_);
}

bool LeadCard::isLoading() const {
  // An error does not end the loading state: without a detail here or in the cache, rebuild()
  // keeps the placeholders beneath the banner.
  return !detail_ && !(store_ && store_->cachedDetail(row_.id));
}

void LeadCard::load() {
  if (store_.isNull()) {
    return;
  }
  load_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    // This pointer lives in the coroutine's frame and becomes null if the card is deleted during
    // the await, so it must be tested before any member is touched. A cancelled load leaves the
    // card as it was.
    const QPointer<LeadCard> self(this);
    auto fetching = store_->detail(row_.id, cancel);
    auto answer = co_await fetching;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    if (answer) {
      // The detail is stored before the rebuild because record() and isLoading() both read it
      // there.
      detail_ = std::move(*answer);
      rebuild(true);
    } else {
      // A store without its session answers with the cancelled case, and the banner says so;
      // a card that closed never gets here.
      error_ = APIError::wrap(answer.error());
      rebuild(false);
    }
  });
}

bool LeadCard::mayEdit() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // A missing store or session counts as no permission. Otherwise the role must be member or
  // higher.
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

void LeadCard::rebuild(bool animated) {
  // The picture must be taken before the old sections are deleted. A hidden or zero-width column
  // yields none, and the new sections then appear without a fade.
  std::optional<QPixmap> before;
  if (animated && column_->isVisible() && column_->width() > 0) {
    before = snapshotOf(column_);
  }
  // Taking an item out of the layout leaves its widget a child of the column, so the widget and
  // the item are deleted separately. Deleting at once also ensures that a later search by object
  // name finds only new widgets.
  while (QLayoutItem *item = sections_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const LeadRecord shown = record();
  const bool loading = isLoading();

  // The banner needs both an error and no detail, so it goes away once a detail has arrived.
  if (error_ && !detail_) {
    sections_->addWidget(
        new VtoBanner(VtoBanner::Tone::danger, leadCardFailed + error_->userMessage()));
  }
  sections_->addWidget(header(shown));

  if (const QList<ProfileLink> profileLinks = links(shown); !profileLinks.isEmpty()) {
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("links"));
    QHBoxLayout *buttons = leadCardRow(row, leadCardLinkGap);
    for (const ProfileLink &link : profileLinks) {
      auto *button = new VtoButton(link.label, link.icon, ButtonVariant::secondary, ButtonSize::sm);
      button->setObjectName(link.address);
      vtoTooltip(button, link.address, TooltipPlacement::bottom);
      // The address is copied into the handler, since the list of links is gone by the time of a
      // click. With the button as context, the connection ends when the next rebuild deletes it.
      connect(button, &VtoButton::clicked, button, [address = link.address] { openLink(address); });
      buttons->addWidget(button, 0, Qt::AlignVCenter);
    }
    buttons->addStretch(1);
    sections_->addWidget(row);
  }

  auto *factsRow = new QWidget;
  factsRow->setObjectName(QStringLiteral("facts"));
  QHBoxLayout *tiles = leadCardRow(factsRow, leadCardFactGap);
  for (const Fact &fact : facts(shown)) {
    // Equal stretch gives equal tiles: three of them in a row of 624 lose two gaps of 12 and get
    // 200 each.
    tiles->addWidget(factTile(fact), 1, Qt::AlignVCenter);
  }
  sections_->addWidget(factsRow);

  auto *columns = new QWidget;
  columns->setObjectName(QStringLiteral("fields"));
  QHBoxLayout *pair = leadCardRow(columns, leadCardColumnGap);
  pair->addWidget(leadCardFieldColumn(QStringLiteral("Person"), personFields(shown)), 1);
  pair->addWidget(leadCardFieldColumn(fieldsHeading(shown), companyFields(shown)), 1);
  sections_->addWidget(columns);

  // The block is left out when about() returns nothing. Otherwise the placeholder wins over tags,
  // and tags win over text.
  if (const std::optional<About> block = about(shown, loading)) {
    QList<QWidget *> content;
    if (block->placeholder) {
      content = leadCardPlaceholder(0.7, 0.45);
    } else if (!block->tags.isEmpty()) {
      content = {leadCardChips(block->tags)};
    } else {
      content = {leadCardAboutText(block->text)};
    }
    sections_->addWidget(leadCardTitledBlock(block->heading, content));
  }
  if (const QList<QString> tools = technologies(shown); !tools.isEmpty()) {
    sections_->addWidget(
        leadCardTitledBlock(QStringLiteral("Technologies"), {leadCardChips(tools)}));
  }

  QList<QWidget *> history;
  // While loading, the record may be made from the row alone, so an empty campaign list is not yet
  // shown as "Never enrolled".
  if (loading) {
    history = leadCardPlaceholder(0.7, 0.45);
  } else {
    if (shown.campaigns.isEmpty()) {
      history << leadCardText(QStringLiteral("Never enrolled in a campaign."),
                              Tokens::Typography::small, Palette::textMuted, false);
    } else {
      history << new CampaignRows(shown.campaigns);
    }
    if (const std::optional<QString> lists = listsText(shown)) {
      history << fieldRow(QStringLiteral("In lists"), *lists);
    }
  }
  sections_->addWidget(leadCardTitledBlock(QStringLiteral("Campaigns and lists"), history));

  QList<QWidget *> provenance;
  if (loading) {
    provenance = leadCardPlaceholder(0.6, 0.5);
  } else {
    for (const Field &field : provenanceFields(shown, false)) {
      provenance << fieldRow(field.label, field.value);
    }
    // The extra fields may run to thousands: they are painted.
    if (QList<Field> extra = rawFields(shown); !extra.isEmpty()) {
      provenance << new PaintedFieldRows(std::move(extra));
    }
  }
  sections_->addWidget(leadCardTitledBlock(QStringLiteral("Record"), provenance));

  // The e-mail line that takes the other one's place (the address where "Unlock" was) makes
  // its own entry within the sections' change.
  const bool emailChanged = emailLocked_ && *emailLocked_ != shown.row.isLocked();
  emailLocked_ = shown.row.isLocked();
  if (before) {
    // The column is sized to its new sections first, so the fade is created over a column that
    // already has its new size.
    column_->adjustSize();
    new SectionsFade(*before, column_);
    if (emailChanged) {
      if (auto *line = column_->findChild<QWidget *>(QStringLiteral("email"))) {
        new LineEntrance(line);
      }
    }
  }
  emit sectionsChanged();
}

QWidget *LeadCard::header(const LeadRecord &record) {
  auto *header = new QWidget;
  header->setObjectName(QStringLiteral("header"));
  QHBoxLayout *row = leadCardRow(header, leadCardHeaderGap);
  row->addWidget(new Avatar(record.row.displayName(), leadCardAvatar), 0, Qt::AlignTop);
  row->addWidget(contactColumn(record), 0, Qt::AlignTop);
  row->addStretch(1);
  return header;
}

QWidget *LeadCard::contactColumn(const LeadRecord &record) {
  const Lead &lead = record.row;
  auto *column = new QWidget;
  QVBoxLayout *lines = leadCardStack(column, leadCardLineGap);
  lines->addWidget(emailLine(record));
  // A missing phone gives no line at all, while one that is present but empty is shown as
  // "Locked".
  if (lead.phone) {
    lines->addWidget(leadCardContactLine(
        QString(Icons::phone), lead.phone->isEmpty() ? QStringLiteral("Locked") : *lead.phone));
  }
  if (const QString place = lead.location(); !place.isEmpty()) {
    lines->addWidget(leadCardContactLine(QString(Icons::mapPin), place));
  }
  lines->addSpacing(leadCardBadgeAbove);
  lines->addWidget(badges(record));
  return column;
}

QWidget *LeadCard::emailLine(const LeadRecord &record) {
  const Lead &lead = record.row;
  auto *line = new QWidget;
  line->setObjectName(QStringLiteral("email"));
  QHBoxLayout *row = leadCardRow(line, leadCardLineItems);
  row->addWidget(new CardIcon(QString(Icons::inbox), leadCardIcon, Palette::textHint), 0,
                 Qt::AlignVCenter);
  // Reset first, because a locked lead or an empty address gets no button, and copyEmail() tests
  // this pointer before it changes anything.
  copyButton_ = nullptr;
  if (lead.isLocked()) {
    auto *slot = new QWidget;
    leadCardRow(slot, 0);
    // The slot needs its layout and must be stored here before the call below, which finds it
    // through the member and empties that layout. Having a slot of its own lets the locked text or
    // button be swapped without rebuilding the card.
    lockedSlot_ = slot;
    row->addWidget(slot, 0, Qt::AlignVCenter);
    rebuildLockedLine();
  } else {
    lockedSlot_ = nullptr;
    row->addWidget(leadCardText(lead.email, Tokens::Typography::small, Palette::textPrimary, true),
                   0, Qt::AlignVCenter);
    // Copying an empty address would only empty the user's clipboard.
    if (!lead.email.isEmpty()) {
      auto *copy = new LeadCopyButton;
      // If a rebuild happens during a confirmation, the new button takes over its state and
      // tooltip instead of falling back to "Copy email".
      copy->setConfirming(copied_);
      vtoTooltip(copy, copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy email"),
                 TooltipPlacement::bottom);
      connect(copy, &LeadCopyButton::clicked, this, &LeadCard::copyEmail);
      copyButton_ = copy;
      row->addWidget(copy, 0, Qt::AlignVCenter);
    }
  }
  row->addStretch(1);
  return line;
}

void LeadCard::rebuildLockedLine() {
  // The slot is null when the address is shown, and a session change then has nothing to update.
  if (lockedSlot_.isNull()) {
    return;
  }
  QLayout *slot = lockedSlot_->layout();
  while (QLayoutItem *item = slot->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Permission is read afresh on each call, so a change of session can turn the word into a button
  // or the button into the word.
  if (mayEdit()) {
    auto *unlockButton = new VtoButton(QStringLiteral("Unlock"), QString(Icons::lockOpen),
                                       ButtonVariant::ghost, ButtonSize::sm);
    connect(unlockButton, &VtoButton::clicked, this, &LeadCard::unlock);
    slot->addWidget(unlockButton);
  } else {
    slot->addWidget(leadCardText(QStringLiteral("Locked"), Tokens::Typography::small,
                                 Palette::textMuted, false));
  }
}

QWidget *LeadCard::badges(const LeadRecord &record) {
  const Lead &lead = record.row;
  auto *row = new QWidget;
  row->setObjectName(QStringLiteral("badges"));
  QHBoxLayout *items = leadCardRow(row, leadCardBadgeGap);
  auto *verification = new VtoBadge(LeadWords::label(LeadWords::verification(), lead.verification),
                                    LeadWords::verificationTone(lead.verification), true);
  vtoTooltip(verification, LeadWords::verificationHint(lead.verification),
             TooltipPlacement::bottom);
  items->addWidget(verification, 0, Qt::AlignVCenter);
  items->addWidget(new VtoPill(LeadWords::label(LeadWords::esp(), lead.esp), BadgeTone::neutral), 0,
                   Qt::AlignVCenter);
  items->addWidget(new SourceChip(lead.source), 0, Qt::AlignVCenter);
  items->addStretch(1);
  return row;
}

QWidget *LeadCard::fieldRow(const QString &label, const QString &value) {
  auto *row = new QWidget;
  row->setObjectName(label);
  QHBoxLayout *items = leadCardRow(row, leadCardBlockGap);
  SelectableText *name = leadCardText(label, Tokens::Typography::small, Palette::textMuted, false);
  // A fixed label width lines up the values of successive rows. In a row of 400 the value gets 400
  // - 110 - 8 = 282.
  name->setFixedWidth(leadCardLabelWidth);
  name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  items->addWidget(name, 0, Qt::AlignTop);
  SelectableText *text =
      leadCardText(value, Tokens::Typography::small, Palette::textPrimary, true, true);
  text->setMaxLines(leadCardValueLines);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  items->addWidget(text, 1, Qt::AlignTop);
  return row;
}

QWidget *LeadCard::tagChip(const QString &tag) {
  return new LeadTagChip(tag);
}

QWidget *LeadCard::factTile(const Fact &fact) {
  auto *tile = new FactTile(fact);
  if (fact.tooltip) {
    vtoTooltip(tile, *fact.tooltip, TooltipPlacement::bottom);
  }
  return tile;
}

void LeadCard::copyEmail() {
  // The address is taken from the current record, not from the label, and copied as plain text.
  copyPlainText(record().row.email);
  copied_ = true;
  if (copyButton_) {
    static_cast<LeadCopyButton *>(copyButton_.data())->setConfirming(true);
    vtoTooltip(copyButton_, QStringLiteral("Copied"), TooltipPlacement::bottom);
  }
  // Finished waits are dropped on each click, so the list holds only running ones plus the one
  // added below.
  std::erase_if(copyWaits_, [](const TaskHandle &wait) { return !wait.isRunning(); });
  // The wait uses the model's clock when there is a model and the system clock otherwise. It is
  // captured by reference, so it must outlive the wait.
  Clock &clock = model_ ? model_->clock() : Clock::system();
  // Each copy waits on its own, so a second click does not lengthen the first confirmation.
  copyWaits_.push_back(TaskHandle::start([this, &clock](CancelToken cancel) -> QCoro::Task<> {
    // The card may be deleted during the sleep, so this pointer is tested before any member is
    // used.
    const QPointer<LeadCard> self(this);
    co_await clock.sleep(leadCardCopiedFor, cancel);
    if (!self) {
      co_return;
    }
    // With clicks at 0 and 1000 ms, the first wait ends the confirmation at 1400 and the second
    // repeats the reset at 2400. The pointer is read only now, so after a rebuild the reset
    // reaches the current button.
    copied_ = false;
    if (copyButton_) {
      static_cast<LeadCopyButton *>(copyButton_.data())->setConfirming(false);
      vtoTooltip(copyButton_, QStringLiteral("Copy email"), TooltipPlacement::bottom);
    }
  }));
}

void LeadCard::unlock() {
  // This only opens the list picker with this one lead as its target. Nothing on the card changes
  // here.
  presentAddToListPicker(store_, LeadTarget::ids({row_.id}), model_);
}

} // namespace vto
