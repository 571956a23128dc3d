#pragma once

#include "api/BadgeTone.h"
#include "design/foundation/Tokens.h"
#include "models/migration/MigrationBody.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

class TextBlock;
class VtoBadge;

// The small pieces every migration screen shares: a workspace's chip, the wire between two of
// them, a count badge, the text of a duration and of an inbox count, and the record of one
// e-mailed confirmation code.

// A duration in seconds as "m:ss" below an hour, else "h:mm:ss", rounded to the nearest second
// with halves away from zero; anything below one second (negative included) reads "0:00".
QString clockText(double seconds);

// "1 inbox", "0 inboxes", "1,204 inboxes": the grouped number and the word.
QString inboxCountText(qint64 count);

// One confirmation code the service e-mailed for a move. Kept by the move-out flow, read by the
// confirmation step; `dead` is set once the service says the code can no longer be used.
struct MoveOutSent {
  QString id;
  // The exact request the code was sent for.
  MigrationBody key;
  QString sentTo;
  QDateTime expiresAt;
  // When a new code may be asked for.
  QDateTime resendAt;
  // A code had already been sent for the same request before this one.
  bool again = false;
  bool dead = false;

  friend bool operator==(const MoveOutSent &, const MoveOutSent &) = default;
};

// A workspace's mark beside its name over its public ID.
class WorkspaceChip final : public QWidget {
  Q_OBJECT

public:
  // What a chip shows, so that a wire can be handed two of them.
  struct Data {
    QString name;
    QString publicId;
    std::optional<QString> logo;
    friend bool operator==(const Data &, const Data &) = default;
  };

  explicit WorkspaceChip(Data data, QWidget *parent = nullptr);

  const Data &data() const { return data_; }

  static constexpr double markSize = 32;

private:
  Data data_;
};

// Two chips joined by a line with a short text over it; while a move runs (and motion is not
// reduced), a highlight travels along the line once every 1.4 s, on the shared frame clock,
// and only then.
class TransferWire final : public QWidget {
  Q_OBJECT

public:
  TransferWire(WorkspaceChip::Data from, WorkspaceChip::Data to, QString count, bool running,
               ThemedColor tint, QWidget *parent = nullptr);

  QString count() const;
  void setCount(const QString &count);
  bool isRunning() const { return running_; }
  void setRunning(bool running);
  // The highlight is drawn: running, motion not reduced, on the frame clock.
  bool showsHighlight() const;

  // Where the highlight's left edge lies over a track `trackWidth` wide at frame time `t`.
  static double highlightOffset(double trackWidth, double t);
  static constexpr double period = 1.4;
  static constexpr double highlightWidth = 40;

private:
  class Line;

  bool running_;
  Line *line_;
};

// A count and its label as one badge: "12 will move".
class MigrationStat final : public QWidget {
  Q_OBJECT

public:
  MigrationStat(qint64 n, const QString &label, BadgeTone tone, QWidget *parent = nullptr);

  QString text() const;
  BadgeTone tone() const;

private:
  VtoBadge *badge_;
};

// One outline icon of the set in a square of its size, in a themed colour: the status icons
// of the migration screens.
class MigrationIcon final : public QWidget {
  Q_OBJECT

public:
  MigrationIcon(QString key, double size, double stroke, ThemedColor color,
                QWidget *parent = nullptr);

  const QString &key() const { return key_; }
  void setIcon(const QString &key, ThemedColor color);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString key_;
  double size_;
  double stroke_;
  ThemedColor color_;
};

} // namespace vto
