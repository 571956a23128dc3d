/*
 * Builds a new text payload, adds a hint format when the text is secret, and hands it to the
 * system clipboard, which takes ownership of it.
 */
#include "overlays/images/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vto {

QMimeData *Clipboard::plainText(const QString &text, bool secret) {
  auto *data = new QMimeData;
  data->setText(text);
  if (secret) {
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
  }
  return data;
}

void copyPlainText(const QString &text, bool secret) {
  if (QClipboard *clipboard = QGuiApplication::clipboard()) {
    clipboard->setMimeData(Clipboard::plainText(text, secret), QClipboard::Clipboard);
  }
}

} // namespace vto
