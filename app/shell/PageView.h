#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace vto {

class TitleBarZone;

// The frame every page draws itself in: a 64-point header row (the title on one line, an
// optional info icon with a tooltip, the page's own controls on the right) over the page's
// content, which the frame either scrolls itself or gives the whole area below the header.
// The header is the window's drag area outside its controls. The content keeps 24 points
// from the left, right and bottom edges and starts right under the header.
class PageView final : public QWidget {
  Q_OBJECT

public:
  static constexpr double headerHeight = 64;
  static constexpr double inset = 24;
  static constexpr double headerSpacing = 16;
  static constexpr double infoGap = 8;
  static constexpr double actionSpacing = 8;
  static constexpr double infoSize = 15;

  // `actions` and `content` may be none; the frame takes both over.
  PageView(QString title, QWidget *actions, QWidget *content, bool scrolls,
           std::optional<QString> info = std::nullopt, QWidget *parent = nullptr);
  ~PageView() override;

  const QString &title() const { return title_; }
  // A page whose subject arrives later (an item opened by id) names it once it is known.
  void setTitle(const QString &title);
  const std::optional<QString> &info() const { return info_; }
  bool scrolls() const { return scrolls_; }

  QWidget *header() const;
  TitleBarZone *titleBarZone() const;
  // The title's rectangle in the header, cut to the room it has, and the text shown there.
  QRectF titleRect() const;
  QString shownTitle() const;
  // The info icon, when there is an info text.
  QWidget *infoIcon() const { return infoIcon_; }
  QWidget *actions() const { return actions_; }
  QWidget *content() const { return content_; }
  // The frame's scroll area when it scrolls.
  QScrollArea *scrollArea() const { return scrollArea_; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  // The actions' own layout asking again: their buttons changed, so the header is laid out anew.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setupHeader(QWidget *actions);
  void setupBody(QWidget *content);
  void layoutHeader();

  QString title_;
  std::optional<QString> info_;
  bool scrolls_;
  class Header;
  Header *header_ = nullptr;
  QWidget *infoIcon_ = nullptr;
  QWidget *actions_ = nullptr;
  QWidget *content_ = nullptr;
  QScrollArea *scrollArea_ = nullptr;
};

// The column pages put inside a scrolling frame: sections on their leading edges, 24 points
// apart, with no inset or background of its own.
class Stack final : public QWidget {
  Q_OBJECT

public:
  static constexpr int spacing = 24;

  explicit Stack(QWidget *parent = nullptr);
  // Adds a section at the end.
  void add(QWidget *section);
};

} // namespace vto
