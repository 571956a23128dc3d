#include "tables/layouts/VirtualSections.h"

#include "tables/layouts/LayoutMath.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace vto {

VirtualSectionsView::VirtualSectionsView(double rowHeight, double gap, QWidget *parent)
    : QWidget(parent), geometry_({}, rowHeight, gap) {
  // Hover events reach the list also while the pointer is over the hovered row's widget.
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

VirtualSectionsView::~VirtualSectionsView() {
  // The reporter calls back into the typed half, which is gone by now.
  delete reporter_;
}

void VirtualSectionsView::startReporting() {
  // Eight rows above and below the visible part, widened to whole blocks.
  replace();
  const double step = geometry_.blockHeight();
  reporter_ = onVisibleBand(this, step, 8 * geometry_.rowHeight(),
                            [this](VisibleBand band) { onBand(band); });
}

void VirtualSectionsView::setRowCounts(QList<qsizetype> counts) {
  geometry_ = SectionsGeometry(std::move(counts), geometry_.rowHeight(), geometry_.gap());
  replace();
  hoverChanged();
  updateGeometry();
  update();
}

void VirtualSectionsView::onBand(VisibleBand band) {
  band_ = band;
  replace();
  clearHover();
  // No repaint of the whole list here: the rows already in view look the same, and what a
  // scroll uncovers is exposed and painted by it. A full update made every scroll step repaint
  // the whole view.
  hoverChanged();
}

void VirtualSectionsView::replace() {
  placement_ = geometry_.place(band_, recycled_);
}

QRectF VirtualSectionsView::rowRect(const SectionsGeometry::PlacedBlock &block, qsizetype k) const {
  const double rowHeight = geometry_.rowHeight();
  return QRectF(0, block.y + double(k) * rowHeight, width(), rowHeight);
}

void VirtualSectionsView::hoverChanged() {
  QRect dirty;
  if (hoveredWidget_) {
    dirty = hoveredWidget_->geometry();
    // Later: the pointer event that brought us here may have started at the old widget.
    hoveredWidget_->hide();
    hoveredWidget_->deleteLater();
  }
  hoveredWidget_ = nullptr;
  widgetRow_.reset();

  for (const SectionsGeometry::PlacedBlock &block : std::as_const(placement_.blocks)) {
    for (qsizetype k = 0; k < block.count; ++k) {
      const SectionRow row{block.block.section, block.first + k};
      if (!isHovered(row)) {
        continue;
      }
      widgetRow_ = row;
      const QRectF rect = rowRect(block, k);
      const int top = LayoutMath::pixel(rect.top());
      const QRect pixels(0, top, width(), LayoutMath::pixel(rect.bottom()) - top);
      dirty |= pixels;
      if (QWidget *widget = makeHoveredRow(row)) {
        widget->setParent(this);
        widget->setGeometry(pixels);
        widget->show();
        hoveredWidget_ = widget;
      }
      update(dirty);
      emit hoveredRowChanged();
      return;
    }
  }
  update(dirty);
  emit hoveredRowChanged();
}

QSize VirtualSectionsView::sizeHint() const {
  return QSize(0, int(std::ceil(std::min(geometry_.totalHeight(), double(QWIDGETSIZE_MAX)))));
}

bool VirtualSectionsView::event(QEvent *event) {
  switch (event->type()) {
  case QEvent::HoverEnter:
  case QEvent::HoverMove: {
    const auto *hover = static_cast<QHoverEvent *>(event);
    const QPointF at = mapFromGlobal(hover->globalPosition());
    pointerAt(rect().contains(at.toPoint()) ? positionAt(at.y()) : std::nullopt);
    break;
  }
  case QEvent::HoverLeave:
    clearHover();
    break;
  case QEvent::Hide:
    // A hidden list is under no pointer. Not now: it may be hiding on its way out, while its
    // parent walks its children.
    QTimer::singleShot(0, this, [this] {
      if (!isVisible()) {
        clearHover();
      }
    });
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

void VirtualSectionsView::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF clip = event->rect();
  for (const SectionsGeometry::PlacedSection &section : std::as_const(placement_.sections)) {
    const QRectF rect(0, section.y, width(), section.height);
    if (rect.intersects(clip)) {
      painter.save();
      paintBackdrop(painter, rect);
      painter.restore();
    }
  }
  for (const SectionsGeometry::PlacedBlock &block : std::as_const(placement_.blocks)) {
    for (qsizetype k = 0; k < block.count; ++k) {
      const SectionRow row{block.block.section, block.first + k};
      const QRectF rect = rowRect(block, k);
      if ((hoveredWidget_ && widgetRow_ == row) || !rect.intersects(clip)) {
        continue; // the hovered row's widget draws it
      }
      painter.save();
      paintRow(painter, row, rect);
      painter.restore();
    }
  }
}

void VirtualSectionsView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (hoveredWidget_) {
    QRect rect = hoveredWidget_->geometry();
    rect.setWidth(width());
    hoveredWidget_->setGeometry(rect);
  }
}

void VirtualSectionsView::mousePressEvent(QMouseEvent *event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->setAccepted(pressed_);
}

void VirtualSectionsView::mouseReleaseEvent(QMouseEvent *event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton;
  pressed_ = false;
  if (!click) {
    event->ignore();
    return;
  }
  // The press and release may have reached the list through the hovered row's widget.
  const QPointF at = mapFromGlobal(event->globalPosition());
  if (!rect().contains(at.toPoint())) {
    return;
  }
  if (const std::optional<SectionRow> row = positionAt(at.y())) {
    tapped(*row, at.x());
  }
}

} // namespace vto
