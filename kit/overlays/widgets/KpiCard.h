#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

namespace vto {

class CountUp;
class SkeletonLine;
class Sparkline;

// The analytics page's card: a caption, the full grouped number (or a placeholder bar while it
// loads), a detail line and an optional sparkline, on the card surface with the edge light.
// With `danger` set, a value above 0 shows the number and the detail in the danger colour.
// Each time loading ends the number counts up again.
class KpiCard final : public QWidget {
  Q_OBJECT

public:
  KpiCard(const QString &label, std::optional<qint64> value, bool loading,
          std::optional<QString> detail, bool danger, std::optional<QList<qint64>> spark,
          QWidget *parent = nullptr);

  // Whether the number and the detail show as a danger: danger is asked for and the value
  // is above 0.
  static bool showsDanger(bool danger, std::optional<qint64> value);

  void setValue(std::optional<qint64> value);
  void setLoading(bool loading);
  void setDetail(std::optional<QString> detail);
  void setDanger(bool danger);
  void setSpark(std::optional<QList<qint64>> spark);

  bool isLoading() const { return loading_; }
  // The detail line as shown: a single space while loading or without a detail.
  QString detailText() const;
  CountUp *number() const { return number_; }
  SkeletonLine *placeholder() const { return placeholder_; }
  Sparkline *sparkline() const { return sparkline_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void rebuildNumber();
  void restyle();
  void relayout();
  double contentHeight(double inner) const;
  // The detail's height at an inside width, kept for the widths asked: the grid asks each card
  // for its height at every layout pass and at each width it tries, and the detail is laid out
  // to answer.
  double detailHeight(double inner) const;

  QString label_;
  std::optional<qint64> value_;
  bool loading_;
  std::optional<QString> detail_;
  bool danger_;
  std::optional<QList<qint64>> spark_;
  CountUp *number_ = nullptr;
  SkeletonLine *placeholder_ = nullptr;
  Sparkline *sparkline_ = nullptr;
  mutable QHash<double, double> detailHeights_; // by inside width
};

} // namespace vto
