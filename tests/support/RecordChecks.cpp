/*
 * Reads and edits JSON fixtures by a textual path. Both public functions parse the fixture, split
 * the path into steps and encode the result again: partAt() walks down the steps to one value,
 * while with() rebuilds the document around the changed place.
 */
#include "support/RecordChecks.h"

#include <span>

namespace vto::test {
namespace {

// One step of a path: an object key, or an array index when `index` is not negative.
struct FixturePathStep {
  QString key;
  qsizetype index = -1;
};

// Without a bracket, indexOf() gives -1 and left(-1) keeps the whole piece as the key. "a.b[2][0]"
// becomes the steps a, b, 2, 0.
QList<FixturePathStep> fixturePathSteps(const QString &path) {
  QList<FixturePathStep> steps;
  for (const QString &piece : path.split(u'.')) {
    qsizetype bracket = piece.indexOf(u'[');
    const QString key = piece.left(bracket);
    if (!key.isEmpty())
      steps.append({key});
    while (bracket >= 0) {
      const qsizetype close = piece.indexOf(u']', bracket);
      steps.append({{}, piece.mid(bracket + 1, close - bracket - 1).toLongLong()});
      bracket = piece.indexOf(u'[', close);
    }
  }
  return steps;
}

// Qt's JSON containers are values, so each level edits its own copy and returns it for the caller
// to store. Needs at least one step, and array indexes that exist.
QJsonValue editedAtPath(const QJsonValue &node, std::span<const FixturePathStep> steps,
                        const std::optional<QJsonValue> &value) {
  const FixturePathStep &step = steps.front();
  const bool last = steps.size() == 1;
  if (step.index >= 0) {
    QJsonArray array = node.toArray();
    if (!last)
      array[step.index] = editedAtPath(array.at(step.index), steps.subspan(1), value);
    else if (value)
      array[step.index] = *value;
    else
      array.removeAt(step.index);
    return array;
  }
  QJsonObject object = node.toObject();
  if (!last)
    object[step.key] = editedAtPath(object.value(step.key), steps.subspan(1), value);
  else if (value)
    object[step.key] = *value;
  else
    object.remove(step.key);
  return object;
}

// A bad fixture fails the test without ending it; null then stands in.
QJsonValue parsedFixture(const QByteArray &json) {
  const auto value = JSONCoding::parse(json);
  EXPECT_TRUE(value) << json.toStdString();
  return value.value_or(QJsonValue());
}

} // namespace

QByteArray partAt(const QByteArray &json, const QString &path) {
  QJsonValue value = parsedFixture(json);
  for (const FixturePathStep &step : fixturePathSteps(path))
    value = step.index >= 0 ? value.toArray().at(step.index) : value.toObject().value(step.key);
  return *JSONCoding::encode(value);
}

QByteArray with(const QByteArray &json, const QString &path, std::optional<QJsonValue> value) {
  const QList<FixturePathStep> steps = fixturePathSteps(path);
  return *JSONCoding::encode(
      editedAtPath(parsedFixture(json), std::span(steps.constData(), steps.size()), value));
}

} // namespace vto::test
