#pragma once

#include <QWidget>

namespace vto {

class LoadingComet;

// The row at the end of a long list: 72 high and as wide as the list, with the comet centred
// in it while the next page loads.
class ListEndLoader final : public QWidget {
  Q_OBJECT

public:
  explicit ListEndLoader(bool loading = false, QWidget *parent = nullptr);

  bool isLoading() const;
  void setLoading(bool loading);
  LoadingComet *comet() const { return comet_; }

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  LoadingComet *comet_;
};

} // namespace vto
