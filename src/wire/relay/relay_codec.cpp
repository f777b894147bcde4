/*
 * Turns a relay message into a flat list of NetValues and back, leaving the bytes to
 * NetValueCodec. The first value is the message's kind as an int32; the fields follow in the order
 * the type's Tie gives. FieldWriter and FieldReader choose by field type at compile time with
 * matching branches, so a change to one needs the same change in the other. When decoding, the
 * kind selects from kDecoders the function that fills that message type.
 */
#include "wire/relay/relay_codec.h"

#include <fmt/format.h>

#include <array>
#include <type_traits>
#include <utility>

#include "wire/net_value_codec.h"

namespace wire::relay {
namespace {

// These two vector types travel as one array value, not as a count followed by elements.
template <class T>
constexpr bool kIsArrayValue = std::is_same_v<T, std::vector<int32_t>> || std::is_same_v<T, std::vector<float>>;

// Fields that are one NetValue as they are.
template <class T>
constexpr bool kIsPlainValue = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                               std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                               std::is_same_v<T, Vec3> || std::is_same_v<T, NetTable> || kIsArrayValue<T>;

// Recognizes a vector and names its element type. The two array types match as well, which is why
// Field tests kIsPlainValue before this.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};

// Flattens a message into _values; nested parts leave no marker, so the reader must know the same
// layout.
class FieldWriter {
 public:
  template <class T>
  void Field(const T& field) {
    if constexpr (kIsPlainValue<T>) {
      _values.emplace_back(field);
    } else if constexpr (std::is_enum_v<T>) {
      _values.emplace_back(static_cast<int32_t>(field));
    } else if constexpr (IsVector<T>::value) {
      // The count comes first, then the elements flattened in place: two elements of three plain
      // fields take 1 + 2 * 3 = 7 values.
      _values.emplace_back(static_cast<int32_t>(field.size()));
      for (const auto& element : field) Field(element);
    } else if constexpr (std::is_same_v<T, NetValue>) {
      // Goes in with whatever kind it has; the reader likewise takes it without a check of its
      // kind.
      _values.push_back(field);
    } else {
      // What remains must be a struct with a static Tie, or this does not compile.
      Fields(field);
    }
  }

  template <class T>
  void Fields(const T& part) {
    // The comma fold runs left to right, so the order in Tie is the order on the wire. Reordering
    // Tie changes the format.
    std::apply([&](const auto&... fields) { (Field(fields), ...); }, T::Tie(part));
  }

  std::vector<NetValue>& Values() { return _values; }

 private:
  std::vector<NetValue> _values;
};

// For kIsPlainValue types. The last branch takes whatever is not listed as a float array, so a new
// plain type needs its own line here and in ValueAs.
template <class T>
constexpr NetValueType ValueTypeOf() {
  if constexpr (std::is_same_v<T, bool>) return NetValueType::Bool;
  else if constexpr (std::is_same_v<T, int32_t>) return NetValueType::Int32;
  else if constexpr (std::is_same_v<T, float>) return NetValueType::Float;
  else if constexpr (std::is_same_v<T, std::string>) return NetValueType::String;
  else if constexpr (std::is_same_v<T, Vec2>) return NetValueType::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>) return NetValueType::Vec3;
  else if constexpr (std::is_same_v<T, NetTable>) return NetValueType::Table;
  else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return NetValueType::Int32Array;
  else return NetValueType::FloatArray;
}

// Copies the value out. The kind must have been checked before, as Next does, or the accessor
// throws.
template <class T>
T ValueAs(const NetValue& value) {
  if constexpr (std::is_same_v<T, bool>) return value.AsBool();
  else if constexpr (std::is_same_v<T, int32_t>) return value.AsInt32();
  else if constexpr (std::is_same_v<T, float>) return value.AsFloat();
  else if constexpr (std::is_same_v<T, std::string>) return value.AsString();
  else if constexpr (std::is_same_v<T, Vec2>) return value.AsVec2();
  else if constexpr (std::is_same_v<T, Vec3>) return value.AsVec3();
  else if constexpr (std::is_same_v<T, NetTable>) return value.AsTable();
  else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return value.AsInt32Array();
  else return value.AsFloatArray();
}

// Reads the fields of a message in their order from the decoded list, checking each value's kind.
// Stops at the first fault; `Error` then says which field of which message.
class FieldReader {
 public:
  // Starts at 1 because value 0 is the message kind, which Decode has already read. `values` and
  // `message` are borrowed and must outlive the reader.
  FieldReader(const std::vector<NetValue>& values, std::string_view message)
      : _values(values), _message(message), _at(1) {}

  template <class T>
  bool Field(T& field) {
    if constexpr (kIsPlainValue<T>) {
      const NetValue* value = Next(ValueTypeOf<T>());
      if (value == nullptr) return false;
      field = ValueAs<T>(*value);
      return true;
    } else if constexpr (std::is_enum_v<T>) {
      int32_t number = 0;
      // Reads the number as an ordinary int32 field, so a missing value or a wrong kind is
      // reported there.
      if (!Field(number)) return false;
      field = static_cast<T>(number);
      if (!IsKnown(field)) return Fail(fmt::format("unknown number {}", number));
      return true;
    } else if constexpr (IsVector<T>::value) {
      int32_t count = 0;
      if (!Field(count)) return false;
      // Every element takes at least one value, so a count beyond those left is a lie.
      if (count < 0 || static_cast<size_t>(count) > _values.size() - _at) {
        return Fail(fmt::format("a count of {} with {} values left", count, _values.size() - _at));
      }
      using Element = typename IsVector<T>::Element;
      field.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<Element, NetValue>) {
          field.push_back(_values[_at++]);  // any kind: the count check above kept it in range
        } else {
          Element element;
          // Recurses, so an element may itself be a plain value, an enum, a vector or a struct.
          if (!Field(element)) return false;
          field.push_back(std::move(element));
        }
      }
      return true;
    } else {
      return Fields(field);
    }
  }

  template <class T>
  bool Fields(T& part) {
    // The && fold stops at the first failure, so later fields are not read from a wrong position.
    return std::apply([&](auto&... fields) { return (Field(fields) && ...); }, T::Tie(part));
  }

  bool AtEnd() {
    if (_at == _values.size()) return true;
    return Fail(fmt::format("{} values left over", _values.size() - _at));
  }

  const std::string& Error() const { return _error; }

 private:
  // Moves on after a match and stays put otherwise, so the error's index is that of the missing or
  // mismatched value. The pointer leads into _values.
  const NetValue* Next(NetValueType type) {
    if (_at >= _values.size()) {
      Fail("missing");
      return nullptr;
    }
    const NetValue& value = _values[_at];
    if (value.Type() != type) {
      Fail(fmt::format("a {} where a {} belongs", NetValueTypeName(value.Type()), NetValueTypeName(type)));
      return nullptr;
    }
    ++_at;
    return &value;
  }

  // Keeps the first reason. The index counts from the message kind, which is value 0.
  bool Fail(std::string reason) {
    if (_error.empty()) _error = fmt::format("{}: value {}: {}", _message, _at, reason);
    return false;
  }

  const std::vector<NetValue>& _values;
  std::string_view _message;
  size_t _at;
  std::string _error;
};

using Decoder = std::optional<Message> (*)(const std::vector<NetValue>&, std::string&);

// Fills a default-made message field by field. Values left over after the last field fail the
// whole message, and a partly filled one is dropped.
template <class T>
std::optional<Message> DecodeAs(const std::vector<NetValue>& values, std::string& error) {
  T message;
  FieldReader reader(values, MessageKindName(T::kKind));
  if (!reader.Fields(message) || !reader.AtEnd()) {
    error = reader.Error();
    return std::nullopt;
  }
  return Message(std::move(message));
}

template <size_t... I>
constexpr auto MakeDecoders(std::index_sequence<I...>) {
  // Kinds start at 1 and variant indexes at 0, so the decoder at index 0 serves kind 1. Decode's
  // lookup depends on this, and a misplaced alternative stops the build.
  static_assert(((static_cast<size_t>(std::variant_alternative_t<I, Message>::kKind) == I + 1) && ...),
                "the alternatives of Message follow their kinds");
  return std::array<Decoder, sizeof...(I)>{&DecodeAs<std::variant_alternative_t<I, Message>>...};
}

// Made at compile time with one entry per alternative of Message, so adding an alternative extends
// it.
constexpr auto kDecoders = MakeDecoders(std::make_index_sequence<std::variant_size_v<Message>>{});

}  // namespace

std::optional<std::vector<uint8_t>> RelayCodec::Encode(const Message& message, std::string& error) {
  FieldWriter writer;
  // Has to be written first, since Decode chooses the decoder by the first value.
  writer.Field(static_cast<int32_t>(KindOf(message)));
  std::visit([&writer](const auto& m) { writer.Fields(m); }, message);
  // Limits and contents are checked here: a float that is not finite or a list that is too long
  // fails now, with the reason in `error`.
  return NetValueCodec::EncodeList(writer.Values(), error);
}

std::optional<Message> RelayCodec::Decode(std::span<const uint8_t> bytes, std::string& error) {
  const auto values = NetValueCodec::DecodeList(bytes, error);
  if (!values) return std::nullopt;
  // The empty test comes first because front() on an empty vector is undefined.
  if (values->empty() || values->front().Type() != NetValueType::Int32) {
    error = "no message kind";
    return std::nullopt;
  }
  const int32_t kind = values->front().AsInt32();
  // Zero and negative kinds are refused before the cast to size_t, so the index kind - 1 below
  // stays inside the table.
  if (kind < 1 || static_cast<size_t>(kind) > kDecoders.size()) {
    error = fmt::format("unknown message kind {}", kind);
    return std::nullopt;
  }
  return kDecoders[static_cast<size_t>(kind) - 1](*values, error);
}

}  // namespace wire::relay
