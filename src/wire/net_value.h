#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wire/net_value_type.h"
#include "wire/vectors.h"

namespace wire {

class NetValue;

// A string-keyed table of values (room properties, nested arguments). Keys are kept sorted, so a
// table always encodes to the same bytes.
using NetTable = std::map<std::string, NetValue, std::less<>>;

// One argument of a remote call or one room property: a small tagged value. Copies are cheap for
// every kind: a table is shared, never changed after it is made. Any thread, no shared state beyond
// the immutable table.
class NetValue {
 public:
  // Implicit on purpose: argument lists read as `{viewId}` or `{speed, force}`. A literal whose type
  // matches none of these exactly (a double, a 64-bit integer) does not compile.
  NetValue(bool value) : _value(value) {}                       // NOLINT
  NetValue(int32_t value) : _value(value) {}                    // NOLINT
  NetValue(float value) : _value(value) {}                      // NOLINT
  NetValue(std::string value) : _value(std::move(value)) {}     // NOLINT
  NetValue(std::string_view value) : _value(std::string(value)) {}  // NOLINT
  NetValue(const char* value) : _value(std::string(value)) {}   // NOLINT: not the pointer-to-bool conversion
  NetValue(std::vector<int32_t> value) : _value(std::move(value)) {}  // NOLINT
  NetValue(std::vector<float> value) : _value(std::move(value)) {}    // NOLINT
  NetValue(Vec2 value) : _value(value) {}                       // NOLINT
  NetValue(Vec3 value) : _value(value) {}                       // NOLINT
  NetValue(NetTable value);                                     // NOLINT

  NetValueType Type() const;

  // Each accessor needs Type() to match; a mismatch throws std::bad_variant_access.
  bool AsBool() const { return std::get<bool>(_value); }
  int32_t AsInt32() const { return std::get<int32_t>(_value); }
  float AsFloat() const { return std::get<float>(_value); }
  const std::string& AsString() const { return std::get<std::string>(_value); }
  const std::vector<int32_t>& AsInt32Array() const { return std::get<std::vector<int32_t>>(_value); }
  const std::vector<float>& AsFloatArray() const { return std::get<std::vector<float>>(_value); }
  Vec2 AsVec2() const { return std::get<Vec2>(_value); }
  Vec3 AsVec3() const { return std::get<Vec3>(_value); }
  const NetTable& AsTable() const { return *std::get<SharedTable>(_value); }

  // Same kind and equal contents, tables compared entry by entry.
  friend bool operator==(const NetValue& a, const NetValue& b);

 private:
  using SharedTable = std::shared_ptr<const NetTable>;
  std::variant<bool, int32_t, float, std::string, std::vector<int32_t>, std::vector<float>, Vec2, Vec3, SharedTable>
      _value;
};

}  // namespace wire
