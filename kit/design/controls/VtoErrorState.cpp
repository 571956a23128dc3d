/*
 * Builds the column once and afterwards changes only its message, reference and button. The
 * constructor lays out all the parts and then passes its error through `setError`, so the first
 * error and later ones take the same path. The reference is a plain label coloured through its
 * palette, so `applyScheme` runs at construction and again before each paint to follow the theme.
 */
#include "design/controls/VtoErrorState.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QLabel>

namespace vto {

namespace {
constexpr int retryGap = int(Tokens::Space::s2);
} // namespace

VtoErrorState::VtoErrorState(const QString &title, const APIError &error, bool retrying,
                             QWidget *parent)
    : StatePanel(parent),
      message_(new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                             true, Qt::AlignHCenter)),
      reference_(new QLabel),
      retry_(new VtoButton(QStringLiteral("Retry"), std::nullopt, ButtonVariant::primary,
                           ButtonSize::md, retrying, false)) {
  addIconDisc(QStringLiteral("triangle-alert"), Palette::danger, Palette::dangerSoft);
  addCentred(new TextBlock(title, vtoText(Tokens::Typography::heading, Palette::textPrimary), true,
                           Qt::AlignLeft));
  addFull(message_);
  reference_->setFont(VtoType::mono());
  reference_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Keeps Qt from reading a reference as rich text when it happens to look like markup.
  reference_->setTextFormat(Qt::PlainText);
  addCentred(reference_);
  addCentred(retry_, retryGap);
  connect(retry_, &QAbstractButton::clicked, this, &VtoErrorState::retry);
  setError(error);
  applyScheme();
}

void VtoErrorState::setError(const APIError &error) {
  message_->setText(error.userMessage());
  const std::optional<QString> reference = error.reference();
  reference_->setText(reference ? QStringLiteral("Reference ") + *reference : QString());
  // `referenceLine` tells by this hiding, not by the empty text, that there is no reference.
  reference_->setVisible(reference.has_value());
  updateGeometry();
}

bool VtoErrorState::isRetrying() const {
  return retry_->isLoading();
}

void VtoErrorState::setRetrying(bool retrying) {
  retry_->setLoading(retrying);
}

QLabel *VtoErrorState::referenceLine() const {
  // `isHidden` is true only for a line hidden itself; `isVisible` would also be false while the
  // parent is not shown yet.
  return reference_->isHidden() ? nullptr : reference_;
}

void VtoErrorState::applyScheme() {
  const ColorScheme scheme = schemeFor(this);
  // Runs at every paint, so the label's palette is touched only when the scheme differs from the
  // last one applied.
  if (appliedScheme_ == int(scheme)) {
    return;
  }
  appliedScheme_ = int(scheme);
  QPalette palette = reference_->palette();
  palette.setColor(QPalette::WindowText, Palette::textHint.resolved(scheme));
  palette.setColor(QPalette::Highlight, Palette::brandSoft.resolved(scheme));
  palette.setColor(QPalette::HighlightedText, Palette::textPrimary.resolved(scheme));
  reference_->setPalette(palette);
}

void VtoErrorState::paintEvent(QPaintEvent *event) {
  applyScheme();
  StatePanel::paintEvent(event);
}

} // namespace vto
