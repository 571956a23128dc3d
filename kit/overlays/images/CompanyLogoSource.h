#pragma once

#include "api/TaskHandle.h"

#include <QImage>
#include <QString>

#include <QCoroTask>

class QObject;

namespace vto {

// Where company logos come from, by web host. The app's leads store answers; a logo tile asks
// it without knowing which store that is. Main thread only.
class CompanyLogoSource {
public:
  virtual ~CompanyLogoSource() = default;

  // What is in memory for the host now; a null image when nothing is. Starts no load.
  virtual QImage cachedLogo(const QString &host) const = 0;
  // The host's logo once loaded; a null image when it has none or `cancel` fired first.
  virtual QCoro::Task<QImage> logo(QString host, CancelToken cancel) = 0;
  // The object whose end ends the source, so that an asker never calls one that is gone.
  virtual QObject *logoOwner() = 0;
};

} // namespace vto
