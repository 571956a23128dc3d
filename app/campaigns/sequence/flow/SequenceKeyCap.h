#pragma once

#include <QWidget>

namespace vto {

// A key drawn as a small outlined cap, as in the flow's keyboard hint.
class SequenceKeyCap final : public QWidget {
  Q_OBJECT

public:
  explicit SequenceKeyCap(const QString &key, QWidget *parent = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString key_;
};

} // namespace vto
