#pragma once

#include "overlays/widgets/Tween.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vto {

class Appearance;

// The window's colours changing over a fade when the user picks a theme: a picture of what it
// covers, taken just before the change, fades out above the new colours. It takes no input and
// shows only while it fades; with reduce motion the colours change at once.
class ThemeFade final : public QWidget {
  Q_OBJECT

public:
  // `covered` is the window's content; the fade lies over it, in the same parent.
  ThemeFade(Appearance &appearance, QWidget *covered, QWidget *parent);

  // How much of the old colours still shows: 1 as a change starts, 0 when it is over.
  double left() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void begin(Animation fade);

  QPointer<QWidget> covered_;
  QPixmap picture_;
  Tween fade_;
};

} // namespace vto
