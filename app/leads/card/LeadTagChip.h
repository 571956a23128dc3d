#pragma once

#include <QString>
#include <QWidget>

namespace vto {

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

} // namespace vto
