#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace vto {

// How the bytes of a lead file are read as text.
enum class CsvEncoding { utf8, windows1252, latin1, utf16le, utf16be };

// Our own decoders for lead files, so that the bytes of a whole file become UTF-8 (or the
// JSON text of the import body) in one pass without a QString of the whole file.
namespace CsvText {

// UTF-16 when the bytes start with its byte-order mark (FF FE little-endian, FE FF
// big-endian); otherwise the first of strict UTF-8, Windows-1252 and Latin-1 that reads
// them. Latin-1 reads every byte.
CsvEncoding detect(QByteArrayView bytes);

// Strict UTF-8: no overlong forms (C0 80), no surrogates (ED A0 80), nothing past U+10FFFF
// and no sequence cut by the end.
bool isUtf8(QByteArrayView bytes);
// Windows-1252 by its table: 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined.
bool isWindows1252(QByteArrayView bytes);

// Hands `bytes` read in `encoding` to `sink` as UTF-8, piece after piece in order. A
// byte-order mark stays as U+FEFF. UTF-16 keeps a lone surrogate or a cut last byte as
// U+FFFD; UTF-8 is passed on as it is, so it should have been checked with isUtf8 first.
void toUtf8(QByteArrayView bytes, CsvEncoding encoding,
            const std::function<void(QByteArrayView)> &sink);
QByteArray toUtf8(QByteArrayView bytes, CsvEncoding encoding);

// UTF-8 as a string, a leading byte-order mark kept as U+FEFF (QString::fromUtf8 drops it);
// invalid sequences read as U+FFFD.
QString fromUtf8(QByteArrayView utf8);

// The text of a whole file: its bytes read in the encoding detect() finds.
QString decode(QByteArrayView bytes);

// Writes the start of the import body, {"csv":"…" with the file's text as a JSON string
// exactly as the JSON writer of the request layer writes it (a byte-order mark included),
// into a buffer whose pages are touched in advance. The caller appends the other fields.
class BodyWriter {
public:
  // `expectedSize` sizes the buffer; it grows when the text needs more.
  explicit BodyWriter(qsizetype expectedSize);

  // Appends UTF-8 text, escaped.
  void append(QByteArrayView utf8);
  // Closes the string; the body so far.
  QByteArray finish();
  // The text held U+0000.
  bool sawNul() const { return m_sawNul; }

private:
  void reserveMore(qsizetype extra);

  QByteArray m_body;
  char *m_out = nullptr;
  char *m_end = nullptr;
  bool m_sawNul = false;
};

// Asks the kernel to back [data, data + size) with pages now rather than on first touch;
// nothing happens where it cannot.
void prefault(char *data, qsizetype size);

} // namespace CsvText

} // namespace vto
