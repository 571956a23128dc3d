/*
 * Draws a settings row as one checkable button and slides the switch's knob when its value
 * changes. A click or setOn() changes the checked state; the toggled handler then updates the
 * spoken value and starts the knob's animation, and paintEvent() draws the knob wherever it has
 * got to. Measuring and painting both take the text column from textWidth(), so the height
 * reported is the height the wrapped text needs.
 */
#include "design/controls/VtoToggle.h"

#include "design/controls/VtoSwitch.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// The row's items are 16 apart around a spacer of at least 8.
constexpr double rowGap = 2 * Tokens::Space::s4 + Tokens::Space::s2;
constexpr double lineGap = Tokens::Space::s0_5;
constexpr double switchDrop = 1;

const VtoTextStyle &labelStyle() {
  static const VtoTextStyle style = vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary);
  return style;
}

const VtoTextStyle &descriptionStyle() {
  static const VtoTextStyle style = vtoText(Tokens::Typography::small, Palette::textMuted);
  return style;
}

QString onWord() {
  return QStringLiteral("On");
}
QString offWord() {
  return QStringLiteral("Off");
}

} // namespace

VtoToggle::VtoToggle(const QString &label, std::optional<QString> description, bool isOn,
                     bool disabled, QWidget *parent)
    : VtoControl(parent), label_(label), description_(std::move(description)), knob_(isOn ? 1 : 0) {
  knob_.setOwner(this);
  setCheckable(true);
  // Set before toggled is connected: knob_ already starts at its end position, so a row built on
  // does not slide in.
  setChecked(isOn);
  setEnabled(!disabled);
  setAccessibleName(label_);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Read out as a switch: checkable, with its value in words.
  setAccessibleDescription(isOn ? onWord() : offWord());
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    setAccessibleDescription(on ? onWord() : offWord());
    knob_.animateTo(on ? 1 : 0,
                    Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
    update();
  });
}

void VtoToggle::setOn(bool on) {
  // An equal value emits nothing; a new one emits toggled but not clicked, so the knob moves and
  // the caller hears no user flip.
  setChecked(on);
}

void VtoToggle::setLabel(const QString &label) {
  if (label_ != label) {
    label_ = label;
    setAccessibleName(label_);
    // A new label may wrap to another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
  }
}

void VtoToggle::setDescription(std::optional<QString> description) {
  if (description_ != description) {
    description_ = std::move(description);
    updateGeometry();
    update();
  }
}

double VtoToggle::textWidth(double rowWidth) const {
  // With a rowGap of 16 + 8 + 16 = 40 and a switch 44 wide, say, a row of 300 leaves 216 for text;
  // a row narrower than 84 gives 0.
  return std::max(0.0, rowWidth - rowGap - VtoSwitch::switchSize().width());
}

QRectF VtoToggle::switchRect() const {
  const QSize size = VtoSwitch::switchSize();
  return QRectF(QPointF(width() - size.width(), switchDrop), QSizeF(size));
}

int VtoToggle::heightForWidth(int width) const {
  double height = labelStyle().measure(label_, textWidth(width)).height();
  if (description_) {
    height += lineGap + descriptionStyle().measure(*description_, textWidth(width)).height();
  }
  // Short text must not cut the switch off, so the taller of the two decides, rounded up to whole
  // pixels.
  return int(std::ceil(std::max(height, switchDrop + VtoSwitch::switchSize().height())));
}

QSize VtoToggle::sizeHint() const {
  // Ideally each text takes one line.
  double text = labelStyle().measure(label_).width();
  if (description_) {
    text = std::max(text, descriptionStyle().measure(*description_).width());
  }
  const int width = int(std::ceil(text + rowGap + VtoSwitch::switchSize().width()));
  return QSize(width, heightForWidth(width));
}

QSize VtoToggle::minimumSizeHint() const {
  const int width = int(rowGap + VtoSwitch::switchSize().width());
  return QSize(width, int(switchDrop + VtoSwitch::switchSize().height()));
}

void VtoToggle::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(contentOpacity());
  const double textW = textWidth(width());
  // Measured at the width heightForWidth() used, since the description starts right under the
  // wrapped label.
  const double labelH = labelStyle().measure(label_, textW).height();
  labelStyle().draw(painter, QRectF(0, 0, textW, labelH), label_, scheme,
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  if (description_) {
    const double top = labelH + lineGap;
    descriptionStyle().draw(painter, QRectF(0, top, textW, height() - top), *description_, scheme,
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  }
  VtoSwitch::paint(painter, switchRect().topLeft(), knob_.value(), scheme);
}

} // namespace vto
