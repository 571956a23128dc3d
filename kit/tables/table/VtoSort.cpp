#include "tables/table/VtoSort.h"

#include <algorithm>
#include <cmath>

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
  std::vector<int> numbers;
  std::vector<int> texts;
  std::vector<int> nones;
  for (int i = 0; i < int(keys.size()); ++i) {
    const VtoSortValue &key = keys[size_t(i)];
    if (key.kind() == VtoSortValue::Kind::number && !std::isnan(key.numberValue())) {
      numbers.push_back(i);
    } else if (key.kind() == VtoSortValue::Kind::text) {
      texts.push_back(i);
    } else {
      nones.push_back(i);
    }
  }
  // Stable sorts keep equal keys in their incoming order; both comparisons are strict weak
  // orderings (no NaN among the numbers, code points are totally ordered).
  std::ranges::stable_sort(numbers, [&](int a, int b) {
    const double x = keys[size_t(a)].numberValue();
    const double y = keys[size_t(b)].numberValue();
    return ascending ? x < y : x > y;
  });
  std::ranges::stable_sort(texts, [&](int a, int b) {
    const int c = compareCodePoints(keys[size_t(a)].textValue(), keys[size_t(b)].textValue());
    return ascending ? c < 0 : c > 0;
  });
  std::vector<int> order;
  order.reserve(keys.size());
  order.insert(order.end(), numbers.begin(), numbers.end());
  order.insert(order.end(), texts.begin(), texts.end());
  order.insert(order.end(), nones.begin(), nones.end());
  return order;
}

VtoSort nextSort(const QString &column, ColumnAlign align, const std::optional<VtoSort> &current) {
  if (current && current->column == column) {
    return VtoSort{column, !current->ascending};
  }
  return VtoSort{column, align == ColumnAlign::start};
}

} // namespace vto
