#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

// A stat tile of a detail page: a caption, the figure (or, without one, a small view of the
// caller's in its place, 26 points high) and up to two lines under it, on a card.
class DetailTile final : public QWidget {
  Q_OBJECT

public:
  // `extra` (may be null) shows when there is no value; the tile takes it over.
  DetailTile(QString label, std::optional<QString> value, QString sub, QWidget *extra = nullptr,
             QWidget *parent = nullptr);

  const QString &label() const { return label_; }
  const std::optional<QString> &value() const { return value_; }
  const QString &sub() const { return sub_; }
  QWidget *extra() const { return extra_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QString label_;
  std::optional<QString> value_;
  QString sub_;
  QPointer<QWidget> extra_;
};

} // namespace vto
