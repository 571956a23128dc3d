#pragma once

#include "overlays/host/Overlays.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollArea;

namespace vto {

class ModalColumn;
class VtoIconButton;

// One modal panel: a header with the title, the description and a close button; the modal's
// content in a scrolling body; the modal's footer. It is the modal's width narrowed to 32 less
// than the window, its height follows the column (the body scrolls when header, body and
// footer do not fit 80 short of the window's height). It paints its surface; the modal layer
// paints its shadow. The title and description follow the model's heading.
class ModalBox final : public QWidget {
  Q_OBJECT

public:
  static constexpr double padding = 28;
  static constexpr double cornerRadius = 16;
  static constexpr double spacing = 16;
  // Kept between the panel and the window's edges.
  static constexpr double sideMargin = 16;
  static constexpr double verticalMargin = 40;

  // Takes over the modal's content and footer. `dismiss` is the modal layer's close action.
  ModalBox(const VtoModal &modal, const std::optional<ModalHeading> &heading, QSizeF window,
           std::function<void()> dismiss, QWidget *parent = nullptr);

  QUuid id() const { return id_; }
  const VtoModal &modal() const { return modal_; }

  // The outer width of a panel of `askedWidth` in a window `windowWidth` wide: 32 less than the
  // window at most; in a window narrower than 32 (or not yet measured), the modal's width
  // clamped to the window; never below zero.
  static double panelWidth(double askedWidth, double windowWidth);

  void setWindow(QSizeF window);
  // The panel's outer size in the window it was last given.
  QSize panelSize() const;

  void setHeading(const std::optional<ModalHeading> &heading);
  QString shownTitle() const;
  std::optional<QString> shownDescription() const;

  // What Return presses, when the modal has such a button.
  QAbstractButton *defaultButton() const;
  VtoIconButton *closeButton() const { return close_; }
  QWidget *header() const { return header_; }
  QScrollArea *body() const { return body_; }
  // The footer's row, when the modal has one.
  QWidget *footer() const { return footer_; }

  // The first field of the body that takes typing, else nothing.
  QWidget *firstField() const;

signals:
  // What the panel holds changed its size: whoever places it places it again.
  void layoutChanged();

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool focusNextPrevChild(bool next) override;

private:
  QUuid id_;
  VtoModal modal_;
  QSizeF window_;
  ModalColumn *column_ = nullptr;
  QWidget *header_ = nullptr;
  QLayout *words_ = nullptr;
  QWidget *title_ = nullptr;
  QWidget *description_ = nullptr;
  VtoIconButton *close_ = nullptr;
  QScrollArea *body_ = nullptr;
  QWidget *footer_ = nullptr;
};

// Moves keyboard focus to the next (or previous) widget inside `scope` that takes Tab, from
// the focused one, wrapping at the ends; false when there is none.
bool cycleFocusWithin(QWidget *scope, bool next);

} // namespace vto
