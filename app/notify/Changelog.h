#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace vto {

// The release notes the app ships with: every release with its changes, newest first, and an
// optional preview of the release being prepared. Read from the app's own resources
// (":/Changelog.json"), once per process.
struct Changelog {
  struct Item {
    enum class Kind { new_, improved, fixed };

    Kind kind = Kind::new_;
    // An icon key of the design system; the window draws sparkles without one.
    std::optional<QString> icon;
    QString title;
    QString text;

    // "New", "Improved", "Fixed".
    static QString label(Kind kind);

    friend bool operator==(const Item &, const Item &) = default;
  };

  // The release being prepared, shown only in the test flavour.
  struct Next {
    QString title;
    QList<Item> items;
    std::optional<QString> art;
    std::optional<QString> summary;

    friend bool operator==(const Next &, const Next &) = default;
  };

  struct Release {
    // The short version exactly as the build carries it; also the release's identity.
    QString version;
    // Kept, never shown or compared.
    std::optional<qint64> build;
    // "yyyy-MM-dd" in the file.
    std::optional<QString> date;
    QString title;
    QList<Item> items;
    std::optional<QString> art;
    std::optional<QString> summary;

    // The date as "d MMM yyyy" in British English ("3 Feb 2025"); a date in another form as
    // written; none without a date.
    std::optional<QString> dateLabel() const;
    // The PNG the art names in the app's resources, loaded at each call; none without art or
    // when the image is missing or unreadable.
    std::optional<QImage> artImage() const;

    friend bool operator==(const Release &, const Release &) = default;
  };

  std::optional<Next> next;
  QList<Release> releases;

  // The notes of a JSON document. Any fault anywhere (a missing required key, a wrong type, an
  // unknown kind) empties the whole of it: half a file could show a release without its fixes.
  static Changelog decode(const QByteArray &json);
  // The notes in the file at `path`; empty when it is missing or unreadable.
  static Changelog load(const QString &path = QStringLiteral(":/Changelog.json"));
  // The shipped notes, loaded at first use and kept for the life of the process.
  static const Changelog &shared();

  // The first release whose version is `version`.
  std::optional<Release> current(const QString &version) const;
  // The same for this build's short version; none when the build carries no version.
  std::optional<Release> current() const;
  // The preview as a release ("Next update"), only in the test flavour and only when it has
  // changes to show.
  std::optional<Release> upcoming(bool testFlavour) const;
  std::optional<Release> upcoming() const;

  friend bool operator==(const Changelog &, const Changelog &) = default;
};

} // namespace vto
