#pragma once

#include <QWidget>

namespace vto {

// An inline notice in one of three tones: the tone's icon and a text that wraps as far as it
// needs, on a rounded tint of the tone.
class VtoBanner final : public QWidget {
  Q_OBJECT

public:
  enum class Tone { info, warning, danger };

  VtoBanner(Tone tone, const QString &text, QWidget *parent = nullptr);

  Tone tone() const { return tone_; }
  void setTone(Tone tone);
  QString text() const { return text_; }
  void setText(const QString &text);

  // The icon key of a tone.
  static QString iconKey(Tone tone);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double textWidth(double width) const;

  Tone tone_;
  QString text_;
};

} // namespace vto
