#include "models/inbox/ThreadLabel.h"

#include <QStringView>

namespace vto {
namespace {

// Thread cards ask for their label's words on every redraw: a constant table compared in
// place, exact raw strings, letter case included.
struct Words {
  QStringView rawValue;
  QStringView text;
  BadgeTone tone;
};

constexpr Words builtInWords[] = {
    {u"interested", u"Interested", BadgeTone::success},
    {u"meeting_booked", u"Meeting booked", BadgeTone::brand},
    {u"meeting_completed", u"Meeting completed", BadgeTone::brand},
    {u"won", u"Won", BadgeTone::success},
    {u"not_now", u"Not now", BadgeTone::info},
    {u"not_interested", u"Not interested", BadgeTone::warning},
    {u"out_of_office", u"Out of office", BadgeTone::neutral},
    {u"wrong_person", u"Wrong person", BadgeTone::neutral},
    {u"lost", u"Lost", BadgeTone::warning},
    {u"unsubscribe", u"Unsubscribe", BadgeTone::danger},
};

const Words *find(const QString &rawValue) {
  for (const Words &row : builtInWords) {
    if (rawValue == row.rawValue)
      return &row;
  }
  return nullptr;
}

bool separatesWords(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Every word's first character upper case and the rest lower case, the separators kept.
// Case mapping is locale-independent and takes a surrogate pair as one character.
QString capitaliseWords(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (separatesWords(text[i])) {
      out += text[i++];
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && !separatesWords(text[end]))
      ++end;
    const qsizetype first =
        end - i > 1 && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() ? 2 : 1;
    out += text.mid(i, first).toString().toUpper();
    out += text.mid(i + first, end - i - first).toString().toLower();
    i = end;
  }
  return out;
}

} // namespace

const QList<ThreadLabel> &ThreadLabel::builtIn() {
  static const QList<ThreadLabel> labels{interested, meetingBooked, meetingCompleted, won,
                                         notNow,     notInterested, outOfOffice,      wrongPerson,
                                         lost,       unsubscribe};
  return labels;
}

QString ThreadLabel::text() const {
  if (const Words *words = find(rawValue))
    return words->text.toString();
  if (rawValue.startsWith(QLatin1String("c_"))) {
    QString spaced = rawValue.mid(2);
    spaced.replace(u'_', u' ');
    return capitaliseWords(spaced);
  }
  return title();
}

BadgeTone ThreadLabel::tone() const {
  const Words *words = find(rawValue);
  return words ? words->tone : BadgeTone::neutral;
}

} // namespace vto
