#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

// Where the selected segment shows. A new segment takes its place at once while a picture of
// the one before fades away over it along the glide curve; a segment that only changes its
// figures is replaced without a fade.
class CreditsSegment final : public QWidget {
public:
  explicit CreditsSegment(QWidget *parent = nullptr);
  QWidget *content() const { return content_; }
  // Shows `content` (taken over) in place of the segment before, which is deleted.
  void setContent(QWidget *content, bool fade);
  // The picture of the segment before is still fading.
  bool isFading() const;

private:
  QWidget *content_ = nullptr;
  QPointer<QWidget> fade_;
};

} // namespace vto
