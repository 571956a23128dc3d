#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

namespace vto {

class CopyText;
class DetailTile;
class VtoCard;
class WorkspaceSession;
struct WorkspaceDetail;

// The Workspace tab's details card: six tiles of what the service says about the workspace
// (its public ID and web address to copy, plan, time zone, the user's role and what it allows,
// and the opportunity value), with stand-ins while nothing is loaded, when the whole card is
// drawn as a placeholder.
class WorkspaceDetails final : public QWidget {
  Q_OBJECT

public:
  explicit WorkspaceDetails(QWidget *parent = nullptr);
  ~WorkspaceDetails() override;

  // Shows `held`, or the stand-ins when it is none.
  void show(const WorkspaceDetail *held, const WorkspaceSession *session);
  // Drawn as a placeholder: nothing is loaded.
  bool isRedacted() const;
  DetailTile *tile(const QString &label) const;

  // A tile's figure (empty when it shows something to copy), the text it copies (empty when
  // none), and its explanation, by the tile's label.
  QString value(const QString &label) const;
  QString copyText(const QString &label) const;
  QString sub(const QString &label) const;
  // The tile's copy target, for a click; none when the tile copies nothing.
  QWidget *copyTarget(const QString &label) const;

  // The web app's address of a workspace: the slug as one encoded path segment.
  static QString address(const QString &webBase, const QString &slug);
  // Each word's first letter upper case, its other letters lower case.
  static QString capitalized(const QString &text);

private:
  struct Tile {
    DetailTile *tile = nullptr;
    CopyText *copy = nullptr;
  };
  QMap<QString, Tile> tiles_;
  VtoCard *card_ = nullptr;
};

} // namespace vto
