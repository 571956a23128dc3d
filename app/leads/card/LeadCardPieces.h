#pragma once

#include "leads/card/LeadCard.h"

#include "design/controls/VtoControl.h"
#include "design/foundation/Tokens.h"
#include "overlays/widgets/Tween.h"

#include <QGraphicsEffect>
#include <QHash>
#include <QPixmap>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <memory>
#include <vector>

namespace vto {

class Clock;

// One line icon of the set in a themed colour, `size` square.
class CardIcon final : public QWidget {
  Q_OBJECT

public:
  CardIcon(QString key, double size, ThemedColor color, QWidget *parent = nullptr);
  void set(QString key, ThemedColor color);
  QString key() const { return key_; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString key_;
  double size_;
  ThemedColor color_;
};

// The 20-point copy button beside the address: the copy icon, or the check in the success
// colour while the copy is confirmed.
class LeadCopyButton final : public VtoControl {
  Q_OBJECT

public:
  explicit LeadCopyButton(QWidget *parent = nullptr);
  bool isConfirming() const { return confirming_; }
  void setConfirming(bool confirming);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool confirming_ = false;
};

// A tile of the facts row: the overline label, the value in large tabular figures (or "-")
// with its unit, and one line of hint, on a faint rounded surface.
class FactTile final : public QWidget {
  Q_OBJECT

public:
  explicit FactTile(LeadCard::Fact fact, QWidget *parent = nullptr);
  const LeadCard::Fact &fact() const { return fact_; }
  // What the value and hint lines show, cut to the tile's width.
  QString shownValue() const;
  QString shownHint() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QRectF inner() const;
  LeadCard::Fact fact_;
};

// A tag on a soft capsule, 22 high and its text's width plus 8 each side.
class LeadTagChip final : public QWidget {
  Q_OBJECT

public:
  explicit LeadTagChip(QString tag, QWidget *parent = nullptr);
  QString tag() const { return tag_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString tag_;
};

// The enrolments, painted as a ruled list of 36-point rows: the campaign's name cut to one
// line, the step and day, and the lead's status there. Nothing in it reacts to the pointer.
class CampaignRows final : public QWidget {
  Q_OBJECT

public:
  explicit CampaignRows(QList<LeadCampaignHistory> entries, QWidget *parent = nullptr);
  static constexpr double rowHeight = 36;
  const QList<LeadCampaignHistory> &entries() const { return entries_; }
  // The name as drawn in a row of the current width.
  QString shownName(qsizetype index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // The name's room in a row: what is left of the width after the date and badge.
  double nameWidth(qsizetype index) const;
  QList<LeadCampaignHistory> entries_;
  QList<QString> whens_;
};

class SelectableText;

// Many label and value rows, painted: the record's extra fields, which may run to thousands.
// They look as the card's field rows do (the label 110 wide and muted, the value of up to
// three lines); pressing on a value puts a real selectable text over it, so it can be
// selected and copied like the others.
class PaintedFieldRows final : public QWidget {
  Q_OBJECT

public:
  explicit PaintedFieldRows(QList<LeadCard::Field> fields, QWidget *parent = nullptr);
  const QList<LeadCard::Field> &fields() const { return fields_; }
  // Where row `index`'s value is drawn at the current width.
  QRect valueRect(qsizetype index) const;
  // The selectable text over a pressed value; none before a press.
  SelectableText *selector() const { return selector_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Sends a pointer event on to the selectable text, in its coordinates.
  void forward(QMouseEvent *event);
  // Row tops and heights at `width`, kept for the last width asked.
  struct Layout {
    int width = -1;
    QList<double> tops;
    QList<double> heights;
    double height = 0;
  };
  const Layout &layoutFor(int width) const;
  qsizetype rowAt(double y) const;

  QList<LeadCard::Field> fields_;
  // Each value's advance on one line (infinite for one with a line break), measured once.
  mutable QList<double> advances_;
  mutable Layout layout_;
  SelectableText *selector_ = nullptr;
  qsizetype selected_ = -1;
};

// A long wrapped text, painted: a bio or description that may run to a megabyte. Each
// paragraph is shaped once and broken into lines once per width; a repaint draws only the
// lines it exposes. It reads as the card's other wrapped texts do, and is selected with the
// pointer (a double press takes a word), Ctrl+A or the context menu; copies are plain text.
class PaintedText final : public QWidget {
  Q_OBJECT

public:
  PaintedText(QString text, const TypeSpec &type, ThemedColor color, QWidget *parent = nullptr);
  ~PaintedText() override;
  const QString &text() const { return text_; }
  bool hasSelectedText() const { return anchor_ != cursor_; }
  QString selectedText() const;
  // Selects `length` characters from `start`, clamped to the text.
  void setSelection(qsizetype start, qsizetype length);
  // Copies the selected text, or all of it when nothing is selected.
  void copy();
  // Lines the text takes at the current width.
  int lineCount() const;
  // The position in the text under `point`.
  qsizetype positionAt(QPointF point) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  struct Paragraph;
  // Breaks every paragraph into lines at `width`, unless they are broken there already.
  void breakAt(int width) const;
  void select(qsizetype anchor, qsizetype cursor);
  // The next (1) or previous (-1) boundary of `type` from `at`; with 0, `at` when it is one,
  // else -1.
  qsizetype boundaryNear(qsizetype at, QTextBoundaryFinder::BoundaryType type, int direction) const;
  const Paragraph &paragraphAt(double y) const;

  QString text_;
  QFont font_;
  double lineSpacing_ = 0;
  ThemedColor color_;
  mutable std::vector<Paragraph> paragraphs_;
  mutable int brokenAt_ = -1;
  // The height for each width asked, so a layout's questions at several widths break the
  // text once each.
  mutable QHash<int, int> heights_;
  qsizetype anchor_ = 0;
  qsizetype cursor_ = 0;
  bool dragging_ = false;
};

// The entry of a line that takes another's place: it fades in while growing from 0.98 of its
// size, anchored at the middle of its leading edge. At rest it draws the line as it is.
class LineEntrance final : public QGraphicsEffect {
  Q_OBJECT

public:
  static constexpr double startScale = 0.98;

  explicit LineEntrance(QWidget *line);
  // 0 hidden, 1 at rest.
  double progress() const { return tween_.isStarted() ? tween_.value() : 1; }

protected:
  void draw(QPainter *painter) override;

private:
  QWidget *line_;
  Tween tween_;
};

// A picture of the sections as they were, fading out over the new ones while they glide in.
class SectionsFade final : public QWidget {
  Q_OBJECT

public:
  SectionsFade(QPixmap picture, QWidget *parent);
  bool isFading() const { return fade_.isRunning(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap picture_;
  Tween fade_;
};

} // namespace vto
