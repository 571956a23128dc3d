#pragma once

#include "api/TaskHandle.h"
#include "design/foundation/AnimatedValue.h"
#include "models/inboxsetup/SetupProject.h"

#include <QByteArrayView>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vto {

class InboxSetupStore;
class SetupErrorLine;
class VtoButton;

// The profile photo a setup run puts on every inbox it creates: the photo in a 72-point circle
// (a loader circle while its bytes are missing or undecodable, the person's initials when there
// is none), "Upload photo" or "Change", and "Remove". A chosen file is checked before anything
// is sent: JPEG or PNG by its first bytes, at most 1 MiB by its size, and only such a file is
// read. Shown photos decode only through the guarded downsampling of remote images.
class PhotoField final : public QWidget {
  Q_OBJECT

public:
  enum class Circle { photo, loading, initials };

  PhotoField(InboxSetupStore *store, SetupProject project, QWidget *parent = nullptr);
  ~PhotoField() override;

  void setProject(const SetupProject &project);

  // Asks for a file, then uploads it as `upload` does.
  void choose();
  // Checks the file at `path` and uploads it; a refused file sets the message instead.
  void upload(const QString &path);
  void remove();

  // "image/jpeg" or "image/png" by the data's first bytes; none for anything else.
  static std::optional<QString> imageType(QByteArrayView data);
  static constexpr qint64 maxBytes = 1024 * 1024;

  const std::optional<QString> &error() const { return error_; }
  bool isBusy() const { return busy_; }
  Circle circle() const;
  // The initials' name: first and last name, else the project's name.
  QString initialsName() const;
  // How far the photo has come into its circle (0 gone, 1 in place) and its size meanwhile:
  // it fades in growing from 90 % and goes the way it came.
  double photoShown() const { return photoShown_.value(); }
  double photoScale() const;
  VtoButton *uploadButton() const { return upload_; }
  VtoButton *removeButton() const { return remove_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void setError(std::optional<QString> error);
  void setBusy(bool busy);
  void refresh();
  void loadPhoto();
  void decodePhoto();
  void followPhoto();
  QRectF circleRect() const;

  QPointer<InboxSetupStore> store_;
  SetupProject project_;
  std::optional<qint64> loadedVersion_;
  std::optional<QString> error_;
  bool busy_ = false;
  QByteArray decodedFrom_;
  QImage image_;
  // The photo drawn over the circle: the decoded one, or the last one while it fades out.
  QImage shownImage_;
  AnimatedValue photoShown_{0};
  VtoButton *upload_;
  VtoButton *remove_;
  SetupErrorLine *errorLine_;
  TaskHandle photoTask_;
  TaskHandle uploadTask_;
  TaskHandle chooseTask_;
};

} // namespace vto
