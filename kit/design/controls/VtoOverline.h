#pragma once

#include <QWidget>

namespace vto {

// The small muted upper-case heading set above a group of fields or values.
class VtoOverline final : public QWidget {
  Q_OBJECT

public:
  explicit VtoOverline(const QString &text, QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
};

} // namespace vto
