#pragma once

#include "notify/UpdateController.h"
#include "notify/Updater.h"

#include "support/SigningKey.h"
#include "support/TestServer.h"

#include <QDir>

#include <functional>
#include <memory>

namespace vto::test {

// The updater of a build that carries the update signing key: its controller checks the feed
// "/feed.json" on `updates` (a TLS test server), trusts `key`, works in `folder` and shows the
// user's session through `present` (nothing when none is given).
inline std::unique_ptr<Updater>
signedUpdater(const SigningKey &key, const TestServer &updates, const QString &folder, Clock &clock,
              std::function<void(UpdateController &)> present = {}) {
  Updater::Options options;
  options.publicKey = QString::fromLatin1(key.publicKey().toBase64());
  options.makeController = [&updates, folder, &clock,
                            present = std::move(present)](Updater &owner, const QByteArray &raw) {
    UpdateController::Settings settings;
    settings.feed = updates.url(QStringLiteral("/feed.json"));
    settings.publicKey = raw;
    settings.kind = QStringLiteral("deb");
    settings.arch = QStringLiteral("x86_64");
    settings.build = 1;
    settings.workFolder = QDir(folder).filePath(QStringLiteral("work"));
    settings.downloadsFolder = QDir(folder).filePath(QStringLiteral("Downloads"));
    settings.ssl = updates.clientConfiguration();
    UpdateController::Hooks hooks;
    hooks.presentSession = present;
    return new UpdateController(std::move(settings), std::move(hooks), owner, clock, &owner);
  };
  return std::make_unique<Updater>(std::move(options));
}

} // namespace vto::test
