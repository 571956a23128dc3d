#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWidget;

namespace vto {

class AppModel;
class CommandPalette;
struct CommandItem;

// The command palette over the main shell, shown while the router's `paletteOpen` is set and
// clearing it when the palette closes itself. Its commands and recent picks are read afresh
// when it opens and follow the app while it stays open. A pick is remembered first, then run.
class PaletteHost final : public QObject {
  Q_OBJECT

public:
  // The palette covers `shell`, above everything in it.
  PaletteHost(AppModel *model, QWidget *shell);
  ~PaletteHost() override;

  CommandPalette *palette() const { return palette_; }

  // Remembers the command, then runs it.
  void pick(const CommandItem &item);

private:
  void followModel();
  void followRouter();
  void refresh();

  QPointer<AppModel> model_;
  CommandPalette *palette_;
  QMetaObject::Connection features_;
};

} // namespace vto
