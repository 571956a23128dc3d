/*
 * Opens the release notes as a modal and builds what it shows. present() settles the title and
 * description, has the overlay host create the view, then names Continue as the modal's default
 * button. The view is one column: a scroll area with either the card or the history and, under the
 * card, a row of buttons. build() chooses between them from afterUpdate_ and all_, so a switch
 * means changing all_ and building again. showAll() does that once and, unless motion is reduced,
 * fades the new body in.
 */
#include "notify/WhatsNewView.h"

#include "notify/whatsnew/Earlier.h"
#include "notify/whatsnew/Feature.h"

#include "core/AppModel.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr double whatsNewWidth = 620;
constexpr double whatsNewMaxHeight = 600;
constexpr double whatsNewSwitchTime = 0.16;

TextBlock *whatsNewLine(const QString &text, const VtoTextStyle &style, QWidget *parent) {
  return new TextBlock(text, style, true, Qt::AlignLeft | Qt::AlignTop, parent);
}

} // namespace

WhatsNewView::WhatsNewView(bool afterUpdate, AppModel *model, QWidget *parent)
    : WhatsNewView(afterUpdate, model, Changelog::shared(), AppFlavor::isTest(), parent) {}

WhatsNewView::WhatsNewView(bool afterUpdate, AppModel *model, Changelog notes, bool testFlavour,
                           QWidget *parent)
    : QWidget(parent), afterUpdate_(afterUpdate), model_(model), notes_(std::move(notes)),
      testFlavour_(testFlavour) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(20);
  // Comes last, since it fills column_ and reads the notes and both flags.
  build();
}

WhatsNewView::~WhatsNewView() = default;

void WhatsNewView::present(AppModel *model, bool afterUpdate) {
  present(
      model, afterUpdate, Changelog::shared(), AppFlavor::isTest(),
      BundleInfo::main().text(QStringLiteral("CFBundleShortVersionString")).value_or(QString()));
}

void WhatsNewView::present(AppModel *model, bool afterUpdate, Changelog notes, bool testFlavour,
                           const QString &version) {
  if (model == nullptr) {
    return;
  }
  const QString title =
      afterUpdate ? QStringLiteral("You're on version ") + version : QStringLiteral("What's new");
  const std::optional<QString> description =
      afterUpdate
          ? std::nullopt
          : std::optional(QStringLiteral("Every update to Vantoro for Linux, newest first."));
  WhatsNewView *content = nullptr;
  // The builder captures locals by reference and moves the notes out, so it has to run during this
  // call and no more than once.
  model->overlays()->present(title, description, whatsNewWidth, [&] {
    content = new WhatsNewView(afterUpdate, model, std::move(notes), testFlavour);
    return content;
  });
  // content is still null if the host did not run the builder. Opened as the history, the view has
  // no Continue button, so the default button set here is null.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->continueButton();
  }
}

void WhatsNewView::showAll() {
  if (all_) {
    return;
  }
  // Set before build(), which picks the body by this flag.
  all_ = true;
  build();
  if (reduceMotion()) {
    return;
  }
  // The history fades in where the card was.
  fade_ = new QGraphicsOpacityEffect(scroll_);
  // Zero before the effect is attached, so the history is not drawn at full strength ahead of the
  // first step.
  fade_->setOpacity(0);
  scroll_->setGraphicsEffect(fade_);
  fadeIn_ = new QVariantAnimation(this);
  fadeIn_->setStartValue(0.0);
  fadeIn_->setEndValue(1.0);
  fadeIn_->setDuration(Animation{whatsNewSwitchTime, Motion::easeInOut}.msecs());
  fadeIn_->setEasingCurve(Animation{whatsNewSwitchTime, Motion::easeInOut}.easing());
  // Guarded, so the finish handler can tell if the scroll area was destroyed while the fade ran.
  QPointer<QWidget> faded = scroll_;
  connect(fadeIn_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    if (fade_) {
      fade_->setOpacity(value.toDouble());
    }
  });
  connect(fadeIn_, &QVariantAnimation::finished, this, [this, faded] {
    // Drawing through the effect costs a picture of the whole body per frame: it goes.
    if (faded) {
      // Qt deletes a widget's effect when another, or null, is set in its place, which is why
      // fade_ is cleared right after.
      faded->setGraphicsEffect(nullptr);
    }
    fade_ = nullptr;
  });
  // The animation deletes itself on stopping, so fadeIn_ may be used only while the fade runs.
  fadeIn_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Runs from the constructor, when there is nothing to remove yet, and again from showAll(), when
// the old scroll area and buttons go first.
void WhatsNewView::build() {
  if (scroll_) {
    column_->removeWidget(scroll_);
    scroll_->deleteLater();
    scroll_ = nullptr;
  }
  if (buttons_) {
    column_->removeWidget(buttons_);
    // Deferred because showAll() can be running from a click on seeAll_, a child of this row that
    // is still delivering its signal. continue_ and seeAll_ turn null by themselves once the row
    // is destroyed.
    buttons_->deleteLater();
    buttons_ = nullptr;
  }
  QWidget *body = afterUpdate_ && !all_ ? buildCard() : buildHistory();
  scroll_ = new ModalScroll(whatsNewMaxHeight, body, this);
  column_->insertWidget(0, scroll_);
  if (afterUpdate_ && !all_) {
    buttons_ = new QWidget(this);
    auto *row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    // With a single release the history would add nothing to the card, so the button is left out
    // and seeAll_ stays null.
    if (notes_.releases.size() >= 2) {
      seeAll_ = new VtoButton(QStringLiteral("See all updates"), QString(Icons::history),
                              ButtonVariant::ghost, ButtonSize::md, false, false, buttons_);
      connect(seeAll_, &VtoButton::clicked, this, &WhatsNewView::showAll);
      row->addWidget(seeAll_);
    }
    // Keeps "See all updates" at the left edge and pushes Continue to the right.
    row->addStretch();
    continue_ = new VtoButton(QStringLiteral("Continue"), std::nullopt, ButtonVariant::primary,
                              ButtonSize::md, false, false, buttons_);
    connect(continue_, &VtoButton::clicked, this, [this] {
      if (model_) {
        model_->overlays()->dismiss();
      }
    });
    row->addWidget(continue_);
    column_->addWidget(buttons_);
  }
}

QWidget *WhatsNewView::buildCard() {
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  // The release just updated to; without an entry for it (a forced check), the newest.
  std::optional<Changelog::Release> featured = notes_.current();
  if (!featured && !notes_.releases.isEmpty()) {
    featured = notes_.releases.constFirst();
  }
  // With no releases at all the card's body stays empty.
  if (featured) {
    column->addWidget(new Feature(*featured, false, body));
  }
  return body;
}

// Features the upcoming release if there is one, else the first in the list, and puts the rest
// below. With 1.3, 1.2 and 1.1 and nothing upcoming, 1.3 is featured and the other two are
// earlier; with an upcoming 1.4, all three are earlier.
QWidget *WhatsNewView::buildHistory() {
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(24);
  const auto upcoming = notes_.upcoming(testFlavour_);
  std::optional<Changelog::Release> featured = upcoming;
  if (!featured && !notes_.releases.isEmpty()) {
    featured = notes_.releases.constFirst();
  }
  if (!featured) {
    column->addWidget(whatsNewLine(QStringLiteral("Nothing here yet."),
                                   vtoText(Tokens::Typography::small, Palette::textMuted), body));
    return body;
  }
  column->addWidget(new Feature(*featured, upcoming.has_value(), body));

  QList<Changelog::Release> earlier;
  for (const Changelog::Release &release : notes_.releases) {
    // Compared by version, so a featured release that is also in the list is not shown twice.
    if (release.version != featured->version) {
      earlier << release;
    }
  }
  if (earlier.isEmpty()) {
    return body;
  }
  auto *list = new QVBoxLayout;
  list->setSpacing(0);
  list->addWidget(whatsNewLine(QStringLiteral("Earlier updates"),
                               vtoText(Tokens::Typography::overline, Palette::textMuted), body));
  list->addSpacing(12);
  for (qsizetype index = 0; index < earlier.size(); ++index) {
    // The first row goes without the gap and dividing line that separate the later ones.
    list->addWidget(new Earlier(earlier.at(index), index == 0, body));
  }
  column->addLayout(list);
  return body;
}

} // namespace vto
