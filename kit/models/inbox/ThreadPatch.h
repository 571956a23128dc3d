#pragma once

#include "api/Patchable.h"
#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// A change to one thread; a field left unset is left out, and a body with nothing set goes
// out as "{}".
struct ThreadPatch {
  // Unset; null clears the thread's label; a label's raw value (even empty) sets it.
  Patchable<QString> label;
  // "archived" archives the thread, "open" moves it back to the inbox.
  std::optional<QString> status;
  // True marks the thread unread, false read.
  std::optional<bool> unread;
  std::optional<bool> humanTookOver;

  VTO_BODY(ThreadPatch);
};

// A reply in one thread. The body is always written, even when empty; an empty copy list is
// written as [].
struct ReplyBody {
  QString body;
  std::optional<QList<QString>> cc;
  std::optional<QList<QString>> bcc;

  VTO_BODY(ReplyBody);
};

// The approval of a draft; nothing set sends the draft as it stands.
struct ApproveDraftBody {
  // In place of the draft's body and subject.
  std::optional<QString> body;
  std::optional<QString> subject;
  // Asks for an approval that can still be undone.
  std::optional<bool> undo;
  // The rewrite style the reviewer chose.
  std::optional<QString> style;

  VTO_BODY(ApproveDraftBody);
};

// The rejection of a draft; without a reason it goes out as "{}".
struct RejectDraftBody {
  std::optional<QString> reason;

  VTO_BODY(RejectDraftBody);
};

size_t qHash(const ThreadPatch &patch, size_t seed = 0);
size_t qHash(const ReplyBody &reply, size_t seed = 0);
size_t qHash(const ApproveDraftBody &approval, size_t seed = 0);
size_t qHash(const RejectDraftBody &rejection, size_t seed = 0);

} // namespace vto
