#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class SkeletonLine;

// One summary card of a strip of figures: a caption, the figure with "/ {of}" after it in a
// smaller muted style, and up to `detailLines` lines under it, in the danger colour when asked.
// While loading, a placeholder bar stands in for the figures and the lines are blank, so the card
// keeps its height. A figure too wide for the card shrinks to 0.6 of its size, then is cut.
class RampupStripCard final : public QWidget {
  Q_OBJECT

public:
  RampupStripCard(QString label, QString value, std::optional<QString> of, QString detail,
                  bool loading, bool danger, int detailLines = 3, QWidget *parent = nullptr);
  ~RampupStripCard() override;

  void set(QString value, std::optional<QString> of, QString detail, bool loading, bool danger);

  const QString &label() const { return label_; }
  const QString &value() const { return value_; }
  const std::optional<QString> &of() const { return of_; }
  const QString &detail() const { return detail_; }
  bool loading() const { return loading_; }
  bool danger() const { return danger_; }
  // How much the figure line is scaled down now to fit, 0.6 to 1.
  double figureScale() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void placeSkeleton();
  int laidOutHeight(int width) const;

  QString label_;
  QString value_;
  std::optional<QString> of_;
  QString detail_;
  bool loading_;
  bool danger_;
  int detailLines_;
  SkeletonLine *skeleton_;
  // The height for each width asked since the texts last changed: layouts ask for the same few
  // widths again and again, and each answer wraps the detail.
  mutable QHash<int, int> heights_;
};

} // namespace vto
