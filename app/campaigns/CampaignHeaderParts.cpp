/*
 * Paints the pieces of a campaign header by hand, with theme colours resolved at paint time. The
 * painted widgets size themselves from the same constants they paint with, so a change to one must
 * be matched in the other. Setters store a value, then ask for a new layout where the size depends
 * on it and for a repaint where the look does. The rename field only signals Escape and the loss
 * of focus; ending the rename is up to whoever listens.
 */
#include "campaigns/CampaignHeaderParts.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace vto::campaignview {

namespace {

// Shared by TitleButton and RenameField so the name sits alike in both; the field cuts it to whole
// pixels, since text margins are integers.
constexpr double titlePadX = Tokens::Space::s2;
constexpr double titlePadY = 3;
constexpr double plateRadius = Tokens::Radius::rlg;
constexpr int renameMaxWidth = 480;
constexpr double statusDot = 7;
constexpr double statusGap = 7;
constexpr double statusTrail = Tokens::Space::s2;
constexpr int moreSide = 36;
constexpr double moreGlyph = 16;

const QFont &statusFont() {
  // Built at the first call and not at program start, because a QFont needs the application object
  // to exist.
  static const QFont font = VtoType::inter(13, QFont::Medium);
  return font;
}

} // namespace

// ---- TitleButton ----------------------------------------------------------------------------

TitleButton::TitleButton(QWidget *parent) : VtoControl(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Neither a click nor Tab moves the keyboard focus here.
  setFocusPolicy(Qt::NoFocus);
}

void TitleButton::setName(const QString &name) {
  if (name_ != name) {
    name_ = name;
    // The name is painted, not held by a label, so assistive tools learn it only through this.
    setAccessibleName(name_);
    updateGeometry();
    update();
  }
}

void TitleButton::setEditable(bool editable) {
  editable_ = editable;
  applyPointer(this, editable ? VtoCursor::text : VtoCursor::arrow);
  update();
}

QSize TitleButton::sizeHint() const {
  const QFontMetricsF fm(VtoType::title());
  return QSize(int(std::ceil(fm.horizontalAdvance(name_) + 2 * titlePadX)),
               int(std::ceil(fm.height() + 2 * titlePadY)));
}

QSize TitleButton::minimumSizeHint() const {
  // Lets a layout squeeze the title down to 40 px of text; paintEvent then elides the name.
  return QSize(int(2 * titlePadX) + 40, sizeHint().height());
}

void TitleButton::controlStateChanged() {
  // VtoControl picks the hand; the title keeps its own pointer.
  applyPointer(this, editable_ ? VtoCursor::text : VtoCursor::arrow);
  // The plate depends on the hover state, so a change of state needs a repaint.
  update();
}

void TitleButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isHovered() && editable_) {
    ControlPaint::fill(painter, rect(), plateRadius,
                       resolved(Palette::textPrimary.withOpacity(0.06), this));
  }
  const QRectF text = QRectF(rect()).adjusted(titlePadX, 0, -titlePadX, 0);
  painter.setFont(VtoType::title());
  painter.setPen(resolved(Palette::textPrimary, this));
  // Elided to the width of the same rectangle it is drawn in, so a long name ends in an ellipsis
  // instead of being cut.
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetricsF(VtoType::title()).elidedText(name_, Qt::ElideRight, text.width()));
}

// ---- RenameField ----------------------------------------------------------------------------

RenameField::RenameField(QWidget *parent) : QLineEdit(parent) {
  // The frame and the macOS focus ring are off because paintEvent draws its own plate and
  // hairline.
  setFrame(false);
  setFont(VtoType::title());
  setPlaceholderText(QStringLiteral("Campaign name"));
  setTextMargins(int(titlePadX), int(titlePadY), int(titlePadX), int(titlePadY));
  setMaximumWidth(renameMaxWidth);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  applyColors();
}

void RenameField::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // The base class never sees the key and the event stays accepted, so Escape does not travel on
    // to a parent widget that might close something.
    emit escaped();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void RenameField::focusOutEvent(QFocusEvent *event) {
  // The base class finishes its own focus work first, which may emit editingFinished; focusLost
  // follows for every reason of losing focus, also when a popup opens or the window goes inactive.
  QLineEdit::focusOutEvent(event);
  emit focusLost();
}

void RenameField::paintEvent(QPaintEvent *event) {
  {
    // The inner scope ends this painter before QLineEdit opens its own: two painters must not be
    // active on one widget.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::fill(painter, rect(), plateRadius,
                       resolved(Palette::textPrimary.withOpacity(0.06), this));
    ControlPaint::strokeInside(painter, rect(), plateRadius,
                               resolved(Palette::textPrimary.withOpacity(0.10), this), 1);
  }
  // Checked at each paint, so a change of theme is picked up without a separate notification.
  applyColors();
  QLineEdit::paintEvent(event);
}

void RenameField::applyColors() {
  QPalette colors = palette();
  const QColor ink = resolved(Palette::textPrimary, this);
  // setPalette asks for another repaint, and this runs inside paintEvent: without the early return
  // the field would repaint without end.
  if (colors.color(QPalette::Text) == ink && colors.color(QPalette::Base) == Qt::transparent) {
    return;
  }
  // A transparent base lets the plate painted beneath the text show through.
  colors.setColor(QPalette::Base, Qt::transparent);
  colors.setColor(QPalette::Text, ink);
  colors.setColor(QPalette::PlaceholderText, resolved(Palette::textMuted, this));
  setPalette(colors);
}

// ---- ParentLink -----------------------------------------------------------------------------

ParentLink::ParentLink(QWidget *parent) : VtoControl(parent) {
  // The pill is a child widget and does all the painting, which is why this class's own paintEvent
  // is empty.
  pill_ = new VtoPill(QString(), BadgeTone::brand, this);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

void ParentLink::setParentName(const QString &name) {
  pill_->setText(QStringLiteral("Subsequence of ") + name);
  // No layout manages the pill, so it must be resized by hand whenever its text changes.
  pill_->resize(pill_->sizeHint());
  vtoTooltip(this, QStringLiteral("Open ") + name, TooltipPlacement::bottom);
  setAccessibleName(pill_->text());
  updateGeometry();
}

QString ParentLink::text() const {
  return pill_->text();
}

QSize ParentLink::sizeHint() const {
  return pill_->sizeHint();
}

void ParentLink::controlStateChanged() {
  // Set again after each change of state, since VtoControl would otherwise choose the pointer.
  applyPointer(this, VtoCursor::link);
}

// ---- StatusWord -----------------------------------------------------------------------------

StatusWord::StatusWord(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusWord::setStatus(const CampaignStatus &status) {
  if (status_ != status) {
    status_ = status;
    setAccessibleName(status_.label());
    // The width follows the status word, so the layout must ask for the size again.
    updateGeometry();
    update();
  }
}

ThemedColor StatusWord::ink() const {
  return status_ == CampaignStatus::running ? Palette::success : Palette::textMuted;
}

QSize StatusWord::sizeHint() const {
  const QFontMetricsF fm(statusFont());
  // Dot, gap, word and trailing space in a row: the word starts at 7 + 7 = 14, the same offset
  // paintEvent uses.
  return QSize(
      int(std::ceil(statusDot + statusGap + fm.horizontalAdvance(status_.label()) + statusTrail)),
      int(std::ceil(fm.height())));
}

void StatusWord::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = resolved(ink(), this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ControlPaint::withAlpha(color, 0.6));
  // Centred on the height: at 16 px the dot's top lies at (16 - 7) / 2 = 4.5.
  painter.drawEllipse(QRectF(0, (height() - statusDot) / 2, statusDot, statusDot));
  painter.setFont(statusFont());
  painter.setPen(color);
  painter.drawText(QRectF(statusDot + statusGap, 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, status_.label());
}

// ---- MoreFace -------------------------------------------------------------------------------

MoreFace::MoreFace(QWidget *parent) : QWidget(parent) {
  setFixedSize(moreSide, moreSide);
  // Clicks and hover pass through to the widget this face lies on, which handles them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MoreFace::setOpen(bool open) {
  if (open_ != open) {
    open_ = open;
    update();
  }
}

void MoreFace::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (open_) {
    ControlPaint::fill(painter, rect(), plateRadius,
                       resolved(Palette::textPrimary.withOpacity(0.08), this));
  }
  Icon(QString(Icons::ellipsis), moreGlyph, 2)
      .paint(painter, QRectF(rect()), resolved(Palette::textSecondary, this));
}

} // namespace vto::campaignview
