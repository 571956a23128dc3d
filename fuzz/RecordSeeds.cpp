// Makes the record target's seeds: every JSON file given, once for each answer type that
// decodes it, with that type's byte in front. fuzz/make-seeds runs it.
//
//   fuzz_record_seeds OUT-FOLDER JSON-FILE...

#include "RecordsFuzz.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
  using namespace vto::fuzz;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT-FOLDER JSON-FILE...\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  int written = 0;
  for (int i = 2; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly))
      return 1;
    const QByteArray text = file.readAll();
    // Free-form JSON is left out: every text here reads as that.
    for (std::size_t type = 0; type < recordTypeCount(); ++type) {
      if (!decodeRecord(type, text))
        continue;
      const QByteArray input = char(type) + text;
      const QByteArray hash =
          QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex().left(12);
      QFile seed(out + u'/' + QLatin1String(recordTypeName(type)) + u'-' +
                 QString::fromLatin1(hash));
      if (!seed.open(QIODevice::WriteOnly) || seed.write(input) != input.size())
        return 1;
      ++written;
    }
  }
  std::printf("%d seeds\n", written);
  return 0;
}
