/*
 * Runs the add-account modal as two steps in one place: a list of cards, then the form of the
 * chosen way. present() checks membership and opens the modal; a card click leads to choose(), and
 * a flow's Back button leads to goBack(). Both swap the content through one StepSwap and keep way_
 * and cards_ matching what it shows. They change the modal's title and Return button only after
 * confirming that this widget is the content of the modal on screen.
 */
#include "accounts/connect/AddAccountModal.h"

#include "accounts/AccountsStore.h"
#include "accounts/ProviderMark.h"
#include "accounts/connect/AddAccountFlows.h"
#include "accounts/connect/GoogleWorkspaceFlow.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/widgets/StepSwap.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double addModalWidth = 520;
constexpr int addModalCardGap = 12;
constexpr int wayCardPadding = 16;
constexpr int wayCardGap = 16;
constexpr double wayCardRadius = 10;
constexpr double wayCardMark = 20;
constexpr double wayCardChevron = 16;
constexpr double wayCardChevronStroke = 1.75;
const QString addModalQuestion = QStringLiteral("Where does the inbox live?");

// Lets the card take every click on its parts.
void wayCardPassClicks(QWidget *part) {
  part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

WayCard::WayCard(const QString &title, const QString &text, std::optional<QString> tag,
                 AccountWords::Brand mark, QWidget *parent)
    : QAbstractButton(parent) {
  look_.setOwner(this);
  setAccessibleName(title);
  // The card can be reached with Tab, but a click does not move the focus to it.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  applyPointer(this, VtoCursor::link);
  auto *row = new QHBoxLayout(this);
  // The chevron is painted by paintEvent and is no child widget, so the layout has to leave room
  // for it: 16 padding + 16 chevron + 16 gap makes a right margin of 48. Changing the chevron's
  // size or place means changing both spots.
  row->setContentsMargins(wayCardPadding, wayCardPadding,
                          wayCardPadding + int(wayCardChevron) + wayCardGap, wayCardPadding);
  row->setSpacing(wayCardGap);
  auto *brand = new ProviderMark(mark);
  brand->setFixedSize(int(wayCardMark), int(wayCardMark));
  wayCardPassClicks(brand);
  auto *markBox = new QVBoxLayout;
  markBox->setContentsMargins(0, 2, 0, 0);
  markBox->addWidget(brand);
  // Pins the mark to the top, beside the title, when the text makes the card taller.
  markBox->addStretch();
  row->addLayout(markBox);

  auto *column = new QVBoxLayout;
  column->setSpacing(4);
  auto *titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  auto *name = new TextBlock(title, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                             false, Qt::AlignLeft | Qt::AlignVCenter);
  wayCardPassClicks(name);
  titleRow->addWidget(name);
  if (tag) {
    auto *badge = new VtoBadge(*tag, BadgeTone::brand);
    wayCardPassClicks(badge);
    titleRow->addWidget(badge, 0, Qt::AlignVCenter);
  }
  // Takes the spare width, so the badge stays next to the title.
  titleRow->addStretch();
  column->addLayout(titleRow);
  auto *line = new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted), true,
                             Qt::AlignLeft | Qt::AlignTop);
  wayCardPassClicks(line);
  column->addWidget(line);
  row->addLayout(column, 1);
}

void WayCard::enterEvent(QEnterEvent *event) {
  QAbstractButton::enterEvent(event);
  setHover(true);
}

void WayCard::leaveEvent(QEvent *event) {
  QAbstractButton::leaveEvent(event);
  setHover(false);
}

// Returns early when nothing changed, so a repeated event does not start the animation again. The
// duration goes through Motion::resolved with the reduced-motion setting.
void WayCard::setHover(bool hover) {
  if (hover_ == hover) {
    return;
  }
  hover_ = hover;
  look_.animateTo(hover ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
}

// Paints from the bottom up: card, hover tint, border, chevron. The amount t runs from 0 at rest
// to 1 when hovered and drives both the tint's opacity and the border's blend, so the two fade
// together.
void WayCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const double t = look_.value();
  const QRectF card(rect());
  ControlPaint::fill(painter, card, wayCardRadius, Palette::surfaceCard.resolved(scheme));
  if (t > 0) {
    // The hover tint is translucent: it lies over the card.
    painter.setOpacity(t);
    ControlPaint::fill(painter, card, wayCardRadius, Palette::rowHover.resolved(scheme));
    // Back to full opacity, or the border and chevron would fade along with the tint.
    painter.setOpacity(1);
  }
  ControlPaint::strokeInside(painter, card, wayCardRadius,
                             ControlPaint::mix(Palette::borderDefault.resolved(scheme),
                                               Palette::borderStrong.resolved(scheme), t));
  // Placed from the right edge and centred vertically: on a card 520 wide it starts at 520 - 16 -
  // 16 = 488.
  const QRectF chevron(width() - wayCardPadding - wayCardChevron, (height() - wayCardChevron) / 2,
                       wayCardChevron, wayCardChevron);
  ControlPaint::icon(painter, chevron, QString(Icons::chevronRight),
                     Palette::textHint.resolved(scheme), wayCardChevronStroke);
}

FlowHead::FlowHead(const QString &text, std::function<void()> back, QWidget *parent)
    : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto *button =
      new VtoIconButton(QStringLiteral("Back"), QString(Icons::arrowLeft), ButtonVariant::ghost,
                        ButtonSize::sm, false, TooltipPlacement::bottom);
  back_ = button;
  row->addWidget(button, 0, Qt::AlignVCenter);
  row->addWidget(new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textMuted), false,
                               Qt::AlignLeft | Qt::AlignVCenter),
                 1, Qt::AlignVCenter);
  // The callback is moved into the connection, which lives as long as this row. It may be empty,
  // and calling an empty std::function throws, hence the test.
  connect(button, &QAbstractButton::clicked, this, [back = std::move(back)] {
    if (back) {
      back();
    }
  });
}

// These strings are also the step keys given to StepSwap, and wayFrom reads them back, so each way
// needs its own.
QString AddAccountModal::rawValue(Way way) {
  switch (way) {
  case Way::google:
    return QStringLiteral("google");
  case Way::microsoft:
    return QStringLiteral("microsoft");
  case Way::smtp:
    return QStringLiteral("smtp");
  }
  return {};
}

// Searches through rawValue instead of keeping a second table, so the two directions cannot drift
// apart. The match is exact: "smtp" is found, "SMTP" gives nullopt.
std::optional<AddAccountModal::Way> AddAccountModal::wayFrom(const QString &raw) {
  for (const Way way : allWays()) {
    if (rawValue(way) == raw) {
      return way;
    }
  }
  return std::nullopt;
}

// wayFrom looks through this list, so a new way that is not added here cannot be found by its
// string.
const QList<AddAccountModal::Way> &AddAccountModal::allWays() {
  static const QList<Way> ways{Way::google, Way::microsoft, Way::smtp};
  return ways;
}

QString AddAccountModal::heading(Way way) {
  switch (way) {
  case Way::google:
    return QStringLiteral("Google Workspace");
  case Way::microsoft:
    return QStringLiteral("Microsoft 365");
  case Way::smtp:
    return QStringLiteral("SMTP / IMAP");
  }
  return {};
}

AddAccountModal::AddAccountModal(AccountsStore *store, AppModel *model, std::optional<Way> way,
                                 RampupHook rampup, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), way_(way), rampup_(std::move(rampup)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  steps_ = new StepSwap;
  column->addWidget(steps_);
  // An empty QVariant is the chooser's step key; a flow uses its way's string.
  steps_->setStep(way ? QVariant(rawValue(*way)) : QVariant(), true,
                  way ? flowFor(*way) : chooser());
}

AddAccountModal *AddAccountModal::present(AccountsStore *store, AppModel *model,
                                          std::optional<Way> way, RampupHook rampup) {
  if (model == nullptr) {
    return nullptr;
  }
  // A null store, a store without a session and a role below member all end in the same toast and
  // a null result.
  WorkspaceSession *session = store != nullptr ? store->session() : nullptr;
  if (session == nullptr || !session->workspace().role.atLeast(Role::member)) {
    model->toasts()->show(QStringLiteral("Only members can add accounts."), Toasts::Tone::error);
    return nullptr;
  }
  AddAccountModal *content = nullptr;
  // The builder captures locals by reference and moves the hook away, so it relies on being called
  // once, before present() returns. If it is not called, content stays null and so does the
  // result.
  model->overlays()->present(QStringLiteral("Add account"),
                             way ? std::nullopt : std::optional<QString>(addModalQuestion),
                             addModalWidth, [&] {
                               content = new AddAccountModal(store, model, way, std::move(rampup));
                               return content;
                             });
  // The constructor already built this flow, but the title and the Return button can be set only
  // once the modal is shown with this content. choose() does that and replaces the constructor's
  // flow with a new one.
  if (content != nullptr && way) {
    content->choose(*way);
  }
  return content;
}

QWidget *AddAccountModal::chooser() {
  // The old entries point at cards of an earlier list, so they go before new ones are added.
  cards_.clear();
  auto *list = new QWidget;
  auto *column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(addModalCardGap);
  struct Choice {
    Way way;
    QString title;
    QString text;
    std::optional<QString> tag;
    AccountWords::Brand mark;
  };
  const Choice choices[] = {
      {Way::google, QStringLiteral("Google Workspace"),
       QStringLiteral("Every inbox on your domain at once. One click in Google Admin, nothing to "
                      "type per inbox."),
       QStringLiteral("Recommended"), AccountWords::Brand::google},
      {Way::microsoft, QStringLiteral("Microsoft 365 / Outlook"),
       QStringLiteral("An app registration from your Microsoft admin: tenant, client id and "
                      "secret."),
       std::nullopt, AccountWords::Brand::microsoft},
      {Way::smtp, QStringLiteral("SMTP / IMAP"),
       QStringLiteral("Any other email provider: the server addresses and an app password."),
       std::nullopt, AccountWords::Brand::smtp},
  };
  for (const Choice &choice : choices) {
    auto *card = new WayCard(choice.title, choice.text, choice.tag, choice.mark);
    column->addWidget(card);
    cards_.append({choice.way, card});
    // The way is copied into the handler because choice refers to an array that is gone when the
    // card is clicked.
    connect(card, &QAbstractButton::clicked, this, [this, way = choice.way] { choose(way); });
  }
  return list;
}

// Builds a new flow on each call and leaves way_ to the callers. Back holds a weak pointer, so a
// late call after the modal's content is destroyed does nothing. The Google flow is given no
// rampup hook.
QWidget *AddAccountModal::flowFor(Way way) {
  const auto back = [self = QPointer<AddAccountModal>(this)] {
    if (self) {
      self->goBack();
    }
  };
  switch (way) {
  case Way::microsoft:
    return new MicrosoftFlow(store_, model_, back, rampup_);
  case Way::smtp:
    return new SMTPFlow(store_, model_, back, rampup_);
  case Way::google:
    return new GoogleWorkspaceFlow(store_, model_, back);
  }
  return nullptr;
}

// Gives null while a flow shows, because choose() empties the list and a modal constructed on a
// flow never fills it.
WayCard *AddAccountModal::card(Way way) const {
  for (const auto &[cardWay, card] : cards_) {
    if (cardWay == way) {
      return card;
    }
  }
  return nullptr;
}

// way_ tells whether the step on screen is a flow; without it the content is the chooser, which
// must not be returned as one.
QWidget *AddAccountModal::flow() const {
  return way_ ? steps_->content() : nullptr;
}

void AddAccountModal::choose(Way way) {
  way_ = way;
  // The cards leave the screen with the swap below, so their pointers are dropped first.
  cards_.clear();
  QWidget *shown = flowFor(way);
  steps_->setStep(rawValue(way), true, shown);
  if (model_.isNull()) {
    return;
  }
  const auto &modal = model_->overlays()->modal();
  // Without this test a different modal, or one whose content is not yet in place, could be given
  // this flow's title and Return button.
  if (!modal || modal->content() != this) {
    return;
  }
  model_->overlays()->retitle(heading(way), std::nullopt);
  // Return is tied to the add button for flows derived from ConnectionAddFlow. For another kind of
  // flow the cast gives null and the default button stays as it was.
  if (auto *adding = qobject_cast<ConnectionAddFlow *>(shown); adding && modal->widgets) {
    modal->widgets->defaultButton = adding->addButton();
  }
}

// Reverses choose(): way_ is emptied, chooser() fills cards_ again, and the false passed to
// setStep marks the step as backward. Values typed in the flow are not carried over, since
// choosing a way again constructs a new form.
void AddAccountModal::goBack() {
  way_.reset();
  steps_->setStep(QVariant(), false, chooser());
  if (model_.isNull()) {
    return;
  }
  const auto &modal = model_->overlays()->modal();
  if (!modal || modal->content() != this) {
    return;
  }
  model_->overlays()->retitle(QStringLiteral("Add account"), addModalQuestion);
  if (modal->widgets) {
    // The add button belongs to the flow being left, so Return must stop pointing at it.
    modal->widgets->defaultButton = nullptr;
  }
}

} // namespace vto
