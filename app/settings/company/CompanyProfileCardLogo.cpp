/*
 * Turns a picked image, or the choice of the website's own logo, into a logo change and sends it
 * to the service. pickLogo asks for a file and passes it to uploadLogo, which encodes it;
 * uploadLogo and useWebsiteLogo both end in setLogo, where an empty address means the website's
 * logo. setLogo marks the card busy, hands the answered profile on through saved_, refreshes the
 * session and then shows the toast. The card or session may go during a wait, so both are held as
 * guarded pointers.
 */
#include "settings/company/CompanyProfileCard.h"

#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "models/company/RequestsCompany.h"
#include "overlays/desktop/OpenFilePanel.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr int companyLogoSide = 256;
constexpr int companyLogoQuality = 88;

} // namespace

std::optional<QString> CompanyProfileCard::logoDataAddress(const QString &path) {
  QImageReader reader(path);
  // The size comes from the header; the picture is then decoded at the size it is drawn at,
  // so a huge file never lands in memory whole. The reader's allocation limit refuses what
  // would still be too large.
  const QSize size = reader.size();
  // The reader gives an invalid, negative size when it can't tell one, and a zero side would break
  // the divisions below.
  if (size.width() <= 0 || size.height() <= 0) {
    return std::nullopt;
  }
  // The smaller ratio lets both sides fit: 1000 × 500 gives min(0.256, 0.512) = 0.256, so 256 ×
  // 128, drawn 64 pixels from the top. A picture smaller than the canvas is enlarged.
  const double scale =
      std::min(double(companyLogoSide) / size.width(), double(companyLogoSide) / size.height());
  const double width = size.width() * scale;
  const double height = size.height() * scale;
  // A very flat picture still needs one row: 5000 × 5 scales to a height of 0.256, which rounds to
  // 0 and is raised to 1.
  reader.setScaledSize(
      QSize(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height)))));
  const QImage picture = reader.read();
  if (picture.isNull()) {
    return std::nullopt;
  }
  QImage canvas(companyLogoSide, companyLogoSide, QImage::Format_ARGB32);
  if (canvas.isNull()) {
    return std::nullopt;
  }
  // JPEG has no transparency, so see-through parts and the margins take this white.
  canvas.fill(Qt::white);
  {
    // The inner block ends the painter before the canvas is saved.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF((companyLogoSide - width) / 2, (companyLogoSide - height) / 2, width, height),
        picture);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, "JPEG", companyLogoQuality)) {
    return std::nullopt;
  }
  return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

void CompanyProfileCard::pickLogo() {
  if (logoBusy_ || store_.isNull()) {
    return;
  }
  QPointer<CompanyProfileCard> self(this);
  store_->run([self](CancelToken) -> QCoro::Task<> {
    auto asking = askOpenLocation(QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)"));
    const std::optional<QString> path = co_await asking;
    // The busy flag isn't set while the panel is open, so uploadLogo checks it again in case
    // another logo change began meanwhile.
    if (self && path) {
      self->uploadLogo(*path);
    }
  });
}

void CompanyProfileCard::uploadLogo(const QString &path) {
  if (logoBusy_) {
    return;
  }
  const std::optional<QString> address = logoDataAddress(path);
  if (!address) {
    if (session_) {
      session_->toast(QStringLiteral("That image couldn\u2019t be read. Try a JPEG or PNG."),
                      Toasts::Tone::error);
    }
    return;
  }
  setLogo(address, QStringLiteral("Logo updated"));
}

void CompanyProfileCard::useWebsiteLogo() {
  if (!logoBusy_) {
    setLogo(std::nullopt, QStringLiteral("Using your website\u2019s logo"));
  }
}

void CompanyProfileCard::setLogo(std::optional<QString> address, QString message) {
  if (session_.isNull() || store_.isNull()) {
    return;
  }
  setLogoBusy(true);
  QPointer<CompanyProfileCard> self(this);
  QPointer<WorkspaceSession> session = session_;
  store_->run([self, session, address, message](CancelToken cancel) -> QCoro::Task<> {
    if (!session) {
      co_return;
    }
    auto sending = session->send(Requests::setCompanyLogo(address));
    auto answer = co_await sending;
    if (!session) {
      co_return;
    }
    if (!answer) {
      session->report(answer.error());
      if (self) {
        self->setLogoBusy(false);
      }
      co_return;
    }
    if (self && self->saved_) {
      self->saved_(*answer);
    }
    if (session->app()) {
      auto refreshing = session->app()->refreshSession();
      co_await refreshing;
      if (!session) {
        co_return;
      }
    }
    session->toast(message);
    if (!address) {
      // The service fetches the website's logo after answering.
      auto passing = followUp(self, session, 3s, cancel);
      co_await passing;
    }
    // For the website's logo the card stays busy through the follow-up as well; an uploaded logo
    // frees it right after the toast.
    if (self) {
      self->setLogoBusy(false);
    }
  });
}

} // namespace vto
