#pragma once

#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vto {

// The sign-in screen's glass card and its rows, one under the other. A change that follows a
// change of step or of the error animates: rows that stay glide to their new places, rows that
// come fade in, rows that go fade out where they were, and the card's height follows.
class SignInCard final : public QWidget {
public:
  static constexpr double cardWidth = 380;
  // How the card and its texts move from one step to the next.
  static constexpr Animation change = Motion::emphasized(Tokens::Motion::slow);

  // A row fills the content's width, or takes its own width at the leading end or centred.
  enum class Align { fill, leading, centre };
  struct Row {
    QWidget *widget = nullptr;
    Align align = Align::fill;
    // Extra space below the row, before the next.
    double after = 0;
  };

  // `resized` runs whenever the card's shown height changes.
  SignInCard(std::function<void()> resized, QWidget *parent);
  ~SignInCard() override;

  // The widgets shown, top to bottom.
  QList<QWidget *> rows() const;
  bool isAnimating() const;
  int shownHeight() const;

  // Shows `rows`; rows it held before and not given go.
  void setRows(const QList<Row> &rows, bool animate);

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  struct Item {
    Row row;
    AnimatedValue y;
    Tween fadeIn;
  };
  struct Leaving {
    QPixmap picture;
    QPoint at;
    Tween fade;
  };

  static int contentWidth();
  static int widthOf(const Row &row, int content);
  static double rowLeft(const Row &row, int content);

  void place();
  void onFrame();

  std::function<void()> resized_;
  std::vector<std::unique_ptr<Item>> items_;
  std::vector<Leaving> leaving_;
  AnimatedValue height_;
  bool animating_ = false;
};

} // namespace vto
