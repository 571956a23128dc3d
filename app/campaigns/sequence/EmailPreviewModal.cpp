/*
 * Shows a campaign's e-mails as rendered for one lead, a step at a time. load() fetches a response
 * holding the rendered steps; go() merely moves index_ and draws from that same response, so
 * paging makes no request, while choosing another lead loads anew. render() rebuilds the view from
 * index_, leadId_, preview_ and error_, and has to follow a change to them. Showing the widget
 * installs an application-wide key filter and starts the load; hiding it removes the filter. The
 * overlay slot is shared with other modals, so overlay changes are made only while this one holds
 * it.
 */
#include "campaigns/sequence/EmailPreviewModal.h"

#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/sequence/TestEmailModal.h"
#include "campaigns/sequence/editor/StepEdits.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/TextEditing.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/Graphemes.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int previewWidth = 720;
constexpr int previewGap = 16;
constexpr int previewHeaderGap = 8;
constexpr int previewSelectWidth = 320;
constexpr int previewCardPad = 16;
constexpr int previewCardRadius = 16;
constexpr int previewAvatarSide = 30;
constexpr int previewBodyMax = 380;
constexpr int previewWarningGlyph = 12;
constexpr double previewDisabledOpacity = 0.4;

// The sender's circle with the first two characters of the name, whole graphemes each.
class PreviewAvatar final : public QWidget {
public:
  explicit PreviewAvatar(QWidget *parent = nullptr) : QWidget(parent) {
    setFixedSize(previewAvatarSide, previewAvatarSide);
  }
  // Taking whole graphemes keeps an accented letter or an emoji from being cut in two. The name is
  // not split into words: "You" gives "Yo".
  void setName(const QString &name) {
    initials_ = Graphemes::first(name, 2).join(QString());
    setAccessibleName(initials_);
    // The text is painted by hand, so a change needs an explicit repaint.
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Colours are resolved on each paint and not stored.
    painter.setBrush(resolved(Palette::surfaceSidebarActive, this));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(resolved(Palette::textPrimary, this));
    painter.setFont(VtoType::inter(11, QFont::DemiBold));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, initials_);
  }

private:
  QString initials_;
};

// The rounded card on the alternate surface.
class PreviewCard final : public QWidget {
public:
  explicit PreviewCard(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(resolved(Palette::borderSubtle, this), 1));
    painter.setBrush(resolved(Palette::surfaceAlt, this));
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the border inside the
    // widget. At a width of 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), previewCardRadius,
                            previewCardRadius);
  }
};

// One warning: the alert icon and the text, in the danger colour.
class PreviewWarning final : public QWidget {
public:
  PreviewWarning(const QString &text, QWidget *parent = nullptr) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    // Leaves 12 + 6 = 18 pixels on the left: the icon is painted there by paintEvent() and is not
    // part of the layout.
    row->setContentsMargins(previewWarningGlyph + 6, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new TextBlock(text,
                                 vtoText({12, 16, QFont::Normal, 0, false, false}, Palette::danger),
                                 true, Qt::AlignLeft | Qt::AlignVCenter, this));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred on the full height of the text: at 16 high the icon starts at (16 - 12) / 2 = 2, at
    // 32 high at 10.
    Icon(QString(Icons::circleAlert), previewWarningGlyph, 2)
        .paint(painter,
               QRectF(0, (height() - previewWarningGlyph) / 2.0, previewWarningGlyph,
                      previewWarningGlyph),
               resolved(Palette::danger, this));
  }
};

// Left and Right page the modal on screen: not while text is edited, and only while this modal
// is the one showing. An acted-on press is taken, so it acts once.
class PreviewKeys final : public QObject {
public:
  // The modal is also the parent, so the filter does not outlive the plain pointer it keeps.
  explicit PreviewKeys(EmailPreviewModal *modal) : QObject(modal), modal_(modal) {}

protected:
  // Installed on the application, this sees events bound for other objects too. Returning true
  // stops the event before its target gets it; false lets it pass.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    // The cast is valid only because the type was checked above.
    return modal_->handleKey(static_cast<QKeyEvent *>(event));
  }

private:
  EmailPreviewModal *modal_;
};

// Dims a disabled paging button to 40 % (the kit's own disabled look is drawn at half).
void dimWhenDisabled(QWidget *button) {
  // render() comes through here on each pass, so the effect from an earlier pass is reused. The
  // button owns it once it is set.
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(button);
    button->setGraphicsEffect(effect);
  }
  // The effect multiplies what the button already draws: 0.4 / 0.5 = 0.8, and 0.8 of a look drawn
  // at half gives 0.4.
  effect->setOpacity(button->isEnabled() ? 1.0 : previewDisabledOpacity / 0.5);
  // An enabled button is painted directly, without going through the effect.
  effect->setEnabled(!button->isEnabled());
}

} // namespace

// Indexes count from zero and the title from one: index 0 of 3 reads "email 1 of 3".
QString EmailPreviewModal::title(int index, qsizetype count) {
  return QStringLiteral("Preview \u00B7 email %1 of %2").arg(index + 1).arg(count);
}

void EmailPreviewModal::present(std::shared_ptr<CampaignStore> store, AppModel *model,
                                Campaign campaign, QList<CampaignLead> leadOptions,
                                std::function<void(int)> onStep, int index) {
  if (model == nullptr || !store) {
    return;
  }
  // Read before the builder runs, because the builder moves store away.
  const qsizetype count = store->sequence()->steps().size();
  model->overlays()->present(title(index, count), std::nullopt, previewWidth, [&] {
    // The arguments are moved out of the captured parameters, so this builder is good for one
    // call.
    return new EmailPreviewModal(std::move(store), model, std::move(campaign),
                                 std::move(leadOptions), std::move(onStep), index);
  });
}

EmailPreviewModal::EmailPreviewModal(std::shared_ptr<CampaignStore> store, AppModel *model,
                                     Campaign campaign, QList<CampaignLead> leadOptions,
                                     std::function<void(int)> onStep, int index, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model), campaign_(std::move(campaign)),
      leadOptions_(std::move(leadOptions)), onStep_(std::move(onStep)), index_(index) {
  setObjectName(QStringLiteral("email-preview"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(previewGap);
  // The setup calls append to the column from top to bottom, so their order is the order on
  // screen. All of them must come before render(), which touches widgets from each.
  setupHeader();
  setupCard();
  setupFooter();
  // Nothing has been fetched yet, so this pass shows the skeleton lines. The first load waits for
  // showEvent().
  render();
}

// Covers destruction with the filter still installed; hideEvent() leaves keys_ null when it has
// already removed it.
EmailPreviewModal::~EmailPreviewModal() {
  if (keys_ != nullptr) {
    qApp->removeEventFilter(keys_);
  }
}

void EmailPreviewModal::setupHeader() {
  auto *row = new QHBoxLayout;
  row->setSpacing(previewHeaderGap);
  // Without leads there is no select and leadSelect_ stays null, which render() checks for.
  if (leadOptions_.isEmpty()) {
    row->addWidget(new TextBlock(QStringLiteral("Sample lead (add leads to preview a real one)"),
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter, this));
  } else {
    leadSelect_ = new VtoSelect(QStringLiteral("Preview as"), QString(), QVariant(), false, this);
    leadSelect_->setMaximumWidth(previewSelectWidth);
    row->addWidget(leadSelect_, 1);
  }
  row->addStretch();
  previous_ = new VtoIconButton(QStringLiteral("Previous email"), QString(Icons::arrowLeft),
                                ButtonVariant::ghost, ButtonSize::sm, false,
                                TooltipPlacement::bottom, this);
  next_ = new VtoIconButton(QStringLiteral("Next email"), QString(Icons::arrowRight),
                            ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom,
                            this);
  // go() refuses positions out of range, so neither arrow needs a check of its own.
  connect(previous_, &VtoIconButton::clicked, this, [this] { go(index_ - 1); });
  connect(next_, &VtoIconButton::clicked, this, [this] { go(index_ + 1); });
  row->addWidget(previous_);
  row->addWidget(next_);
  // The cast relies on the constructor having set a QVBoxLayout; the plain QLayout interface has
  // no addLayout().
  static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void EmailPreviewModal::setupCard() {
  // The banner and the card take turns: render() shows the banner while there is an error and the
  // card otherwise.
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString(), this);
  layout()->addWidget(banner_);
  card_ = new PreviewCard(this);
  auto *column = new QVBoxLayout(card_);
  column->setContentsMargins(previewCardPad, previewCardPad, previewCardPad, previewCardPad);
  column->setSpacing(previewHeaderGap);

  auto *from = new QHBoxLayout;
  from->setSpacing(previewHeaderGap);
  avatar_ = new PreviewAvatar(card_);
  avatar_->setObjectName(QStringLiteral("avatar"));
  from->addWidget(avatar_);
  auto *names = new QVBoxLayout;
  names->setSpacing(0);
  // A copy of the shared type token, so that the heavier weight applies to the sender's name only.
  TypeSpec smallStrong = Tokens::Typography::small;
  smallStrong.weight = QFont::DemiBold;
  senderName_ = new TextBlock(QString(), vtoText(smallStrong, Palette::textPrimary), false,
                              Qt::AlignLeft, card_);
  recipient_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                             false, Qt::AlignLeft, card_);
  names->addWidget(senderName_);
  names->addWidget(recipient_);
  from->addLayout(names, 1);
  column->addLayout(from);

  // Stands in for the subject and the body until the first response arrives; renderCard() switches
  // between them.
  skeletons_ = new QWidget(card_);
  auto *lines = new QVBoxLayout(skeletons_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(previewHeaderGap);
  for (const double fraction : {0.5, 0.9, 0.7}) {
    lines->addWidget(new SkeletonLine(fraction, 14, skeletons_));
  }
  column->addWidget(skeletons_);

  subject_ = new TextBlock(QString(), vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                           true, Qt::AlignLeft, card_);
  column->addWidget(subject_);
  bodyScroll_ = new QScrollArea(card_);
  bodyScroll_->setFrameShape(QFrame::NoFrame);
  bodyScroll_->setWidgetResizable(true);
  bodyScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bodyScroll_->viewport()->setAutoFillBackground(false);
  body_ = new QLabel;
  body_->setWordWrap(true);
  // Markup in an e-mail body is shown as characters. By default QLabel would guess the format and
  // might render it as rich text.
  body_->setTextFormat(Qt::PlainText);
  body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  body_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  body_->setFont(VtoType::font(Tokens::Typography::body));
  // setWidget() takes ownership of the label and also turns its background fill on, so the fill
  // has to be switched off after this call.
  bodyScroll_->setWidget(body_);
  body_->setAutoFillBackground(false); // the card shows through
  column->addWidget(bodyScroll_);
  auto *warnings = new QWidget(card_);
  // Only the layout is kept: renderCard() empties and refills it for each e-mail.
  warnings_ = new QVBoxLayout(warnings);
  warnings_->setContentsMargins(0, 0, 0, 0);
  warnings_->setSpacing(4);
  column->addWidget(warnings);
  layout()->addWidget(card_);
}

void EmailPreviewModal::setupFooter() {
  // The card keeps its natural height however tall the panel is.
  static_cast<QVBoxLayout *>(layout())->addStretch(1);
  auto *row = new QHBoxLayout;
  row->setSpacing(previewHeaderGap);
  row->addStretch();
  test_ = new VtoButton(QStringLiteral("Send a test"), QString(Icons::campaigns),
                        ButtonVariant::secondary, ButtonSize::md);
  done_ =
      new VtoButton(QStringLiteral("Done"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  connect(test_, &VtoButton::clicked, this, &EmailPreviewModal::openTest);
  connect(done_, &VtoButton::clicked, this, [this] {
    // If another modal has taken the slot, a late click must not dismiss that one.
    if (model_ && showsItself()) {
      model_->overlays()->dismiss();
    }
  });
  // Sending a test takes the member role or above. Without it, or without a session, the button is
  // hidden rather than disabled.
  const auto session = store_->session();
  test_->setVisible(session && session->workspace().role.atLeast(Role::member));
  row->addWidget(test_);
  row->addWidget(done_);
  static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

// Compares the slot's content with this very object, since another modal being open is not enough.
bool EmailPreviewModal::showsItself() const {
  return model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this;
}

// Until a lead is picked leadId_ is unset and the first option counts as chosen. With options A, B
// and C that gives A, and B once B's id is set; an id that is not in the list falls back to A as
// well. No options gives no lead.
std::optional<CampaignLead> EmailPreviewModal::chosenLead() const {
  for (const CampaignLead &lead : leadOptions_) {
    if (leadId_ && lead.id == *leadId_) {
      return lead;
    }
  }
  if (leadOptions_.isEmpty()) {
    return std::nullopt;
  }
  return leadOptions_.first();
}

std::optional<PreviewResponse::Variant> EmailPreviewModal::shownVariant() const {
  if (!preview_) {
    return std::nullopt;
  }
  for (const PreviewResponse::Step &step : preview_->steps) {
    // The response numbers steps from 1, so index_ 2 looks for position 3. The match is by
    // position and not by place in the list.
    if (step.position == index_ + 1) {
      const QList<DraftStep> &drafts = store_->sequence()->steps();
      QString letter;
      // The draft may be missing or have no variants, in which case the letter stays empty and the
      // lookup below works with that.
      if (index_ >= 0 && index_ < drafts.size() && !drafts[index_].variants.isEmpty()) {
        // openTest() picks its variant through the same helper, so both start from the variant the
        // draft currently shows.
        letter = drafts[index_].variants[StepEdits::shownIndex(drafts[index_])].label;
      }
      return step.shownVariant(letter);
    }
  }
  return std::nullopt;
}

// Rendering first moves the select to the new lead at once. The earlier preview stays on the card
// until the load answers.
void EmailPreviewModal::setLeadId(const QString &id) {
  leadId_ = id;
  render();
  load();
}

// The newer load takes the older one's place, which ends as a cancellation and changes
// nothing; closing the modal cancels the one running.
void EmailPreviewModal::load() {
  const std::optional<CampaignLead> lead = chosenLead();
  // With no leads the request carries no id.
  const std::optional<QString> leadId = lead ? std::optional<QString>(lead->id) : std::nullopt;
  loading_ = TaskHandle::start([this, leadId](CancelToken cancel) -> QCoro::Task<> {
    // The guard is made before the await, since the modal can be destroyed while the coroutine is
    // suspended. No member may be touched after the await until it has been checked.
    QPointer<EmailPreviewModal> self(this);
    auto previewing = store_->sequence()->preview(leadId, cancel);
    const auto answer = co_await previewing;
    // The cancel check also drops an answer that arrives after a newer load has started, which
    // would otherwise put the previous lead's text back.
    if (!self || cancel.isCancelled()) {
      co_return;
    }
    if (answer) {
      // A success clears the error, which brings the card back in place of the banner.
      preview_ = *answer;
      error_.reset();
    } else {
      const APIError error = APIError::wrap(answer.error());
      if (error.isCancelled()) {
        co_return;
      }
      // The last good preview_ is kept; render() merely hides the card while an error is set.
      error_ = error.userMessage();
    }
    render();
  });
}

void EmailPreviewModal::go(int position) {
  const qsizetype count = store_->sequence()->steps().size();
  // With 3 steps the positions 0 to 2 are accepted; -1 and 3 change nothing.
  if (position < 0 || position >= count) {
    return;
  }
  // Set before the callback and the render, so both see the new position.
  index_ = position;
  if (onStep_) {
    onStep_(position);
  }
  // The title belongs to the overlay, so it is changed only while this modal holds the slot.
  if (model_ && showsItself()) {
    model_->overlays()->retitle(title(position, count), std::nullopt);
  }
  render();
}

void EmailPreviewModal::openTest() {
  const QList<DraftStep> &drafts = store_->sequence()->steps();
  // Besides stopping when there is nothing to send, this makes the element lookups below valid.
  if (model_.isNull() || index_ < 0 || index_ >= drafts.size() ||
      drafts[index_].variants.isEmpty()) {
    return;
  }
  const DraftStep &step = drafts[index_];
  // Taken by value, since step refers into the sequence's own list and the test modal needs a
  // variant of its own.
  const DraftVariant variant = step.variants[StepEdits::shownIndex(step)];
  const std::optional<CampaignLead> lead = chosenLead();
  TestEmailModal *content = nullptr;
  // A local and not model_, because the lines after present() still need the model when this
  // object may be gone. The builder captures these locals by reference for the same reason.
  AppModel *model = model_;
  // Presenting replaces this modal, which goes with it: everything needed is copied first.
  auto store = store_;
  const Campaign campaign = campaign_;
  const int number = index_ + 1;
  model->overlays()->present(QStringLiteral("Send a test"),
                             TestEmailModal::description(number, variant.label, lead), 520, [&] {
                               content = new TestEmailModal(store, model, campaign, number, variant,
                                                            lead);
                               return content;
                             });
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->sendButton();
  }
}

bool EmailPreviewModal::handleKey(const QKeyEvent *key) {
  // With a text field in focus the arrows must move the cursor, so the press is passed on.
  if ((key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) || !showsItself() ||
      !isVisible() || textEditingActive() || isEditableText(QApplication::focusWidget())) {
    return false;
  }
  const qsizetype count = store_->sequence()->steps().size();
  // At either end the press is not taken and travels on: with 3 e-mails and index_ 2, Right fails
  // 2 < 2 and falls through to false.
  if (key->key() == Qt::Key_Left && index_ > 0) {
    go(index_ - 1);
    return true;
  }
  if (key->key() == Qt::Key_Right && index_ < count - 1) {
    go(index_ + 1);
    return true;
  }
  return false;
}

void EmailPreviewModal::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A null keys_ means the modal is not currently set up as shown, so a repeated show event
  // neither installs a second filter nor loads again. After a hide, the next show does both
  // afresh.
  if (keys_ == nullptr) {
    keys_ = new PreviewKeys(this);
    qApp->installEventFilter(keys_);
    load();
  }
}

void EmailPreviewModal::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (keys_ != nullptr) {
    qApp->removeEventFilter(keys_);
    // Deleted later and not at once, because a hide could come about while the filter is still
    // handling a key press.
    keys_->deleteLater();
    keys_ = nullptr;
  }
}

void EmailPreviewModal::resizeEvent(QResizeEvent *event) {
  // A new width wraps the body differently, so its height is worked out again.
  QWidget::resizeEvent(event);
  fitBody();
}

// As high as the body's text at the card's width, up to the most the card gives it; beyond
// that the text scrolls.
void EmailPreviewModal::fitBody() {
  // The text has the card's width less the padding on both sides: 600 leaves 600 - 32 = 568. The
  // lower bound of 1 covers a card that has not been laid out yet.
  const int width = std::max(1, card_->width() - 2 * previewCardPad);
  // Text 200 high gets 200, while text 900 high gets 380 and scrolls.
  bodyScroll_->setFixedHeight(std::clamp(body_->heightForWidth(width), 1, previewBodyMax));
}

void EmailPreviewModal::render() {
  const qsizetype count = store_->sequence()->steps().size();
  // With no steps both arrows are off: 0 > 0 fails, and so does 0 < -1, as the count is signed.
  previous_->setEnabled(index_ > 0);
  next_->setEnabled(index_ < count - 1);
  dimWhenDisabled(previous_);
  dimWhenDisabled(next_);
  if (leadSelect_ != nullptr) {
    const std::optional<CampaignLead> chosen = chosenLead();
    leadSelect_->setValue(chosen ? chosen->email : QStringLiteral("Lead"));
    // The items are rebuilt on each pass so that the mark follows the chosen lead.
    QList<VtoMenuItem> items;
    // The actions are kept by the menu items, so they hold a guarded pointer in case one runs
    // after the modal is gone.
    QPointer<EmailPreviewModal> self(this);
    for (const CampaignLead &lead : leadOptions_) {
      const QString name = lead.name();
      items << VtoMenuItem(lead.id, lead.email, std::nullopt, false,
                           chosen && chosen->id == lead.id,
                           name.isEmpty() ? std::nullopt : std::optional<QString>(name), false,
                           false, std::nullopt, [self, id = lead.id] {
                             if (self) {
                               self->setLeadId(id);
                             }
                           });
    }
    leadSelect_->setItems(QVariant::fromValue(items));
  }
  banner_->setVisible(error_.has_value());
  card_->setVisible(!error_.has_value());
  if (error_) {
    banner_->setText(QStringLiteral("Preview failed. ") + *error_);
  }
  // Runs even while the card is hidden, so its content is current when it shows again.
  renderCard();
}

void EmailPreviewModal::renderCard() {
  const std::optional<PreviewResponse::Sender> sender =
      preview_ ? preview_->sender : std::optional<PreviewResponse::Sender>();
  const QString displayName = sender ? sender->displayName.value_or(QString()) : QString();
  static_cast<PreviewAvatar *>(avatar_)->setName(displayName.isEmpty() ? QStringLiteral("You")
                                                                       : displayName);
  senderName_->setText(displayName.isEmpty() ? QStringLiteral("Your inbox") : displayName);
  const bool hasLead = preview_ && preview_->lead.has_value();
  recipient_->setText(QStringLiteral("to ") +
                      (hasLead ? preview_->lead->email : QStringLiteral("lead")));
  skeletons_->setVisible(!preview_.has_value());
  subject_->setVisible(preview_.has_value());
  bodyScroll_->setVisible(preview_.has_value());
  // takeAt() hands over the layout item but does not delete the widget in it, so both are deleted
  // here. The loop ends when it returns null.
  while (QLayoutItem *item = warnings_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Comes after the clearing above, so no old warnings remain beside the skeleton lines.
  if (!preview_) {
    return;
  }
  const std::optional<PreviewResponse::Variant> variant = shownVariant();
  // A step missing from the response and a variant without a subject look the same here: the muted
  // "(no subject)".
  const bool blank = !variant || variant->subject.isEmpty();
  subject_->setText(blank ? QStringLiteral("(no subject)") : variant->subject);
  subject_->setStyle(
      vtoText(Tokens::Typography::bodyStrong, blank ? Palette::textMuted : Palette::textPrimary));
  body_->setText(variant ? variant->body : QStringLiteral(" "));
  QPalette palette = body_->palette();
  // The body is a plain QLabel, which draws its text in the palette's WindowText colour, so the
  // resolved colour is put there on each pass.
  palette.setColor(QPalette::WindowText, resolved(Palette::textPrimary.withOpacity(0.86), this));
  body_->setPalette(palette);
  // Has to follow setText(), because the height is measured from the new text.
  fitBody();
  if (variant) {
    for (const QString &warning : variant->remarks()) {
      warnings_->addWidget(new PreviewWarning(warning));
    }
  }
}

} // namespace vto
