/*
 * Shows a project's profile photo in a circle and lets the user choose, upload or remove it. Bytes
 * reach the screen by way of the store: photosChanged or a new project makes decodePhoto read
 * them, followPhoto picks the picture and starts its fade, and paintEvent draws it. The tasks that
 * load and remove a photo therefore never touch the widget. An upload does return to it, and busy_
 * holds off further uploads and loads until it has.
 */
#include "inboxsetup/project/PhotoField.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/fields/SetupErrorLine.h"
#include "inboxsetup/project/fields/SetupInputBox.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/desktop/OpenFilePanel.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/RemoteImages.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double photoSide = 72;
constexpr double photoGap = Tokens::Space::s4;
constexpr double photoLoaderSide = 20;
// The size the photo grows from as it comes.
constexpr double photoFrom = 0.9;

} // namespace

PhotoField::PhotoField(InboxSetupStore *store, SetupProject project, QWidget *parent)
    : QWidget(parent), store_(store), project_(std::move(project)),
      upload_(new VtoButton(QStringLiteral("Upload photo"), QString(Icons::upload),
                            ButtonVariant::secondary, ButtonSize::sm)),
      remove_(new VtoButton(QStringLiteral("Remove"), std::nullopt, ButtonVariant::ghost,
                            ButtonSize::sm)),
      errorLine_(new SetupErrorLine(true)) {
  photoShown_.setOwner(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  column->addWidget(new TextBlock(QStringLiteral("Profile photo"),
                                  vtoText(Tokens::Typography::label, Palette::textSecondary), false,
                                  Qt::AlignLeft | Qt::AlignVCenter));
  auto *row = new QHBoxLayout;
  row->setSpacing(int(photoGap));
  // The circle is painted; this keeps its room in the row.
  auto *room = new QWidget;
  room->setFixedSize(int(photoSide), int(photoSide));
  row->addWidget(room, 0, Qt::AlignTop);
  auto *side = new QVBoxLayout;
  side->setSpacing(int(Tokens::Space::s2));
  side->addWidget(new TextBlock(
      QStringLiteral("JPEG or PNG, 1 MB at most. Set on every inbox’s Google profile."),
      vtoText(Tokens::Typography::small, Palette::textMuted), true, Qt::AlignLeft | Qt::AlignTop));
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addWidget(upload_);
  buttons->addWidget(remove_);
  buttons->addStretch(1);
  side->addLayout(buttons);
  side->addWidget(errorLine_);
  row->addLayout(side, 1);
  column->addLayout(row);
  column->addStretch(1);

  connect(upload_, &QAbstractButton::clicked, this, &PhotoField::choose);
  connect(remove_, &QAbstractButton::clicked, this, &PhotoField::remove);
  if (store_) {
    connect(store_, &InboxSetupStore::photosChanged, this, [this] {
      decodePhoto();
      followPhoto();
      update();
    });
  }
  // What the store already holds is shown first; only then is a load considered.
  refresh();
  loadPhoto();
}

PhotoField::~PhotoField() = default;

void PhotoField::setProject(const SetupProject &project) {
  // An equal project ends here, so setting the same one again costs neither a decode nor a new
  // fade.
  if (project == project_) {
    return;
  }
  project_ = project;
  refresh();
  loadPhoto();
}

std::optional<QString> PhotoField::imageType(QByteArrayView data) {
  // Data shorter than eight bytes is taken as it is, since first() must not be asked for more than
  // there is. JPEG needs three matching bytes, PNG all eight, so a five-byte file can still pass
  // as JPEG but not as PNG.
  const QByteArrayView head = data.first(std::min<qsizetype>(8, data.size()));
  if (head.startsWith(QByteArrayView("\xFF\xD8\xFF", 3))) {
    return QStringLiteral("image/jpeg");
  }
  if (head == QByteArrayView("\x89PNG\r\n\x1A\n", 8)) {
    return QStringLiteral("image/png");
  }
  return std::nullopt;
}

void PhotoField::choose() {
  if (busy_) {
    return;
  }
  // The field may be destroyed while the panel is open; the pointer is then null and the answer is
  // dropped.
  QPointer<PhotoField> self(this);
  chooseTask_ = TaskHandle::start([self]() -> QCoro::Task<> {
    // By media type rather than by name, so that a photo saved without its extension shows.
    auto asking = askOpenLocation({QStringLiteral("image/jpeg"), QStringLiteral("image/png")},
                                  QStringLiteral("Choose a JPEG or PNG of 1 MB or less."));
    const std::optional<QString> path = co_await asking;
    if (self && path) {
      self->upload(*path);
    }
  });
}

void PhotoField::upload(const QString &path) {
  if (busy_ || !store_) {
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    setError(QStringLiteral("Choose a photo"));
    return;
  }
  // The type from the first bytes and the size from the file: a large file is refused without
  // being read.
  QByteArray data = file.read(8);
  if (!imageType(data)) {
    setError(QStringLiteral("Use a JPEG or PNG photo"));
    return;
  }
  if (file.size() > maxBytes) {
    setError(QStringLiteral("Use a photo of 1 MB or less"));
    return;
  }
  // Asks for one byte beyond the limit, so that a file that grew after the size check is noticed.
  // After the first 8 bytes it reads at most 1,048,569 more, 1,048,577 in all, which the next test
  // refuses; exactly 1,048,576 passes.
  data += file.read(maxBytes + 1 - data.size());
  if (data.size() > maxBytes) {
    setError(QStringLiteral("Use a photo of 1 MB or less"));
    return;
  }
  // The leading bytes passed the check above and reading only appended to them, so a type is
  // certain here.
  const QString type = *imageType(data);
  setError(std::nullopt);
  setBusy(true);
  QPointer<PhotoField> self(this);
  QPointer<InboxSetupStore> store = store_;
  // The project is copied as it is now: a setProject during the upload does not change which
  // project the photo is saved to.
  uploadTask_ = TaskHandle::start([self, store, project = project_, type, data]() -> QCoro::Task<> {
    if (!store) {
      co_return;
    }
    auto saving = store->savePhoto(project, type, data);
    const SaveOutcome outcome = co_await saving;
    if (!self) {
      co_return;
    }
    // Must come before loadPhoto, which returns at once while busy_ is set.
    self->setBusy(false);
    if (outcome.kind == SaveOutcome::Kind::refused) {
      self->setError(outcome.message);
    }
    // Makes up for a load skipped during the upload. It does nothing if this version was already
    // asked for.
    self->loadPhoto();
  });
}

void PhotoField::remove() {
  if (!store_) {
    return;
  }
  // Run as the store's work and without capturing the field, so nothing in it depends on the field
  // still being there.
  store_->startWork([store = store_, project = project_](CancelToken) -> QCoro::Task<> {
    if (store) {
      auto removing = store->removePhoto(project);
      co_await removing;
    }
  });
}

void PhotoField::loadPhoto() {
  // While an upload runs its answer brings the bytes; the load waits for its end.
  if (!project_.hasPhoto || !store_ || busy_ || loadedVersion_ == project_.version) {
    return;
  }
  // Noted before the request, so that further calls for the same version start no second load. A
  // failed load is likewise not repeated here until the version changes: after asking for version
  // 4, only a different one gets past the test above.
  loadedVersion_ = project_.version;
  QPointer<InboxSetupStore> store = store_;
  photoTask_ = TaskHandle::start([store, project = project_]() -> QCoro::Task<> {
    if (store) {
      auto loading = store->loadPhoto(project);
      co_await loading;
    }
  });
}

void PhotoField::decodePhoto() {
  const QByteArray bytes = store_ ? store_->photos().value(project_.id) : QByteArray();
  // Forgetting the source bytes along with the image lets the same photo decode again if it comes
  // back.
  if (bytes.isEmpty()) {
    image_ = QImage();
    decodedFrom_.clear();
    return;
  }
  // The signal does not say whose photo changed, so unchanged bytes are common. Shared storage
  // settles it without comparing contents; equal bytes in another buffer are caught by the second
  // test.
  if (bytes.isSharedWith(decodedFrom_) || bytes == decodedFrom_) {
    return;
  }
  // Kept even if decoding fails: bad bytes are tried once, and the null image leaves the circle at
  // loading.
  decodedFrom_ = bytes;
  const std::optional<QByteArray> small = RemoteImages::downsample(bytes);
  image_ = small ? QImage::fromData(*small) : QImage();
}

PhotoField::Circle PhotoField::circle() const {
  if (!project_.hasPhoto) {
    return Circle::initials;
  }
  return image_.isNull() ? Circle::loading : Circle::photo;
}

QString PhotoField::initialsName() const {
  // Trimming removes the joining space when one name is missing: "" and "Lee" give "Lee". With
  // both empty the project's name is used.
  const QString person = (project_.firstName + QLatin1Char(' ') + project_.lastName).trimmed();
  return person.isEmpty() ? project_.name : person;
}

void PhotoField::setError(std::optional<QString> error) {
  error_ = std::move(error);
  errorLine_->setMessage(error_);
}

void PhotoField::setBusy(bool busy) {
  busy_ = busy;
  upload_->setLoading(busy);
}

void PhotoField::refresh() {
  upload_->setTitle(project_.hasPhoto ? QStringLiteral("Change") : QStringLiteral("Upload photo"));
  remove_->setVisible(project_.hasPhoto);
  // Decoding comes before followPhoto, which judges by image_ through circle().
  decodePhoto();
  followPhoto();
  update();
}

void PhotoField::followPhoto() {
  const bool shows = circle() == Circle::photo;
  // Only a photo that shows replaces shownImage_. After a removal image_ is already null, and the
  // old picture stays here to be drawn while it fades.
  if (shows) {
    shownImage_ = image_;
  }
  // Off screen the photo is simply there or not.
  const std::optional<Animation> motion =
      isVisible() ? Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion())
                  : std::nullopt;
  photoShown_.animateTo(shows ? 1 : 0, motion);
}

double PhotoField::photoScale() const {
  // Halfway through the fade this gives 0.95, a circle 68.4 across instead of 72.
  return photoFrom + (1 - photoFrom) * photoShown_.value();
}

QRectF PhotoField::circleRect() const {
  // The circle is painted, not laid out, so this repeats the column's arithmetic: the heading's
  // line height plus one spacing. A change to either in the constructor must be made here too.
  const double top = Tokens::Typography::label.lineHeight + Tokens::Space::s2;
  return {0, top, photoSide, photoSide};
}

QSize PhotoField::sizeHint() const {
  return {300, int(circleRect().bottom()) + 1};
}

void PhotoField::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF frame = circleRect();
  const double shown = photoShown_.value();
  // Beneath a photo that is still coming or going: the loader while its bytes are awaited or
  // would not decode, the initials when there is none.
  if (shown < 1 || shownImage_.isNull()) {
    // Asks the project, not circle(), which already says photo while the picture is still fading
    // in over the loader.
    if (project_.hasPhoto) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(Palette::neutralSoft.resolved(scheme));
      painter.drawEllipse(frame);
      const QRectF loader(frame.center().x() - photoLoaderSide / 2,
                          frame.center().y() - photoLoaderSide / 2, photoLoaderSide,
                          photoLoaderSide);
      ControlPaint::icon(painter, loader, QString(Icons::loader),
                         Palette::textHint.resolved(scheme), SetupInputBox::loaderStroke);
    } else {
      Avatar::paint(painter, frame, initialsName(), scheme);
    }
  }
  if (shown > 0 && !shownImage_.isNull()) {
    const double scale = photoScale();
    // Shrinks around the centre: at 68.4 across, the left edge stands 1.8 inside the frame.
    const QRectF round(frame.center().x() - frame.width() * scale / 2,
                       frame.center().y() - frame.height() * scale / 2, frame.width() * scale,
                       frame.height() * scale);
    QPainterPath clip;
    clip.addEllipse(round);
    // Saved and restored so that the opacity and the clip do not reach the outline drawn last.
    painter.save();
    painter.setOpacity(shown);
    painter.setClipPath(clip);
    // Fills the circle and lets the longer side run over. A 400 by 300 image at full size becomes
    // 96 by 72, centred, with 12 cut off at the left and right.
    const QSizeF filled =
        QSizeF(shownImage_.size()).scaled(round.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(round.center().x() - filled.width() / 2,
                        round.center().y() - filled.height() / 2, filled.width(), filled.height());
    painter.drawImage(target, shownImage_);
    painter.restore();
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), Tokens::Size::hairline));
  // Half a unit inward, so that a stroke one unit wide stays within the frame.
  painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace vto
