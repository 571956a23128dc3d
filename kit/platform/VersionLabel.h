#pragma once

#include <QString>

namespace vto {

// The app's short version from the bundle info ("CFBundleShortVersionString"), read once;
// "0" when the build carries none.
QString shortVersion();

// The label of the upcoming version made from a short version: of its whole numbers (words
// are skipped), the major number, a point and the minor number plus one when the major number
// is above 1, else "2.0".
QString nextVersionLabel(const QString &shortVersion);
// The same for this build's short version.
QString nextVersionLabel();

} // namespace vto
