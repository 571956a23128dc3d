#include "tables/table/VtoSort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace vto {

namespace {

// UTF-16 units reordered so that comparing them gives code point order: surrogates (the
// astral planes) move above every unit from U+E000 on.
char32_t codePointRank(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) {
    return char32_t(unit) + 0x2000;
  }
  if (unit >= 0xE000) {
    return char32_t(unit) - 0x800;
  }
  return unit;
}

} // namespace

VtoSortValue VtoSortValue::number(double value) {
  VtoSortValue v;
  v.kind_ = Kind::number;
  v.number_ = value;
  return v;
}

VtoSortValue VtoSortValue::text(const QString &value) {
  VtoSortValue v;
  v.kind_ = Kind::text;
  v.text_ = value.normalized(QString::NormalizationForm_C);
  return v;
}

bool operator==(const VtoSortValue &a, const VtoSortValue &b) {
  if (a.kind_ != b.kind_) {
    return false;
  }
  switch (a.kind_) {
  case VtoSortValue::Kind::number:
    return a.number_ == b.number_;
  case VtoSortValue::Kind::text:
    return a.text_ == b.text_;
  case VtoSortValue::Kind::none:
    break;
  }
  return true;
}

bool operator<(const VtoSortValue &a, const VtoSortValue &b) {
  if (a.kind_ != b.kind_) {
    return false;
  }
  switch (a.kind_) {
  case VtoSortValue::Kind::number:
    return a.number_ < b.number_;
  case VtoSortValue::Kind::text:
    return compareCodePoints(a.text_, b.text_) < 0;
  case VtoSortValue::Kind::none:
    break;
  }
  return false;
}

int compareCodePoints(QStringView a, QStringView b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia == a.end()) {
    return ib == b.end() ? 0 : -1;
  }
  if (ib == b.end()) {
    return 1;
  }
  const char32_t ra = codePointRank(ia->unicode());
  const char32_t rb = codePointRank(ib->unicode());
  return ra < rb ? -1 : 1;
}

namespace {

// 0 for numbers, 1 for texts, 2 for none and NaN: the groups rows fall into.
int group(const VtoSortValue &key) {
  switch (key.kind()) {
  case VtoSortValue::Kind::number:
    return std::isnan(key.numberValue()) ? 2 : 0;
  case VtoSortValue::Kind::text:
    return 1;
  case VtoSortValue::Kind::none:
    break;
  }
  return 2;
}

} // namespace

bool sortsBefore(const VtoSortValue &a, int ai, const VtoSortValue &b, int bi, bool ascending) {
  const int ga = group(a);
  const int gb = group(b);
  if (ga != gb) {
    return ga < gb;
  }
  int c = 0;
  if (ga == 0) {
    c = a.numberValue() < b.numberValue() ? -1 : b.numberValue() < a.numberValue() ? 1 : 0;
  } else if (ga == 1) {
    c = compareCodePoints(a.textValue(), b.textValue());
  }
  if (c != 0) {
    return ascending ? c < 0 : c > 0;
  }
  return ai < bi;
}

std::vector<int> sortOrder(const std::vector<VtoSortValue> &keys, bool ascending) {
  // The keys are copied next to their positions, so that sorting compares values held
  // together rather than reaching into every row's text; a text brings its first 16 units,
  // ranked in code point order, and only texts that share those are compared whole.
  struct Number {
    double value;
    int index;
  };
  struct Text {
    std::array<quint64, 4> prefix;
    int index;
  };
  std::vector<Number> numbers;
  std::vector<Text> texts;
  std::vector<int> nones;
  for (int i = 0; i < int(keys.size()); ++i) {
    const VtoSortValue &key = keys[size_t(i)];
    switch (group(key)) {
    case 0:
      numbers.push_back({key.numberValue(), i});
      break;
    case 1: {
      Text text{{0, 0, 0, 0}, i};
      const QString &value = key.textValue();
      const int units = int(std::min<qsizetype>(value.size(), 16));
      for (int u = 0; u < units; ++u) {
        text.prefix[size_t(u / 4)] |= quint64(codePointRank(value[u].unicode()))
                                      << (48 - 16 * (u % 4));
      }
      texts.push_back(text);
      break;
    }
    default:
      nones.push_back(i);
      break;
    }
  }
  // Both comparisons are strict weak orderings (no NaN among the numbers, code points are
  // totally ordered), and equal keys fall back on their incoming positions.
  std::ranges::sort(numbers, [ascending](const Number &a, const Number &b) {
    if (a.value != b.value) {
      return ascending ? a.value < b.value : a.value > b.value;
    }
    return a.index < b.index;
  });
  std::ranges::sort(texts, [&keys, ascending](const Text &a, const Text &b) {
    if (a.prefix != b.prefix) {
      return ascending ? a.prefix < b.prefix : a.prefix > b.prefix;
    }
    const int c =
        compareCodePoints(keys[size_t(a.index)].textValue(), keys[size_t(b.index)].textValue());
    if (c != 0) {
      return ascending ? c < 0 : c > 0;
    }
    return a.index < b.index;
  });
  std::vector<int> order;
  order.reserve(keys.size());
  for (const Number &n : numbers) {
    order.push_back(n.index);
  }
  for (const Text &t : texts) {
    order.push_back(t.index);
  }
  order.insert(order.end(), nones.begin(), nones.end());
  return order;
}

std::vector<int> mergeOrder(const std::vector<VtoSortValue> &keys, const std::vector<int> &order,
                            bool ascending) {
  const int from = int(order.size());
  const std::vector<VtoSortValue> added(keys.begin() + std::min<qsizetype>(from, keys.size()),
                                        keys.end());
  std::vector<int> incoming = sortOrder(added, ascending);
  for (int &index : incoming) {
    index += from;
  }
  std::vector<int> merged;
  merged.reserve(keys.size());
  std::ranges::merge(order, incoming, std::back_inserter(merged), [&keys, ascending](int a, int b) {
    return sortsBefore(keys[size_t(a)], a, keys[size_t(b)], b, ascending);
  });
  return merged;
}

VtoSort nextSort(const QString &column, ColumnAlign align, const std::optional<VtoSort> &current) {
  if (current && current->column == column) {
    return VtoSort{column, !current->ascending};
  }
  return VtoSort{column, align == ColumnAlign::start};
}

} // namespace vto
