/*
 * Keeps the palette widget and the router's open flag in step in both directions, and runs what is
 * picked. Router changes reach the widget through followRouter, and the widget reports its own
 * opening and closing back through openChanged. A model change first rewires the session's feature
 * signal, then takes the same path as a router change.
 */
#include "shell/palette/PaletteHost.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"
#include "shell/palette/PaletteItems.h"

#include "overlays/widgets/CommandPalette.h"

#include <QWidget>

namespace vto {

PaletteHost::PaletteHost(AppModel *model, QWidget *shell)
    : QObject(shell), model_(model), palette_(new CommandPalette(shell)) {
  connect(palette_, &CommandPalette::openChanged, this, [this](bool open) {
    if (model_) {
      model_->router()->setPaletteOpen(open);
    }
  });
  connect(palette_, &CommandPalette::picked, this, &PaletteHost::pick);
  connect(model_, &AppModel::changed, this, &PaletteHost::followModel);
  connect(model_->router(), &Router::changed, this, &PaletteHost::followRouter);
  followModel();
}

PaletteHost::~PaletteHost() = default;

void PaletteHost::followModel() {
  // Dropped before connecting again: the model may change without a new session, and a second
  // connection would refresh the list twice.
  disconnect(features_);
  if (model_ && model_->session()) {
    features_ =
        connect(model_->session().get(), &WorkspaceSession::featuresOffChanged, this, [this] {
          if (palette_->isOpen()) {
            refresh();
          }
        });
  }
  followRouter();
}

void PaletteHost::followRouter() {
  if (!model_) {
    return;
  }
  const bool open = model_->router()->paletteOpen();
  if (open) {
    // What it lists is what holds now: on opening, and on every change while open.
    refresh();
  }
  palette_->setOpen(open);
}

void PaletteHost::refresh() {
  palette_->setItems(paletteItems(model_));
  palette_->setRecent(recentPicks());
}

void PaletteHost::pick(const CommandItem &item) {
  // Stored before the action runs, so the pick is kept whatever the action does to the app.
  rememberPick(item.id);
  palette_->setRecent(recentPicks());
  if (item.action) {
    item.action();
  }
}

} // namespace vto
