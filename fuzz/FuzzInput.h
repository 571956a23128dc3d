#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace vto::fuzz {

// A fuzzer's input read from the front: a few bytes that pick what to do, then the text the
// parser reads. Past the end every read gives zeros, so any input is a valid one.
class FuzzInput {
public:
  FuzzInput(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // Eight bytes, least significant first.
  qint64 integer() {
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
      value |= quint64(byte()) << (8 * i);
    return qint64(value);
  }
  // Everything not read yet, copied.
  QByteArray rest() {
    const QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(m_size - m_at));
    m_at = m_size;
    return out;
  }

private:
  const std::uint8_t *m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// Drops Qt's debug and warning messages (a path given NaN coordinates warns on every
// call); a fatal message still ends the process.
void silenceQtMessages();

} // namespace vto::fuzz
