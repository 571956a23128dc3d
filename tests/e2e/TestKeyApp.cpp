#include "shell/AppStart.h"

#include <QSslCertificate>
#include <QSslConfiguration>

// The app as a release signed with a key of the click-through's own: the bundle's update
// settings name the public key the click-through made in its temporary folder and the feed of
// the seeded service, and the seeded service's certificate is trusted beside the system's.
// Only the click-through builds and runs this program.
//
//   VTO_E2E_UPDATE_PUBLIC_KEY=<Base64 of 32 bytes> VTO_E2E_UPDATE_FEED_URL=https://…/feed.json
//   VTO_E2E_UPDATE_CA=server.pem vantoro_test_key [app arguments...]
int main(int argc, char *argv[]) {
  return vto::runApp(argc, argv, [](vto::BundleInfo &bundle) {
    bundle.values.insert(QStringLiteral("VantoroUpdatePublicKey"),
                         qEnvironmentVariable("VTO_E2E_UPDATE_PUBLIC_KEY"));
    bundle.values.insert(QStringLiteral("VantoroUpdateFeedURL"),
                         qEnvironmentVariable("VTO_E2E_UPDATE_FEED_URL"));
    bundle.values.insert(QStringLiteral("VantoroUpdateKind"), QStringLiteral("deb"));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(qEnvironmentVariable("VTO_E2E_UPDATE_CA")));
    QSslConfiguration::setDefaultConfiguration(ssl);
  });
}
