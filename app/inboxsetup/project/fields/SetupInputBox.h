#pragma once

#include "design/foundation/AnimatedValue.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace vto {

// The entry box the setup page's fields share: a lightly filled rounded box whose border
// strengthens with hover and more with focus, and turns to the danger colour while the field
// shows an error. The saved look is the secret field's resting row: a soft success fill with a
// success border. Its owner lays out the children and tells it focus and error; the box keeps
// the hover itself and reports it.
class SetupInputBox final : public QWidget {
  Q_OBJECT

public:
  enum class Look { entry, saved };

  // The measures of the fields built on the box: its height, its inner padding, the gap
  // between its items and between the box and the message under it, and the strokes of the
  // icons in it.
  static constexpr double boxHeight = 36;
  static constexpr double boxPadX = 12;
  static constexpr double boxGap = 8;
  static constexpr double messageGap = 4;
  static constexpr double iconStroke = 2;
  static constexpr double loaderStroke = 1.75;

  explicit SetupInputBox(QWidget *parent = nullptr);

  void setLook(Look look);
  // An editor inside the box: it takes the text, placeholder and selection colours of the
  // scheme the box draws in, over a clear base, whenever that scheme changes.
  void addEditor(QWidget *editor);
  void setFocused(bool focused);
  void setError(bool error);
  bool isHovered() const { return hovered_; }
  bool isFocused() const { return focused_; }
  bool hasError() const { return error_; }

  // The border's opacity of the primary text colour now, and how far it has turned to danger.
  double borderOpacity() const { return border_.value(); }
  double dangerAmount() const { return danger_.value(); }

signals:
  void hoverChanged(bool hovered);

protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void stateChanged();

  Look look_ = Look::entry;
  QList<QPointer<QWidget>> editors_;
  int appliedScheme_ = -1;
  bool hovered_ = false;
  bool focused_ = false;
  bool error_ = false;
  AnimatedValue border_;
  AnimatedValue danger_;
};

} // namespace vto
