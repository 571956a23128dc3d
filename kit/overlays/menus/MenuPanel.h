#pragma once

#include "design/foundation/Tokens.h"
#include "overlays/host/Overlays.h"

#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;

namespace vto {

class RemoteImages;
struct ScrollIndicator;

// The visible menu: a rounded card with the entries of one open menu, optionally topped by a
// search field (its only child widget: the rows are painted). Without a search field it is a
// plain list of every entry; with one, a leading caption titles the results while nothing is
// typed, the list is filtered by the query, and the entries after the last separator stay
// below it as an unfiltered footer. Lists taller than the window allows scroll.
//
// One entry is highlighted at a time, by the pointer or the keyboard: Up and Down move over
// the enabled actions and wrap around, Return picks, Escape closes; typing highlights the
// first enabled match. A pointer resting where it was when the keyboard last moved the
// highlight (or when the panel opened) lights no row until it moves. Picking an entry closes
// the menu before its action runs; an entry that keeps the menu open runs its action and the
// rows are rebuilt from the menu's source, while the menu is still open. The panel never
// deletes itself; the menu layer deletes it later, never inside its own pick.
class MenuPanel final : public QWidget {
  Q_OBJECT

public:
  // The sections of a searchable menu.
  struct Sections {
    // The title caption, shown above the results while nothing is typed.
    std::optional<VtoMenuItem> head;
    // The entries of the scrolling list, filtered by the query.
    QList<VtoMenuItem> rows;
    // The entries after the last separator, never filtered.
    QList<VtoMenuItem> foot;
  };
  // Where the pointer is on screen; the system's cursor unless a test sets another.
  using PointerSource = std::function<QPoint()>;

  static constexpr double captionHeight = 26;
  static constexpr double separatorHeight = 13;
  static constexpr double padding = 6;
  static constexpr double searchBarHeight = 44;
  static constexpr double minListHeight = 48;
  static constexpr double cornerRadius = 12;

  // The height an entry of that kind takes: 36, 26 or 13.
  static double heightOf(VtoMenuItem::Kind kind);
  static double heightOf(const QList<VtoMenuItem> &entries);
  static Sections sections(const QList<VtoMenuItem> &entries, const QString &query);
  // The most the content may take in a window that high: between 160 and 340.
  static double maxHeight(double windowHeight);
  // The list's height in the layout with a search field.
  static double listHeight(const Sections &sections, double maxHeight);
  // The panel's width for content that would like `ideal`: between max(180, minWidth) and
  // max(420, minWidth).
  static double widthFor(double ideal, double minWidth);

  // For every panel of the process; none restores the system's cursor.
  static void setPointerSource(PointerSource source);
  static QPoint pointer();

  // `close` closes the menu (the layer passes `Overlays::closeMenu`); `overlays` gives the
  // window's height and says whether the menu is still open. Logos come from `images`, the
  // app-wide cache when none is given.
  MenuPanel(Overlays::Menu menu, std::function<void()> close, Overlays *overlays,
            QWidget *parent = nullptr, RemoteImages *images = nullptr);

  const Overlays::Menu &menu() const { return menu_; }
  // The rows rebuilt after a pick that kept the menu open, else the menu's own.
  const QList<VtoMenuItem> &entries() const;
  Sections sections() const;
  // The entries the keyboard reaches, in order.
  QList<VtoMenuItem> selectable() const;

  const std::optional<QString> &active() const { return active_; }
  const std::optional<QPoint> &keyedAt() const { return keyedAt_; }
  int keyMoves() const { return keyMoves_; }
  QString query() const;
  // None without a search field.
  QLineEdit *searchField() const { return search_; }

  // Where an entry is drawn now, scrolled, in the panel's coordinates; empty when not shown.
  QRectF entryRect(const QString &id) const;
  // The scrolling list's area in the panel.
  QRectF listArea() const { return listArea_; }
  bool scrolls() const;
  double scrollPosition() const { return scroll_; }
  bool showsNothingMatches() const { return nothingMatches_; }

  // Moves the highlight one step up (-1) or down (+1), wrapping around.
  void move(int step);
  // Picks the highlighted entry, if any.
  void pickActive();
  void pick(const VtoMenuItem &item);
  // The pointer moved over (`inside`) or left the row of `item`.
  void hover(bool inside, const VtoMenuItem &item);
  // Gives the keyboard to the search field, or to the panel without one.
  void takeFocus();

  QSize sizeHint() const override;

signals:
  // The panel took a new size (filtering, rebuilt rows, a new window height).
  void sizeChanged();

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool focusNextPrevChild(bool next) override;

private:
  struct Placed {
    VtoMenuItem item;
    QRectF rect;
  };

  bool stillOpen() const;
  bool handleKey(const QKeyEvent *event);
  void queryChanged();
  void relayout();
  QSize layoutSize() const;
  double idealWidth() const;
  void setScroll(double position);
  void scrollToActive();
  std::optional<VtoMenuItem> entry(const QString &id) const;
  const Placed *actionAt(QPointF point) const;
  ScrollIndicator indicator() const;
  void paintEntry(QPainter &painter, const Placed &placed, ColorScheme scheme) const;
  void applyScheme();

  Overlays::Menu menu_;
  std::function<void()> close_;
  QPointer<Overlays> overlays_;
  RemoteImages &images_;
  QLineEdit *search_ = nullptr;

  std::optional<QString> active_;
  std::optional<QList<VtoMenuItem>> fresh_;
  std::optional<QPoint> keyedAt_;
  int keyMoves_ = 0;

  // The list's entries in its content (y from the content's top, unscrolled), and the title
  // and footer entries in the panel.
  std::vector<Placed> list_;
  std::vector<Placed> fixed_;
  QRectF listArea_;
  double contentHeight_ = 0;
  double footTop_ = -1;
  bool nothingMatches_ = false;
  double emptyTop_ = 0;
  QSize size_;
  double scroll_ = 0;

  std::optional<QString> hovered_;
  std::optional<QString> pressed_;
  // Where a drag of the scroll indicator began: the pointer's y and the scroll position.
  std::optional<std::pair<double, double>> dragFrom_;
};

} // namespace vto
