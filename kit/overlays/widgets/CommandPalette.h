#pragma once

#include "design/foundation/AnimatedValue.h"
#include "overlays/widgets/CommandItem.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace vto {

class PaletteList;
class PalettePanel;

// The command palette: a search field over a list of pages, actions and workspaces. With an
// empty query it shows up to five recent commands and then the five fixed groups; typing
// ranks every command by how its label or keywords match and groups the best. Up and Down
// move the highlight, Return or a click picks, Escape or a click on the dimmed backdrop
// closes. A pointer resting over a row cannot take the highlight from the keyboard until it
// moves. The palette covers its parent widget; it opens and closes through `setOpen`, reports
// every change through `openChanged`, and hands a pick back through `picked` 0.05 s after it
// has closed. It never runs a command itself.
class CommandPalette final : public QWidget {
  Q_OBJECT

public:
  // A titled run of commands.
  struct Section {
    QString title;
    QList<const CommandItem *> items;
  };
  // One shown entry: its index in the flat list, the section title on a section's first
  // entry, and the command.
  struct Line {
    qsizetype id = 0;
    std::optional<QString> group;
    const CommandItem *item = nullptr;
  };

  // "Pages", "Actions", "Workspaces", "Appearance", "General": the sections of the empty
  // state, in order.
  static const QStringList &groupOrder();
  // The sections for a query. The commands point into `items`.
  static QList<Section> sections(const QList<CommandItem> &items, const QStringList &recent,
                                 const QString &query);
  static QList<const CommandItem *> flat(const QList<Section> &sections);
  static QList<Line> lines(const QList<Section> &sections);
  // How well a command matches a trimmed, non-empty query: the best of its label and
  // keywords; 0 or less means no match. Lengths count user-perceived characters.
  static int score(const CommandItem &item, const QString &query);
  // Whether the query's characters occur in the field in order, not necessarily adjacent.
  static bool isSubsequence(QStringView query, QStringView field);

  // Where the pointer is on screen; the system's cursor unless a test sets another.
  using PointerSource = std::function<QPoint()>;

  explicit CommandPalette(QWidget *parent);

  QList<CommandItem> items() const { return items_; }
  void setItems(QList<CommandItem> items);
  // Ids of recently picked commands, most recent first; ids that match nothing are skipped.
  void setRecent(QStringList recent);

  bool isOpen() const { return open_; }
  void setOpen(bool open);

  void setPointerSource(PointerSource source);

  QString query() const;
  // The index of the highlighted entry in the flat list; it may lie beyond the list.
  qsizetype active() const { return active_; }
  std::optional<QPoint> keyedAt() const { return keyedAt_; }
  // Counts keyboard-driven changes of the highlight; each scrolls the list to it.
  int keyMoves() const { return keyMoves_; }
  const QList<Line> &shownLines() const { return lines_; }

  QLineEdit *searchField() const;
  // The list's scrolling viewport, where rows take hover and clicks.
  QWidget *listViewport() const;
  // The row of a line in the list viewport's coordinates, as scrolled now.
  QRect rowRect(qsizetype id) const;
  int scrollPosition() const;
  // The panel's place in the palette's coordinates, as laid out when fully open.
  QRect panelGeometry() const;
  // How far the palette has come on stage, 0 (gone) to 1 (in place).
  double presence() const { return presence_.value(); }

  // The panel's width in an area `areaWidth` wide, its top inset in an area `areaHeight`
  // high, and the most height the result list may take there.
  static double panelWidth(double areaWidth);
  static double topInset(double areaHeight);
  static double maxListHeight(double areaHeight);

signals:
  void openChanged(bool open);
  void picked(const CommandItem &item);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  friend class PaletteList;
  friend class PalettePanel;

  void refresh();
  void queryChanged();
  void move(qsizetype index);
  void hoverRow(qsizetype id);
  void clickRow(qsizetype id);
  void run();
  void scrollToActive();
  void layoutPanel();
  void settle();
  void applyScheme();

  QList<CommandItem> items_;
  QStringList recent_;
  QList<Section> sections_;
  QList<Line> lines_;
  bool open_ = false;
  qsizetype active_ = 0;
  std::optional<QPoint> keyedAt_;
  int keyMoves_ = 0;
  PointerSource pointer_;
  AnimatedValue presence_;
  PalettePanel *panel_;
  QPointer<QWidget> focusBefore_;
};

} // namespace vto
