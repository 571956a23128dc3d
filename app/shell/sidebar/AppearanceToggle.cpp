/*
 * Shows the theme in use as one icon button and moves to the next on a click. The click changes
 * only the Appearance object; the button takes its new look when that object reports the change,
 * so a change made elsewhere follows the same path. A picture of the old button is then laid on
 * top and faded out. The theme last shown is remembered, so a repeated report does nothing.
 */
#include "shell/sidebar/AppearanceToggle.h"

#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

// The picture of the button that was, fading out above the new one.
class AppearanceToggle::Leaving final : public QWidget {
public:
  explicit Leaving(QWidget *parent) : QWidget(parent) {
    // The overlay lies over the button and would otherwise take its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fade.setOwner(this);
    fade.finish();
  }

  // The fade runs from 0 to 1 and the picture keeps the rest: at 0.25 it is drawn with opacity
  // 0.75. Before the first change there is no picture, which counts as gone.
  double left() const { return picture.isNull() ? 0 : 1 - fade.value(); }

  QPixmap picture;
  Tween fade;

protected:
  void paintEvent(QPaintEvent *) override {
    if (picture.isNull() || left() <= 0) {
      return;
    }
    QPainter painter(this);
    painter.setOpacity(left());
    painter.drawPixmap(0, 0, picture);
  }
};

AppearanceToggle::AppearanceToggle(Appearance *appearance, QWidget *parent)
    : QWidget(parent), appearance_(appearance),
      shown_(appearance != nullptr ? appearance->theme() : Appearance::Theme::system) {
  button_ = new VtoIconButton(label(shown_), iconKey(shown_), ButtonVariant::secondary,
                              ButtonSize::md, false, TooltipPlacement::right, this);
  leaving_ = new Leaving(this);
  leaving_->setGeometry(button_->geometry());
  setFixedSize(button_->size());
  connect(button_, &VtoIconButton::clicked, this, [this] {
    if (appearance_) {
      appearance_->cycle(Appearance::change);
    }
  });
  if (appearance_) {
    connect(appearance_, &Appearance::themeChanged, this, &AppearanceToggle::follow);
  }
}

QString AppearanceToggle::label(Appearance::Theme theme) {
  switch (theme) {
  case Appearance::Theme::light:
    return QStringLiteral("Appearance: Light");
  case Appearance::Theme::dark:
    return QStringLiteral("Appearance: Dark");
  case Appearance::Theme::system:
    break;
  }
  return QStringLiteral("Appearance: System");
}

QString AppearanceToggle::iconKey(Appearance::Theme theme) {
  switch (theme) {
  case Appearance::Theme::light:
    return Icons::sun;
  case Appearance::Theme::dark:
    return Icons::moon;
  case Appearance::Theme::system:
    break;
  }
  return Icons::monitor;
}

double AppearanceToggle::leaving() const {
  return leaving_->left();
}

QSize AppearanceToggle::sizeHint() const {
  return button_->size();
}

void AppearanceToggle::follow() {
  if (!appearance_ || appearance_->theme() == shown_) {
    return;
  }
  shown_ = appearance_->theme();
  if (isVisible() && !reduceMotion()) {
    // The picture must be taken before the label and icon are replaced below; taken later, it
    // would show the new button and there would be nothing to fade.
    leaving_->picture = button_->grab();
    leaving_->setGeometry(button_->geometry());
    leaving_->raise();
    leaving_->fade.start(Appearance::change);
  }
  button_->setLabel(label(shown_));
  button_->setIconKey(iconKey(shown_));
  leaving_->update();
}

} // namespace vto
