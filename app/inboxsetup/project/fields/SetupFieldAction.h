#pragma once

#include "inboxsetup/SetupOutcome.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace vto {

// What a setup field calls to save: the text (or, for a pasted address, its local part and
// its domain, both trimmed and lower-cased) in, the store's outcome out. The fields send
// nothing themselves.
using SetupCommit = std::function<QCoro::Task<SaveOutcome>(QString text)>;
using SetupPasteAddress = std::function<QCoro::Task<SaveOutcome>(QString local, QString domain)>;
using SetupClear = std::function<QCoro::Task<SaveOutcome>()>;

} // namespace vto
