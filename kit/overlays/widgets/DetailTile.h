#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

// A figure on a small card: its caption, then the figure on one line in monospaced digits (or,
// without one, the caller's view in a row 26 high), then what it means on at most two lines.
// It takes all the room it is offered, its content at the top. Redacted, it keeps its size
// and draws placeholder bars where its texts and the caller's view would be.
class DetailTile final : public QWidget {
  Q_OBJECT

public:
  // `extra` (may be null) is shown in place of the figure when `value` is none; the tile takes
  // it over.
  DetailTile(const QString &label, std::optional<QString> value, const QString &sub,
             QWidget *extra = nullptr, QWidget *parent = nullptr);

  const QString &label() const { return label_; }
  const std::optional<QString> &value() const { return value_; }
  void setValue(std::optional<QString> value);
  const QString &sub() const { return sub_; }
  void setSub(const QString &sub);
  QWidget *extra() const { return extra_; }
  // The caller's view shows now: no figure and not redacted.
  bool showsExtra() const;
  bool isRedacted() const { return redacted_; }
  void setRedacted(bool redacted);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void changed();
  QRectF extraRect() const;

  QString label_;
  std::optional<QString> value_;
  QString sub_;
  QPointer<QWidget> extra_;
  bool redacted_ = false;
};

} // namespace vto
