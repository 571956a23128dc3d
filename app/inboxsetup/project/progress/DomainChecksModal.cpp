/*
 * Shows the check results of one domain in a modal and keeps them fresh while it is open. `open`
 * builds the modal, whose constructor draws what the store already holds and starts `refreshLoop`.
 * The loop and `checkAgain` both ask the store to load and ignore what the load returns; answers
 * come back through the store's signals, which lead to `render`. `render` reads the store afresh
 * and picks one of three bodies: sections, a failure banner or a placeholder. When just the
 * answers differ it turns the existing `Tick` widgets in place, found by key in `ticks_`;
 * otherwise it builds a new body and swaps it in.
 */
#include "inboxsetup/project/progress/DomainChecksModal.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/SetupWords.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/inboxsetup/DomainChecks.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/widgets/CopyText.h"
#include "overlays/widgets/FadeOver.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr int checksSpacing = 20;
constexpr int checksSectionSpacing = 8;
constexpr int checksTickSpacing = 8;
constexpr int checksPlaceholderSpacing = 12;
constexpr double checksPlaceholderPill = 72;
constexpr double checksPlaceholderLine = 56;
constexpr int checksInboxHeight = 48;
constexpr int checksInboxInset = 12;
constexpr double checksInboxRadius = 10;
// Opacity laid on the primary text color, so the row's fill follows the color scheme.
constexpr double checksInboxFill = 0.02;
constexpr double tickHeight = 24;
constexpr double tickInset = 8;
constexpr double tickIcon = 13;
constexpr double tickGap = 4;
// Opacity of the capsule's fill, used for the old and the new look alike so that a turn changes
// the color and not the strength.
constexpr double tickFill = 0.7;
// The wait after each check of the loop ends, good or not.
constexpr std::chrono::seconds checksLoopWait{4};

TextBlock *checksWord(const QString &text, const TypeSpec &type, const ThemedColor &color) {
  return new TextBlock(text, vtoText(type, color), false, Qt::AlignLeft);
}

// How a tick looks for an answer.
struct TickLook {
  ThemedColor fill;
  ThemedColor mark;
  ThemedColor text;
  QString icon;
};

// An unanswered tick is dimmer in its word as well as its mark. Passed and failed share one text
// color and differ in fill, mark and icon.
TickLook tickLook(std::optional<bool> ok) {
  if (!ok) {
    return {Palette::neutralSoft, Palette::textHint, Palette::textHint, QString(Icons::minus)};
  }
  if (*ok) {
    return {Palette::successSoft, Palette::success, Palette::textSecondary,
            QString(Icons::circleCheck)};
  }
  return {Palette::dangerSoft, Palette::danger, Palette::textSecondary, QString(Icons::circleX)};
}

// One tick of the sections: where it stands, its word, its answer and its hint.
struct TickFact {
  QString key;
  QString label;
  std::optional<bool> ok;
  QString hint;
};

// The same list builds the ticks in `sections` and updates them in `render`, so a fact's key must
// stay the same from one result to the next and be unique among all ticks. The key finds the tick
// again; the label is just what is drawn.
QList<TickFact> dnsFacts(const DomainChecks &held) {
  return {
      {QStringLiteral("dns/MX"), QStringLiteral("MX"), held.dns.mx,
       QStringLiteral("Mail for the domain goes to Google.")},
      {QStringLiteral("dns/SPF"), QStringLiteral("SPF"), held.dns.spf,
       QStringLiteral("The SPF record allows Google to send.")},
      {QStringLiteral("dns/DMARC"), QStringLiteral("DMARC"), held.dns.dmarc,
       QStringLiteral("A DMARC policy is published.")},
      {QStringLiteral("dns/DKIM"), QStringLiteral("DKIM"), held.dns.dkim,
       QStringLiteral("Google\u2019s DKIM key is published and signing.")},
      {QStringLiteral("dns/Verified"), QStringLiteral("Verified"), held.dns.verified,
       QStringLiteral("Google has verified the domain.")},
  };
}

// The address is part of each key, as in "inbox/<address>/imap", because every inbox has the same
// three labels and `ticks_` is one hash for the whole modal.
QList<TickFact> inboxFacts(const DomainChecks::Inbox &inbox) {
  const QString at = QStringLiteral("inbox/") + inbox.address + QStringLiteral("/");
  return {
      {at + QStringLiteral("imap"), QStringLiteral("IMAP on"), inbox.imap,
       QStringLiteral("IMAP is switched on in Gmail, so the sending tool can read replies.")},
      {at + QStringLiteral("photo"), QStringLiteral("Profile photo"), inbox.photo,
       QStringLiteral("The project photo is on the Google profile.")},
      {at + QStringLiteral("connected"), QStringLiteral("In Vantoro"), inbox.connected,
       QStringLiteral("The inbox is connected in Accounts.")},
  };
}

// The ticks arrive without a parent; adding them to the layout makes `row` their owner. The
// stretch at the end keeps them together at the left.
QWidget *tickRow(const QList<QWidget *> &ticks) {
  auto *row = new QWidget;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(checksTickSpacing);
  for (QWidget *tick : ticks) {
    line->addWidget(tick, 0, Qt::AlignVCenter);
  }
  line->addStretch(1);
  return row;
}

// One inbox on the domain: its address that copies itself, its role, and three ticks.
class InboxCheckRow final : public QWidget {
public:
  // The ticks are made by the caller, which keeps pointers to them for later updates, while the
  // layout here makes this row their parent. They therefore die with the row.
  InboxCheckRow(const DomainChecks::Inbox &inbox, const QList<Tick *> &ticks, Clock &clock) {
    setFixedHeight(checksInboxHeight);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(checksInboxInset, 0, checksInboxInset, 0);
    line->setSpacing(12);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    auto *address = new CopyText(inbox.address, clock);
    // The inboxes of one domain share its end: cut there, each keeps the start that tells it
    // from the others.
    address->setCut(Qt::ElideRight);
    names->addWidget(address);
    names->addWidget(
        checksWord(inbox.role.label(), Tokens::Typography::caption, Palette::textHint));
    // The names take all the spare width, which pushes the ticks to the right edge and lines them
    // up from row to row.
    line->addLayout(names, 1);
    for (Tick *tick : ticks) {
      line->addWidget(tick);
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    QPainterPath shape;
    // A 1 px pen is centered on its path. Moving the path in by half a pixel puts the border on
    // whole pixels and keeps its outer half from being clipped at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), checksInboxRadius,
                         checksInboxRadius);
    painter.fillPath(shape, Palette::textPrimary.withOpacity(checksInboxFill).resolved(scheme));
    painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), 1));
    painter.drawPath(shape);
  }
};

QWidget *checksPlaceholder() {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(checksPlaceholderSpacing);
  auto *pills = new QHBoxLayout;
  pills->setSpacing(8);
  // Five pills, as many as `dnsFacts` has ticks, so the first answer replaces a row of similar
  // form.
  for (int i = 0; i < 5; ++i) {
    pills->addWidget(new SkeletonPill(checksPlaceholderPill));
  }
  pills->addStretch(1);
  column->addLayout(pills);
  column->addWidget(new SkeletonLine(1.0, checksPlaceholderLine));
  column->addWidget(new SkeletonLine(1.0, checksPlaceholderLine));
  return box;
}

} // namespace

// `was_` starts equal to `ok_` and `change_` starts at 1, so a new tick shows its answer at once
// with no turn. The size is fixed here for good, since `setOk` changes neither the label nor
// anything else `sizeHint` measures.
Tick::Tick(QString label, std::optional<bool> ok, QString hint, QWidget *parent)
    : QWidget(parent), label_(std::move(label)), hint_(std::move(hint)), ok_(ok), was_(ok) {
  setAccessibleName(label_);
  change_.setOwner(this);
  vtoTooltip(this, ok_ ? hint_ : QStringLiteral("Not checked yet."), TooltipPlacement::top);
  setFixedSize(sizeHint());
}

// An equal answer returns early, which lets `render` call this on every tick after each check
// without restarting a turn. For a tick going from unanswered to passed, `was_` becomes empty,
// `ok_` true, and `change_` runs from 0 to 1 between the two looks. A change during a turn starts
// over from the full look of the answer just replaced.
void Tick::setOk(std::optional<bool> ok) {
  if (ok == ok_) {
    return;
  }
  was_ = ok_;
  ok_ = ok;
  // The tooltip depends on whether there is an answer, so it has to be set again when one arrives
  // or goes away.
  vtoTooltip(this, ok_ ? hint_ : QStringLiteral("Not checked yet."), TooltipPlacement::top);
  change_.jumpTo(0);
  change_.animateTo(1, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

// Inset, icon, gap, word, inset: a word 40.2 wide gives 8 + 13 + 4 + 40.2 + 8 = 73.2, rounded up
// to 74 so that the last letter is not cut.
QSize Tick::sizeHint() const {
  const double text =
      QFontMetricsF(VtoType::font(Tokens::Typography::caption)).horizontalAdvance(label_);
  return QSize(int(std::ceil(tickInset * 2 + tickIcon + tickGap + text)), int(tickHeight));
}

void Tick::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const double t = change();
  const TickLook from = tickLook(was_);
  const TickLook to = tickLook(ok_);
  // Resolves both colors in the current scheme before mixing them, `t` of the way from the old to
  // the new.
  const auto turned = [&](const ThemedColor &a, const ThemedColor &b) {
    return ControlPaint::mix(a.resolved(scheme), b.resolved(scheme), t);
  };
  QPainterPath capsule;
  capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  painter.fillPath(capsule, turned(from.fill.withOpacity(tickFill), to.fill.withOpacity(tickFill)));
  const QRectF iconRect(tickInset, (height() - tickIcon) / 2, tickIcon, tickIcon);
  // The old mark gives way to the new one in place.
  if (t < 1) {
    painter.setOpacity(1 - t);
    ControlPaint::icon(painter, iconRect, from.icon, from.mark.resolved(scheme), 2);
  }
  painter.setOpacity(t);
  ControlPaint::icon(painter, iconRect, to.icon, to.mark.resolved(scheme), 2);
  // The word is never faded, its color is mixed instead, so the opacity left over from the marks
  // must be put back first.
  painter.setOpacity(1);
  painter.setFont(VtoType::font(Tokens::Typography::caption));
  painter.setPen(turned(from.text, to.text));
  painter.drawText(QRectF(iconRect.right() + tickGap, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label_);
}

// The order matters: the chip, the note and the buttons must exist before `render` and
// `setChecking` touch them, and the first `render` puts a body in place before the loop starts.
// `run_` is the modal's own copy of the run, so the rows used for the chip are those handed in
// here.
DomainChecksModal::DomainChecksModal(InboxSetupStore *store, SetupRun run, QString domain,
                                     AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), run_(std::move(run)), domain_(std::move(domain)),
      model_(model) {
  setAccessibleName(QStringLiteral("Domain checks"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(checksSpacing);

  auto *header = new QHBoxLayout;
  header->addWidget(
      checksWord(QStringLiteral("Domain"), Tokens::Typography::label, Palette::textSecondary));
  header->addStretch(1);
  chip_ = new VtoBadge(QString(), BadgeTone::neutral);
  header->addWidget(chip_);
  column_->addLayout(header);

  auto *footer = new QHBoxLayout;
  footer->setSpacing(8);
  // `render` decides whether the note shows; its text does not change.
  note_ = checksWord(QStringLiteral("The last check failed; this is the one before."),
                     Tokens::Typography::caption, Palette::warning);
  footer->addWidget(note_);
  footer->addStretch(1);
  again_ = new VtoButton(QStringLiteral("Check again"), QString(Icons::refresh),
                         ButtonVariant::secondary, ButtonSize::md);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  footer->addWidget(again_);
  footer->addWidget(done_);
  column_->addLayout(footer);
  connect(again_, &QAbstractButton::clicked, this, &DomainChecksModal::checkAgain);
  connect(done_, &QAbstractButton::clicked, this, [this] {
    if (model_) {
      model_->overlays()->dismiss();
    }
  });
  if (store_) {
    // The three signals can share one slot and come in any order, because `render` takes nothing
    // from them and reads the store's whole state for this domain each time.
    connect(store_, &InboxSetupStore::checksChanged, this, &DomainChecksModal::render);
    connect(store_, &InboxSetupStore::checksErrorChanged, this, &DomainChecksModal::render);
    connect(store_, &InboxSetupStore::checksAtChanged, this, &DomainChecksModal::render);
  }
  render();
  loop_ = TaskHandle::start([this](CancelToken cancel) { return refreshLoop(std::move(cancel)); });
  // The loop ends as the modal closes, not when its panel has finished leaving the screen.
  if (model_) {
    connect(model_->overlays(), &Overlays::modalChanged, this, [this] {
      if (model_.isNull()) {
        loop_.cancel();
        return;
      }
      const auto &shown = model_->overlays()->modal();
      // Any other modal, or none, in place of this one counts as closed. The comparison is by
      // widget, so a second modal for the same domain does not keep this loop alive.
      if (!shown || !shown->widgets || shown->widgets->content != this) {
        loop_.cancel();
      }
    });
  }
}

DomainChecksModal::~DomainChecksModal() = default;

void DomainChecksModal::open(InboxSetupStore *store, const SetupRun &run, const QString &domain,
                             AppModel *model) {
  if (model == nullptr) {
    return;
  }
  // Filled in by the builder passed to `present`. It stays null if the builder has not run, which
  // is why it is tested before the default button is set below.
  DomainChecksModal *content = nullptr;
  model->overlays()->present(
      domain, QStringLiteral("What Google and the mail servers say about this domain right now."),
      520, [&] {
        content = new DomainChecksModal(store, run, domain, model);
        return content;
      });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->doneButton();
  }
}

// Acts on a real change alone, so repeated calls with the same value cost no redraw. The flag
// drives the button's loading state and, through `render`, the chip before a first answer.
void DomainChecksModal::setChecking(bool checking) {
  if (checking_ != checking) {
    checking_ = checking;
    again_->setLoading(checking_);
    render();
  }
}

// Brings the chip, the note and the body in line with the store. It may be called at any time and
// as often as needed: when neither the form nor the shape of the body has changed it returns
// without replacing the body.
void DomainChecksModal::render() {
  const std::optional<DomainChecks> held =
      store_ ? store_->checkResult(run_.id, domain_) : std::nullopt;
  const bool failed = store_ && store_->checkFailed(run_.id, domain_);
  QList<SetupRow> rows;
  for (const SetupRow &row : run_.rows) {
    if (row.domain == domain_) {
      rows.append(row);
    }
  }
  // A check under way is passed on just while no result is held, so the repeated checks of the
  // loop do not make the chip flicker between its word and a checking one.
  const SetupWord word = domainCheckWord(held, rows, held ? false : checking_);
  chip_->setText(word.label);
  chip_->setTone(word.tone);
  chip_->setDot(word.pulse);
  chip_->setPulse(word.pulse);
  note_->setVisible(failed && held.has_value());

  // A held result wins over a failure: an older answer stays on screen with the note, and the
  // banner appears only when there is nothing else to show.
  const Shown shown = held ? Shown::sections : failed ? Shown::failed : Shown::placeholder;
  const QJsonObject heldNow = held ? held->toJson() : QJsonObject();
  const bool heldChanged = heldNow != heldJson_;
  // Stored before the early returns below, so that an update made in place also becomes the base
  // for the next comparison.
  heldJson_ = heldNow;
  QWidget *body = nullptr;
  if (shown == Shown::failed) {
    if (built_ && shown_ == Shown::failed) {
      return;
    }
    body = new VtoBanner(VtoBanner::Tone::danger,
                         QStringLiteral("Could not check right now. Press Check again."));
  } else if (shown == Shown::placeholder) {
    // `shown_` starts out as the placeholder, so without `built_` the first call would return here
    // and leave the modal with no body. Returning later keeps the skeleton that is already there.
    if (built_ && shown_ == Shown::placeholder) {
      return;
    }
    body = checksPlaceholder();
  } else {
    const QString shape = shapeOf(*held);
    if (built_ && shown_ == Shown::sections && shape == shape_) {
      // The same sections with other answers: each tick turns by itself, nothing glides.
      for (const TickFact &fact : dnsFacts(*held)) {
        // The lookup cannot miss: an equal shape means the same inbox addresses, and so the same
        // keys, as when `sections` filled `ticks_`.
        ticks_.value(fact.key)->setOk(fact.ok);
      }
      for (const DomainChecks::Inbox &inbox : held->inboxes) {
        for (const TickFact &fact : inboxFacts(inbox)) {
          ticks_.value(fact.key)->setOk(fact.ok);
        }
      }
      if (checked_ != nullptr) {
        // Set even when no answer changed, since the time of the check and the "how long ago" move
        // on by themselves.
        checked_->setText(checkedLine());
      }
      return;
    }
    shape_ = shape;
    body = sections(*held);
  }
  if (body_ != nullptr) {
    // A new result, or another form of the body, glides in under the old one fading out.
    if (shown != shown_ || heldChanged) {
      FadeOver::start(body_, this, Motion::glide(Motion::glideDuration));
    }
    body_->hide();
    body_->deleteLater();
  }
  body_ = body;
  shown_ = shown;
  built_ = true;
  // Index 0 is the header, so the body goes right below it and the footer stays last. An old body
  // still waiting for deletion is hidden and takes no room.
  column_->insertWidget(1, body_);
}

QList<Tick *> DomainChecksModal::ticks() const {
  QList<Tick *> out;
  // `ticks_` is cleared just in `sections`. While another body shows, it may still hold pointers
  // to ticks deleted with the old one, so they must not be handed out.
  if (shown_ == Shown::sections) {
    for (const QString &key : tickOrder_) {
      out.append(ticks_.value(key));
    }
  }
  return out;
}

// One line for whether a check time exists, then one line per inbox with its address and role. An
// inbox added, removed, moved or given another role changes the string and forces a rebuild; a
// tick's answer is left out on purpose.
QString DomainChecksModal::shapeOf(const DomainChecks &held) const {
  QString shape = store_ && store_->checkedAt(run_.id, domain_) ? QStringLiteral("checked")
                                                                : QStringLiteral("unchecked");
  for (const DomainChecks::Inbox &inbox : held.inboxes) {
    shape += QStringLiteral("\n") + inbox.address + QStringLiteral(" ") + inbox.role.label();
  }
  return shape;
}

QString DomainChecksModal::checkedLine() const {
  const std::optional<QDateTime> at = store_ ? store_->checkedAt(run_.id, domain_) : std::nullopt;
  if (!at) {
    return QString();
  }
  // `store_` is not null here, because without a store there is no time and the method has already
  // returned.
  WorkspaceSession *session = store_->session();
  Clock &clock = session != nullptr ? session->clock() : Clock::system();
  return QStringLiteral("Checked ") +
         Format::relative(at->toUTC().toString(Qt::ISODate), clock.now());
}

// Builds the body for a result and refills `ticks_`, `tickOrder_` and `checked_` with its widgets.
// The old pointers are dropped first; their widgets still belong to the old body, which `render`
// deletes. What is built here besides the ticks' answers must be covered by `shapeOf`, or a change
// to it would not show.
QWidget *DomainChecksModal::sections(const DomainChecks &held) {
  ticks_.clear();
  tickOrder_.clear();
  checked_ = nullptr;
  const auto made = [this](const TickFact &fact) {
    auto *tick = new Tick(fact.label, fact.ok, fact.hint);
    ticks_.insert(fact.key, tick);
    tickOrder_.append(fact.key);
    return tick;
  };
  auto *body = new QWidget;
  auto *parts = new QVBoxLayout(body);
  parts->setContentsMargins(0, 0, 0, 0);
  parts->setSpacing(checksSpacing);
  auto *dns = new QVBoxLayout;
  dns->setSpacing(checksSectionSpacing);
  dns->addWidget(
      checksWord(QStringLiteral("DNS"), Tokens::Typography::label, Palette::textSecondary));
  QList<QWidget *> dnsTicks;
  for (const TickFact &fact : dnsFacts(held)) {
    dnsTicks.append(made(fact));
  }
  dns->addWidget(tickRow(dnsTicks));
  parts->addLayout(dns);
  auto *inboxes = new QVBoxLayout;
  inboxes->setSpacing(checksSectionSpacing);
  inboxes->addWidget(checksWord(
      Format::plural(held.inboxes.size(), QStringLiteral("Inbox"), QStringLiteral("Inboxes")),
      Tokens::Typography::label, Palette::textSecondary));
  if (held.inboxes.isEmpty()) {
    inboxes->addWidget(checksWord(QStringLiteral("No inboxes on this domain yet."),
                                  Tokens::Typography::small, Palette::textMuted));
  }
  WorkspaceSession *session = store_ ? store_->session() : nullptr;
  Clock &clock = session != nullptr ? session->clock() : Clock::system();
  for (const DomainChecks::Inbox &inbox : held.inboxes) {
    QList<Tick *> ticks;
    for (const TickFact &fact : inboxFacts(inbox)) {
      ticks.append(made(fact));
    }
    inboxes->addWidget(new InboxCheckRow(inbox, ticks, clock));
  }
  parts->addLayout(inboxes);
  // The label exists only when there is a time to show, matching the first word of `shapeOf`.
  // Otherwise `checked_` stays null and `render` skips it.
  if (const QString line = checkedLine(); !line.isEmpty()) {
    checked_ = checksWord(line, Tokens::Typography::caption, Palette::textHint);
    parts->addWidget(checked_);
  }
  return body;
}

void DomainChecksModal::checkAgain() {
  if (store_.isNull()) {
    return;
  }
  // The work can outlast both the modal and the store, so it holds guarded pointers and its own
  // copies of the run's id and the domain instead of reading members.
  QPointer<DomainChecksModal> self(this);
  QPointer<InboxSetupStore> store = store_;
  setChecking(true);
  // Not tied to the modal: a check under way still lands in the store once it has gone.
  store_->startWork(
      [self, store, runId = run_.id, domain = domain_](CancelToken cancel) -> QCoro::Task<> {
        if (!store) {
          co_return;
        }
        auto checking = store->loadChecks(runId, domain, true, cancel);
        co_await checking;
        // Closing the modal during the check leaves `self` null, and then there is no button to
        // reset.
        if (self) {
          self->setChecking(false);
        }
      });
}

// Checks, waits and checks again until the modal goes, the token is cancelled or there is no
// session. A coroutine can resume after its object is destroyed, so after each await `self` is
// tested before any member is used.
QCoro::Task<> DomainChecksModal::refreshLoop(CancelToken cancel) {
  QPointer<DomainChecksModal> self(this);
  while (self && !cancel.isCancelled()) {
    InboxSetupStore *store = self->store_;
    WorkspaceSession *session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    // Passed on to `loadChecks` as its third argument, where `checkAgain` passes true whether or
    // not a result is held.
    const bool held = store->checkResult(self->run_.id, self->domain_).has_value();
    self->setChecking(true);
    auto checking = store->loadChecks(self->run_.id, self->domain_, held, cancel);
    co_await checking;
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    self->setChecking(false);
    // Read again after the await, since the store or its session may have gone while the check
    // ran.
    store = self->store_;
    session = store ? store->session() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    // The wait starts when the check has ended, so a slow check delays the next one and the loop
    // does not overlap with itself. A sleep that reports false ends the loop.
    if (!co_await session->clock().sleep(checksLoopWait, cancel)) {
      co_return;
    }
  }
}

} // namespace vto
