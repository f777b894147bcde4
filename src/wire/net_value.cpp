#include "wire/net_value.h"

namespace wire {

NetValue::NetValue(NetTable value) : _value(std::make_shared<const NetTable>(std::move(value))) {}

NetValueType NetValue::Type() const {
  // The variant's alternatives are listed in tag order, starting at tag 1.
  return static_cast<NetValueType>(_value.index() + 1);
}

bool operator==(const NetValue& a, const NetValue& b) {
  if (a._value.index() != b._value.index()) return false;
  if (a.Type() == NetValueType::Table) {
    const auto& left = std::get<NetValue::SharedTable>(a._value);
    const auto& right = std::get<NetValue::SharedTable>(b._value);
    return left == right || *left == *right;
  }
  return a._value == b._value;
}

}  // namespace wire
