/*
 * Makes a changed copy of a JSON text by following a dotted path such as
 * steps[0].variants[1].weight and setting or removing the value at its end. The path is cut into
 * steps first; a recursion then descends one step per call and rebuilds the containers on its way
 * back, so the text passed in stays as it was.
 */
#include "CampaignFixtures.h"

#include <span>

namespace vto::test::campaigns {
namespace {

// One step of a path: an object key, or an array index when `index` is not negative.
struct PathStep {
  QString key;
  qsizetype index = -1;
};

QList<PathStep> parse(const QString &path) {
  QList<PathStep> steps;
  for (const QString &piece : path.split(u'.')) {
    qsizetype bracket = piece.indexOf(u'[');
    // Without a bracket, left(-1) keeps the whole piece as the key.
    const QString key = piece.left(bracket);
    if (!key.isEmpty())
      steps.append({key});
    // Repeated brackets work too: a[0][2] gives key a, then index 0, then index 2.
    while (bracket >= 0) {
      const qsizetype close = piece.indexOf(u']', bracket);
      steps.append({{}, piece.mid(bracket + 1, close - bracket - 1).toLongLong()});
      bracket = piece.indexOf(u'[', close);
    }
  }
  return steps;
}

QJsonValue edit(const QJsonValue &node, std::span<const PathStep> steps,
                const std::optional<QJsonValue> &value) {
  const PathStep &step = steps.front();
  const bool last = steps.size() == 1;
  if (step.index >= 0) {
    QJsonArray array = node.toArray();
    if (!last)
      array[step.index] = edit(array.at(step.index), steps.subspan(1), value);
    else if (value)
      array[step.index] = *value;
    else
      array.removeAt(step.index);
    return array;
  }
  QJsonObject object = node.toObject();
  if (!last)
    object[step.key] = edit(object.value(step.key), steps.subspan(1), value);
  else if (value)
    object[step.key] = *value;
  else
    object.remove(step.key);
  return object;
}

} // namespace

// An empty optional removes the key, while QJsonValue() writes a null there.
QByteArray with(const QByteArray &json, const QString &path, std::optional<QJsonValue> value) {
  const QList<PathStep> steps = parse(path);
  const auto parsed = JSONCoding::parse(json);
  EXPECT_TRUE(parsed) << json.toStdString();
  return *JSONCoding::encode(edit(*parsed, std::span(steps.constData(), steps.size()), value));
}

} // namespace vto::test::campaigns
