#include "leads/import/CsvText.h"

#include <QStringDecoder>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vto::CsvText {

namespace {

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;

std::uint64_t load8(const char *p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Some byte of `x` is zero (exact as a yes/no answer).
constexpr std::uint64_t hasZero(std::uint64_t x) {
  return (x - ones) & ~x & highs;
}

// The bytes of `x` that need an escape in a JSON string (below 0x20, '"' or '\') have their
// high bit set in the answer. Only the lowest one is exact: a borrow may mark bytes above it.
constexpr std::uint64_t escapeMask(std::uint64_t x) {
  return ((x - ones * 0x20) & ~x & highs) | hasZero(x ^ (ones * '"')) | hasZero(x ^ (ones * '\\'));
}

constexpr bool needsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// What the five undefined bytes of Windows-1252 map to: nothing.
constexpr char16_t undefined = 0;

// Windows-1252's bytes 0x80 to 0x9F; the rest of its table is Latin-1's.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC,    undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, undefined, 0x017D, undefined,
    undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, undefined, 0x017E, 0x0178};

// Writes `code` (a scalar value) as UTF-8; the end of what was written.
char *putUtf8(char *out, char32_t code) {
  if (code < 0x80) {
    *out++ = char(code);
  } else if (code < 0x800) {
    *out++ = char(0xC0 | (code >> 6));
    *out++ = char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = char(0xE0 | (code >> 12));
    *out++ = char(0x80 | ((code >> 6) & 0x3F));
    *out++ = char(0x80 | (code & 0x3F));
  } else {
    *out++ = char(0xF0 | (code >> 18));
    *out++ = char(0x80 | ((code >> 12) & 0x3F));
    *out++ = char(0x80 | ((code >> 6) & 0x3F));
    *out++ = char(0x80 | (code & 0x3F));
  }
  return out;
}

// Converted text is handed on in pieces of about this size.
constexpr qsizetype pieceSize = 64 * 1024;

void singleByteToUtf8(QByteArrayView bytes, bool windows1252,
                      const std::function<void(QByteArrayView)> &sink) {
  char buffer[pieceSize + 8];
  char *out = buffer;
  const char *p = bytes.data();
  const char *end = p + bytes.size();
  while (p < end) {
    // Eight bytes are copied at a time and kept up to the first that is not ASCII.
    if (end - p >= 8 && buffer + pieceSize - out >= 8) {
      const std::uint64_t x = load8(p);
      std::memcpy(out, &x, 8);
      const std::uint64_t nonAscii = x & highs;
      if (!nonAscii) {
        p += 8;
        out += 8;
        continue;
      }
      const int ascii = std::countr_zero(nonAscii) / 8;
      p += ascii;
      out += ascii;
    }
    const auto byte = static_cast<unsigned char>(*p++);
    char32_t code = byte;
    if (windows1252 && byte >= 0x80 && byte < 0xA0)
      code = windows1252High[byte - 0x80];
    out = putUtf8(out, code);
    if (out - buffer >= pieceSize - 4) {
      sink(QByteArrayView(buffer, out - buffer));
      out = buffer;
    }
  }
  if (out != buffer)
    sink(QByteArrayView(buffer, out - buffer));
}

void utf16ToUtf8(QByteArrayView bytes, bool bigEndian,
                 const std::function<void(QByteArrayView)> &sink) {
  char buffer[pieceSize + 8];
  char *out = buffer;
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  const qsizetype units = bytes.size() / 2;
  const auto unit = [&](qsizetype i) -> char16_t {
    const unsigned char a = p[2 * i];
    const unsigned char b = p[2 * i + 1];
    return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
  };
  // Four ASCII letters at a time: each unit's high byte zero and its low byte below 0x80.
  const std::uint64_t notAscii = bigEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
  for (qsizetype i = 0; i < units; ++i) {
#if defined(__SSE2__)
    // Sixteen letters at a time where the processor has SSE2 (every x86-64 one): two loads,
    // a test of every unit's bits above 0x7F, and one narrowing store kept up to the first
    // letter that is not ASCII.
    const __m128i aboveAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (units - i >= 16 && buffer + pieceSize - out >= 16) {
      __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 2 * i));
      __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 2 * i + 16));
      if (bigEndian) {
        first = _mm_or_si128(_mm_srli_epi16(first, 8), _mm_slli_epi16(first, 8));
        second = _mm_or_si128(_mm_srli_epi16(second, 8), _mm_slli_epi16(second, 8));
      }
      // Two bits a letter, set where the letter is ASCII.
      const auto ascii = [&](__m128i block) {
        return std::uint32_t(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, aboveAscii), zero)));
      };
      const std::uint32_t isAscii = ascii(first) | ascii(second) << 16;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(first, second));
      if (isAscii == 0xFFFFFFFFu) {
        out += 16;
        i += 16;
        continue;
      }
      const int run = std::countr_one(isAscii) / 2;
      out += run;
      i += run;
      break;
    }
#endif
    while (units - i >= 4 && buffer + pieceSize - out >= 4) {
      const std::uint64_t x = load8(reinterpret_cast<const char *>(p + 2 * i));
      if (x & notAscii)
        break;
      const int shift = bigEndian ? 8 : 0;
      out[0] = char(x >> shift);
      out[1] = char(x >> (16 + shift));
      out[2] = char(x >> (32 + shift));
      out[3] = char(x >> (48 + shift));
      out += 4;
      i += 4;
    }
    if (i == units)
      break;
    const char16_t u = unit(i);
    char32_t code = u;
    if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
      code = QChar::surrogateToUcs4(u, unit(i + 1));
      ++i;
    } else if (QChar::isSurrogate(u)) {
      code = QChar::ReplacementCharacter;
    }
    out = putUtf8(out, code);
    if (out - buffer >= pieceSize - 4) {
      sink(QByteArrayView(buffer, out - buffer));
      out = buffer;
    }
  }
  // A last byte without its pair.
  if (bytes.size() % 2)
    out = putUtf8(out, QChar::ReplacementCharacter);
  if (out != buffer)
    sink(QByteArrayView(buffer, out - buffer));
}

} // namespace

bool isUtf8(QByteArrayView bytes) {
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  const auto *end = p + bytes.size();
  while (p < end) {
    // Most of a lead file is ASCII: eight bytes at a time, then straight to the first byte
    // that is not.
    if (end - p >= 8) {
      const std::uint64_t nonAscii = load8(reinterpret_cast<const char *>(p)) & highs;
      if (!nonAscii) {
        p += 8;
        continue;
      }
      p += std::countr_zero(nonAscii) / 8;
    } else if (*p < 0x80) {
      ++p;
      continue;
    }
    const unsigned char c = *p;
    // The well-formed sequences of the Unicode standard's table 3-7.
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0)
        low = 0xA0;
      else if (c == 0xED)
        high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0)
        low = 0x90;
      else if (c == 0xF4)
        high = 0x8F;
    } else {
      return false;
    }
    if (end - p < length)
      return false;
    if (p[1] < low || p[1] > high)
      return false;
    for (qsizetype k = 2; k < length; ++k) {
      if ((p[k] & 0xC0) != 0x80)
        return false;
    }
    p += length;
  }
  return true;
}

bool isWindows1252(QByteArrayView bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0 && windows1252High[byte - 0x80] == undefined)
      return false;
  }
  return true;
}

CsvEncoding detect(QByteArrayView bytes) {
  if (bytes.startsWith("\xFF\xFE"))
    return CsvEncoding::utf16le;
  if (bytes.startsWith("\xFE\xFF"))
    return CsvEncoding::utf16be;
  if (isUtf8(bytes))
    return CsvEncoding::utf8;
  if (isWindows1252(bytes))
    return CsvEncoding::windows1252;
  return CsvEncoding::latin1;
}

void toUtf8(QByteArrayView bytes, CsvEncoding encoding,
            const std::function<void(QByteArrayView)> &sink) {
  switch (encoding) {
  case CsvEncoding::utf8:
    if (!bytes.isEmpty())
      sink(bytes);
    return;
  case CsvEncoding::windows1252:
  case CsvEncoding::latin1:
    singleByteToUtf8(bytes, encoding == CsvEncoding::windows1252, sink);
    return;
  case CsvEncoding::utf16le:
  case CsvEncoding::utf16be:
    utf16ToUtf8(bytes, encoding == CsvEncoding::utf16be, sink);
    return;
  }
}

QByteArray toUtf8(QByteArrayView bytes, CsvEncoding encoding) {
  QByteArray text;
  toUtf8(bytes, encoding, [&text](QByteArrayView piece) { text.append(piece); });
  return text;
}

QString fromUtf8(QByteArrayView utf8) {
  if (!utf8.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(utf8);
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder(utf8);
}

QString decode(QByteArrayView bytes) {
  const CsvEncoding encoding = detect(bytes);
  if (encoding == CsvEncoding::utf8)
    return fromUtf8(bytes);
  return fromUtf8(toUtf8(bytes, encoding));
}

void prefault(char *data, qsizetype size) {
  static const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
  const quintptr first = (reinterpret_cast<quintptr>(data) + page - 1) & ~(page - 1);
  const quintptr last = (reinterpret_cast<quintptr>(data) + quintptr(size)) & ~(page - 1);
  if (last <= first)
    return;
  // Large pages where the system offers them on request: a tenth of a gigabyte of small pages
  // costs a fault (and, virtualised, an exit) for every one of them.
  madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
  madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
}

BodyWriter::BodyWriter(qsizetype expectedSize) {
  static constexpr char start[] = "{\"csv\":\"";
  m_body.resize(expectedSize + qsizetype(sizeof start) + 8 * pieceSize);
  prefault(m_body.data(), m_body.size());
  std::memcpy(m_body.data(), start, sizeof start - 1);
  m_out = m_body.data() + sizeof start - 1;
  m_end = m_body.data() + m_body.size();
}

void BodyWriter::reserveMore(qsizetype extra) {
  if (m_end - m_out >= extra)
    return;
  const qsizetype used = m_out - m_body.data();
  const qsizetype old = m_body.size();
  // A large block grows in place where the allocator can remap it; a copy is the exception.
  m_body.resize(std::max(used + extra, old + old / 8));
  prefault(m_body.data() + old, m_body.size() - old);
  m_out = m_body.data() + used;
  m_end = m_body.data() + m_body.size();
}

void BodyWriter::append(QByteArrayView utf8) {
  while (!utf8.isEmpty()) {
    const QByteArrayView slice = utf8.first(std::min(utf8.size(), pieceSize));
    utf8 = utf8.sliced(slice.size());
    // An escaped byte takes at most six.
    reserveMore(6 * slice.size());
    const char *p = slice.data();
    const char *end = p + slice.size();
    char *out = m_out;
    while (p < end) {
      // Eight bytes are copied at a time and kept up to the first one that needs an escape;
      // whatever was copied past it is written over. Every byte gives at least one, so the
      // copy never reaches past what the reserve above holds.
      if (end - p >= 8) {
        const std::uint64_t x = load8(p);
        std::memcpy(out, &x, 8);
        const std::uint64_t escapes = escapeMask(x);
        if (!escapes) {
          p += 8;
          out += 8;
          continue;
        }
        const int clean = std::countr_zero(escapes) / 8;
        p += clean;
        out += clean;
      } else if (!needsEscape(static_cast<unsigned char>(*p))) {
        *out++ = *p++;
        continue;
      }
      const auto c = static_cast<unsigned char>(*p++);
      *out++ = '\\';
      switch (c) {
      case '"':
        *out++ = '"';
        break;
      case '\\':
        *out++ = '\\';
        break;
      case '\b':
        *out++ = 'b';
        break;
      case '\f':
        *out++ = 'f';
        break;
      case '\n':
        *out++ = 'n';
        break;
      case '\r':
        *out++ = 'r';
        break;
      case '\t':
        *out++ = 't';
        break;
      default:
        m_sawNul = m_sawNul || c == 0;
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = "0123456789abcdef"[c >> 4];
        *out++ = "0123456789abcdef"[c & 0xF];
        break;
      }
    }
    m_out = out;
  }
}

QByteArray BodyWriter::finish() {
  reserveMore(1);
  *m_out++ = '"';
  m_body.resize(m_out - m_body.data());
  m_out = m_end = nullptr;
  return std::move(m_body);
}

} // namespace vto::CsvText
