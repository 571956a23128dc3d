/*
 * Installs a process-wide Qt message handler that prints fatal messages to stderr and aborts.
 */
#include "FuzzInput.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace vto::fuzz {

void silenceQtMessages() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
    // Critical and info messages are dropped too.
    if (type == QtFatalMsg) {
      std::fprintf(stderr, "%s\n", qPrintable(message));
      std::abort();
    }
  });
}

} // namespace vto::fuzz
