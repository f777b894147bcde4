/*
 * Writes NetValues as bytes and reads them back. Writer appends to a buffer it owns; Reader moves
 * a cursor over bytes it borrows. Both recurse from Value into Table and back, passing the depth
 * along, and a failure travels up as false or nullopt while its text waits in _error. The public
 * functions make a fresh Writer or Reader for a call, copy that text out on failure and drop the
 * partial result.
 */
#include "wire/net_value_codec.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <string_view>

#include "wire/utf.h"

namespace wire {
namespace {

// Relies on Table having the highest number. A kind added after it would be refused by Reader
// until this constant follows.
constexpr uint8_t kLastTag = static_cast<uint8_t>(NetValueType::Table);

// Builds the encoded form in _out. After a failure _out holds a half-written value, so it must not
// be used.
class Writer {
 public:
  // `depth` is the number of tables around this value: 0 at the top, one more for a table's
  // entries. The tag goes out before the payload because Reader picks the payload's form from it.
  bool Value(const NetValue& value, size_t depth) {
    _out.push_back(static_cast<uint8_t>(value.Type()));
    switch (value.Type()) {
      case NetValueType::Bool: _out.push_back(value.AsBool() ? 1 : 0); return true;
      // The cast to unsigned keeps the two's complement bits, so -2 goes out as FE FF FF FF.
      case NetValueType::Int32: U32(static_cast<uint32_t>(value.AsInt32())); return true;
      case NetValueType::Float: return Float(value.AsFloat());
      case NetValueType::String: return String(value.AsString());
      case NetValueType::Int32Array: return Int32s(value.AsInt32Array());
      case NetValueType::FloatArray: return Floats(value.AsFloatArray());
      case NetValueType::Vec2: return Float(value.AsVec2().x) && Float(value.AsVec2().y);
      case NetValueType::Vec3: {
        const Vec3 v = value.AsVec3();
        return Float(v.x) && Float(v.y) && Float(v.z);
      }
      case NetValueType::Table: return Table(value.AsTable(), depth);
    }
    // Reached just when Type() gives a number outside the enum; the known kinds return inside the
    // switch.
    return Fail("a value of unknown kind");
  }

  // A list has no tag of its own, just a count and then the tagged values. It does not count as
  // nesting, so its elements start at depth 0.
  bool List(std::span<const NetValue> values) {
    if (!Count(values.size(), "list")) return false;
    for (const NetValue& value : values) {
      if (!Value(value, 0)) return false;
    }
    return true;
  }

  // Not const, so the caller can move the buffer out once writing has succeeded.
  std::vector<uint8_t>& Bytes() { return _out; }
  const std::string& Error() const { return _error; }

 private:
  // Shifting sends the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03
  // 02 01.
  void U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) _out.push_back(static_cast<uint8_t>(value >> shift));
  }

  bool Fail(std::string reason) {
    _error = "cannot encode " + std::move(reason);
    return false;
  }

  // The limit is tested on the full size_t, so the cast to 32 bits below cannot lose anything.
  bool Count(size_t count, std::string_view what) {
    if (count > NetValueCodec::kMaxCount) {
      return Fail(fmt::format("a {} of {} entries (at most {})", what, count, NetValueCodec::kMaxCount));
    }
    U32(static_cast<uint32_t>(count));
    return true;
  }

  // NaN and the infinities are refused; other bits travel unchanged, so -0.0 keeps its sign.
  bool Float(float value) {
    if (!std::isfinite(value)) return Fail("a float that is not finite");
    U32(std::bit_cast<uint32_t>(value));
    return true;
  }

  // The count is in bytes, not characters: "é" in UTF-8 counts as 2.
  bool String(const std::string& text) {
    if (!IsUtf8(text)) return Fail("a string that is not UTF-8");
    if (!Count(text.size(), "string")) return false;
    _out.insert(_out.end(), text.begin(), text.end());
    return true;
  }

  bool Int32s(const std::vector<int32_t>& values) {
    if (!Count(values.size(), "int32 array")) return false;
    for (int32_t value : values) U32(static_cast<uint32_t>(value));
    return true;
  }

  bool Floats(const std::vector<float>& values) {
    if (!Count(values.size(), "float array")) return false;
    for (float value : values) {
      if (!Float(value)) return false;
    }
    return true;
  }

  // The map iterates in ascending key order, which is the order Reader insists on. Keys are
  // written without a tag since they can be nothing but strings.
  bool Table(const NetTable& table, size_t depth) {
    // The outermost table has depth 0, so depths 0 to 15 pass: 16 tables inside one another encode
    // and a 17th fails.
    if (depth >= NetValueCodec::kMaxDepth) {
      return Fail(fmt::format("tables nested more than {} deep", NetValueCodec::kMaxDepth));
    }
    if (!Count(table.size(), "table")) return false;
    for (const auto& [key, value] : table) {
      if (!String(key) || !Value(value, depth + 1)) return false;
    }
    return true;
  }

  std::vector<uint8_t> _out;
  std::string _error;
};

// Reads from a span it does not own, so the bytes must outlive it. Reads go through Need first,
// which keeps _at from passing the end of the span.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  std::optional<NetValue> Value(size_t depth) {
    // Remembered because _at moves past the tag: an unknown tag or a table nested too deep is
    // reported at the tag's own offset.
    const size_t at = _at;
    if (!Need(1, "a tag")) return std::nullopt;
    const uint8_t tag = _bytes[_at++];
    // Tested before the cast, so the switch sees none but real enumerators.
    if (tag == 0 || tag > kLastTag) return Fail(at, fmt::format("unknown tag {}", tag));
    switch (static_cast<NetValueType>(tag)) {
      case NetValueType::Bool: return Bool();
      case NetValueType::Int32: return Wrap(Int32());
      case NetValueType::Float: return Wrap(Float());
      case NetValueType::String: return Wrap(String("a string"));
      case NetValueType::Int32Array: return Int32s();
      case NetValueType::FloatArray: return Floats();
      case NetValueType::Vec2: return Vec2();
      case NetValueType::Vec3: return Vec3();
      case NetValueType::Table: return Table(at, depth);
    }
    return std::nullopt;
  }

  std::optional<std::vector<NetValue>> List() {
    const auto count = Count("a list", 2);  // the smallest value, a bool, takes 2 bytes
    if (!count) return std::nullopt;
    std::vector<NetValue> values;
    values.reserve(*count);
    for (uint32_t i = 0; i < *count; ++i) {
      auto value = Value(0);
      if (!value) return std::nullopt;
      values.push_back(std::move(*value));
    }
    return values;
  }

  // Meant for after a successful read. It records the left-over bytes as an error itself, so the
  // caller needs just the result.
  bool AtEnd() {
    if (_at == _bytes.size()) return true;
    Fail(_at, fmt::format("{} bytes left over", _bytes.size() - _at));
    return false;
  }

  const std::string& Error() const { return _error; }

 private:
  // Lifts an optional of a plain C++ type to an optional NetValue and passes a failure through
  // unchanged.
  template <class T>
  static std::optional<NetValue> Wrap(std::optional<T> value) {
    if (!value) return std::nullopt;
    return NetValue(std::move(*value));
  }

  // Keeps the first reason if called again. The nullopt_t result lets functions returning
  // different optionals end with `return Fail(...)`.
  std::nullopt_t Fail(size_t at, std::string reason) {
    if (_error.empty()) _error = fmt::format("byte {}: {}", at, reason);
    return std::nullopt;
  }

  // Compares with what is left instead of adding count to _at, a sum that could wrap. The
  // subtraction cannot wrap because _at is at most the size.
  bool Need(size_t count, std::string_view what) {
    const size_t left = _bytes.size() - _at;
    if (count <= left) return true;
    Fail(_at, fmt::format("truncated: {} needs {} bytes, {} left", what, count, left));
    return false;
  }

  std::optional<uint32_t> U32(std::string_view what) {
    if (!Need(4, what)) return std::nullopt;
    uint32_t value = 0;
    // Low byte first, the reverse of Writer::U32. The byte is widened before the shift, because
    // one promoted to int could be shifted into the sign bit.
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(_bytes[_at + i]) << (8 * i);
    _at += 4;
    return value;
  }

  // A count, checked against the limit and against the bytes left for its elements, before anything
  // is allocated for them.
  std::optional<uint32_t> Count(std::string_view what, size_t minElementBytes) {
    const size_t at = _at;
    const auto count = U32(what);
    if (!count) return std::nullopt;
    if (*count > NetValueCodec::kMaxCount) {
      return Fail(at, fmt::format("{} of {} entries (at most {})", what, *count, NetValueCodec::kMaxCount));
    }
    // The count is at most 65536 here and the callers pass at most 6, so the product stays small.
    // An int32 array claiming 1000 entries needs 4000 bytes left.
    if (!Need(static_cast<size_t>(*count) * minElementBytes, what)) return std::nullopt;
    return count;
  }

  std::optional<NetValue> Bool() {
    if (!Need(1, "a bool")) return std::nullopt;
    const uint8_t byte = _bytes[_at];
    // Accepting 2 or more as true would give one value several encodings.
    if (byte > 1) return Fail(_at, fmt::format("bool byte {} is neither 0 nor 1", byte));
    ++_at;
    return NetValue(byte == 1);
  }

  std::optional<int32_t> Int32() {
    const auto bits = U32("an int32");
    if (!bits) return std::nullopt;
    return static_cast<int32_t>(*bits);
  }

  std::optional<float> Float() {
    // U32 moves the cursor, so the start is kept for the message about a float that is not finite.
    const size_t at = _at;
    const auto bits = U32("a float");
    if (!bits) return std::nullopt;
    const float value = std::bit_cast<float>(*bits);
    if (!std::isfinite(value)) return Fail(at, "float is not finite");
    return value;
  }

  std::optional<std::string> String(std::string_view what) {
    const auto size = Count(what, 1);
    if (!size) return std::nullopt;
    // Count has already shown that this many bytes are present. The cursor moves after the UTF-8
    // check, so that error names the first byte of the text, after its count.
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _at), *size);
    if (!IsUtf8(text)) return Fail(_at, fmt::format("{} is not UTF-8", what));
    _at += *size;
    return text;
  }

  std::optional<NetValue> Int32s() {
    const auto count = Count("an int32 array", 4);
    if (!count) return std::nullopt;
    std::vector<int32_t> values(*count);
    for (int32_t& value : values) value = *Int32();  // the count check above covered every element
    return NetValue(std::move(values));
  }

  std::optional<NetValue> Floats() {
    const auto count = Count("a float array", 4);
    if (!count) return std::nullopt;
    std::vector<float> values;
    values.reserve(*count);
    // The count check covers the length alone; a float can still fail for not being finite, hence
    // the test inside the loop.
    for (uint32_t i = 0; i < *count; ++i) {
      const auto value = Float();
      if (!value) return std::nullopt;
      values.push_back(*value);
    }
    return NetValue(std::move(values));
  }

  std::optional<NetValue> Vec2() {
    const auto x = Float();
    if (!x) return std::nullopt;
    const auto y = Float();
    if (!y) return std::nullopt;
    // Inside Reader the bare name Vec2 means this method, so the struct needs its namespace.
    return NetValue(wire::Vec2{*x, *y});
  }

  std::optional<NetValue> Vec3() {
    const auto x = Float();
    if (!x) return std::nullopt;
    const auto y = Float();
    if (!y) return std::nullopt;
    const auto z = Float();
    if (!z) return std::nullopt;
    return NetValue(wire::Vec3{*x, *y, *z});
  }

  // Each entry takes at least 6 bytes: a key count of 4, a tag and one payload byte.
  std::optional<NetValue> Table(size_t tagAt, size_t depth) {
    if (depth >= NetValueCodec::kMaxDepth) {
      return Fail(tagAt, fmt::format("tables nested more than {} deep", NetValueCodec::kMaxDepth));
    }
    const auto count = Count("a table", 6);
    if (!count) return std::nullopt;
    NetTable table;
    for (uint32_t i = 0; i < *count; ++i) {
      const size_t keyAt = _at;
      auto key = String("a table key");
      if (!key) return std::nullopt;
      // The last key is the largest so far, so one comparison is enough. Being strict, it refuses
      // duplicates as well: after "b", both "a" and "b" fail.
      if (!table.empty() && *key <= table.rbegin()->first) {
        return Fail(keyAt, "table keys are not in strictly ascending order");
      }
      auto value = Value(depth + 1);
      if (!value) return std::nullopt;
      // The new key is greater than the others, so the end is the exact place and the insertion
      // needs no search.
      table.emplace_hint(table.end(), std::move(*key), std::move(*value));
    }
    return NetValue(std::move(table));
  }

  std::span<const uint8_t> _bytes;
  // Offset of the next unread byte, equal to the size once everything is read.
  size_t _at = 0;
  std::string _error;
};

}  // namespace

std::optional<std::vector<uint8_t>> NetValueCodec::Encode(const NetValue& value, std::string& error) {
  Writer writer;
  if (!writer.Value(value, 0)) {
    error = writer.Error();
    return std::nullopt;
  }
  // Bytes() returns a reference, so without the move the whole buffer would be copied.
  return std::move(writer.Bytes());
}

std::optional<std::vector<uint8_t>> NetValueCodec::EncodeList(std::span<const NetValue> values, std::string& error) {
  Writer writer;
  if (!writer.List(values)) {
    error = writer.Error();
    return std::nullopt;
  }
  return std::move(writer.Bytes());
}

std::optional<NetValue> NetValueCodec::Decode(std::span<const uint8_t> bytes, std::string& error) {
  Reader reader(bytes);
  auto value = reader.Value(0);
  // AtEnd runs just after a complete value, since before that the left-over bytes mean nothing.
  // `error` is left untouched on success.
  if (!value || !reader.AtEnd()) {
    error = reader.Error();
    return std::nullopt;
  }
  return value;
}

// An empty list is four zero bytes; empty input is not a list and fails as truncated.
std::optional<std::vector<NetValue>> NetValueCodec::DecodeList(std::span<const uint8_t> bytes, std::string& error) {
  Reader reader(bytes);
  auto values = reader.List();
  if (!values || !reader.AtEnd()) {
    error = reader.Error();
    return std::nullopt;
  }
  return values;
}

}  // namespace wire
