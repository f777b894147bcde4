/*
 * Ties a C++ type to its wire tag and to the accessor that reads it, resolved at compile time. Get
 * relies on Type() having been compared with kType, as the accessors throw on a mismatch. The
 * primary template has no body, so using a type without a specialization, such as double, does not
 * compile.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire/net_value.h"
#include "wire/vectors.h"

namespace wire {

// Maps a C++ parameter type of a remote-callable method to the tag it expects and reads it out of a
// value whose tag has already been checked.
template <class T>
struct NetValueTraits;

template <>
struct NetValueTraits<bool> {
  static constexpr NetValueType kType = NetValueType::Bool;
  static bool Get(const NetValue& value) { return value.AsBool(); }
};
template <>
struct NetValueTraits<int32_t> {
  static constexpr NetValueType kType = NetValueType::Int32;
  static int32_t Get(const NetValue& value) { return value.AsInt32(); }
};
template <>
struct NetValueTraits<float> {
  static constexpr NetValueType kType = NetValueType::Float;
  static float Get(const NetValue& value) { return value.AsFloat(); }
};
// Specializations match the exact type: a `const std::string&` parameter must lose its const and
// reference before the lookup.
template <>
struct NetValueTraits<std::string> {
  static constexpr NetValueType kType = NetValueType::String;
  // Refers to the string inside `value`, so it is valid only while that NetValue lives and is not
  // assigned to.
  static const std::string& Get(const NetValue& value) { return value.AsString(); }
};
template <>
struct NetValueTraits<std::vector<int32_t>> {
  static constexpr NetValueType kType = NetValueType::Int32Array;
  static const std::vector<int32_t>& Get(const NetValue& value) { return value.AsInt32Array(); }
};
template <>
struct NetValueTraits<std::vector<float>> {
  static constexpr NetValueType kType = NetValueType::FloatArray;
  static const std::vector<float>& Get(const NetValue& value) { return value.AsFloatArray(); }
};
template <>
struct NetValueTraits<Vec2> {
  static constexpr NetValueType kType = NetValueType::Vec2;
  static Vec2 Get(const NetValue& value) { return value.AsVec2(); }
};
template <>
struct NetValueTraits<Vec3> {
  static constexpr NetValueType kType = NetValueType::Vec3;
  static Vec3 Get(const NetValue& value) { return value.AsVec3(); }
};
template <>
struct NetValueTraits<NetTable> {
  static constexpr NetValueType kType = NetValueType::Table;
  // The table is shared between copies of a NetValue, so this reference lasts while one of them
  // still holds it.
  static const NetTable& Get(const NetValue& value) { return value.AsTable(); }
};

}  // namespace wire
