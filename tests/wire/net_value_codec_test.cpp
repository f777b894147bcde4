/*
 * Tests NetValueCodec from both ends: values are encoded, decoded and compared, and hand-written
 * bytes pin the layout and the reasons for refusal. Samples feeds the round trips, the truncation
 * test and the random damage, so a value added there reaches all three. The helpers Encode and
 * DecodeError turn an unexpected outcome into a test failure and return the bytes or the error
 * text. The rule behind many of the checks is that a value has one encoding, so bytes the decoder
 * accepts must encode back to themselves.
 */
#include "wire/net_value_codec.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using wire::NetTable;
using wire::NetValue;
using wire::NetValueCodec;
using wire::NetValueType;
using Bytes = std::vector<uint8_t>;

namespace {

// A refusal is recorded as a failure and empty bytes are returned, so the calling test goes on;
// ASSERT cannot be used in a function that returns a value.
Bytes Encode(const NetValue& value) {
  std::string error;
  auto bytes = NetValueCodec::Encode(value, error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or(Bytes{});
}

std::string DecodeError(const Bytes& bytes) {
  std::string error;
  const auto value = NetValueCodec::Decode(bytes, error);
  EXPECT_FALSE(value) << "decoded garbage";
  return error;
}

// `depth` counts the tables: 1 is {leaf: 7} and 3 is {in: {in: {leaf: 7}}}. The loop starts at 1
// because the innermost table is already there.
NetTable Nested(int depth) {
  NetTable table{{"leaf", NetValue(int32_t{7})}};
  for (int i = 1; i < depth; ++i) table = NetTable{{"in", NetValue(std::move(table))}};
  return table;
}

// One value of every kind, edge values included, and tables holding them.
std::vector<NetValue> Samples() {
  // The smallest positive float is subnormal, so it would turn into 0 if subnormals were flushed
  // on the way.
  const float tiny = std::numeric_limits<float>::denorm_min();
  std::vector<NetValue> samples = {
      NetValue(true),
      NetValue(false),
      NetValue(int32_t{0}),
      NetValue(std::numeric_limits<int32_t>::min()),
      NetValue(std::numeric_limits<int32_t>::max()),
      NetValue(-1),
      NetValue(0.0f),
      NetValue(-0.0f),
      NetValue(1.5f),
      NetValue(std::numeric_limits<float>::max()),
      NetValue(std::numeric_limits<float>::lowest()),
      NetValue(tiny),
      NetValue(""),
      NetValue("Player's Room"),
      NetValue("Spieler \xC3\xBC \xE2\x9A\xBD \xF0\x9F\x8F\x86"),
      NetValue(std::vector<int32_t>{}),
      NetValue(std::vector<int32_t>{0, 51, 99, -7, std::numeric_limits<int32_t>::min()}),
      NetValue(std::vector<float>{}),
      NetValue(std::vector<float>{0.35f, 0.75f, -4.0f}),
      NetValue(wire::Vec2{-1.0f, 0.0f}),
      NetValue(wire::Vec3{1.0f, -2.5f, 10.0f}),
      NetValue(NetTable{}),
  };
  NetTable everything;
  // Keys run from k100 to k121 for the 22 values above, so none collide and the table holds each
  // of them.
  for (size_t i = 0; i < samples.size(); ++i) everything.emplace(fmt::format("k{}", 100 + i), samples[i]);
  everything.emplace("", NetValue("empty key"));
  // `everything` is copied, not moved, since the next line nests it once more.
  samples.emplace_back(everything);
  samples.emplace_back(NetTable{{"outer", NetValue(everything)}, {"TL", NetValue(3)}});
  // The deepest nesting the codec allows; one level more is refused in
  // NestingIsBoundedOnBothSides.
  samples.emplace_back(Nested(static_cast<int>(NetValueCodec::kMaxDepth)));
  return samples;
}

}  // namespace

TEST(NetValueCodecTest, EveryKindRoundTrips) {
  for (const NetValue& value : Samples()) {
    const Bytes bytes = Encode(value);
    std::string error;
    const auto decoded = NetValueCodec::Decode(bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->Type(), value.Type());
    EXPECT_EQ(*decoded, value) << wire::NetValueTypeName(value.Type());
    // Comparing bytes also catches what a comparison of values can miss, such as a lost sign of
    // zero.
    EXPECT_EQ(Encode(*decoded), bytes);
  }
}

TEST(NetValueCodecTest, NegativeZeroKeepsItsSign) {
  std::string error;
  const auto decoded = NetValueCodec::Decode(Encode(NetValue(-0.0f)), error);
  ASSERT_TRUE(decoded) << error;
  // -0.0f == 0.0f is true, so only the sign bit can tell them apart.
  EXPECT_TRUE(std::signbit(decoded->AsFloat()));
}

TEST(NetValueCodecTest, ListsRoundTrip) {
  // Covers the empty list, a single value, arrays of differing types and lengths side by side, and
  // every sample in one list.
  const std::vector<std::vector<NetValue>> lists = {
      {},
      {NetValue(1001)},
      {NetValue(std::vector<int32_t>{1, 2}), NetValue(std::vector<int32_t>{3}), NetValue(std::vector<int32_t>{}),
       NetValue(std::vector<float>{0.5f})},
      Samples(),
  };
  for (const auto& list : lists) {
    std::string error;
    const auto bytes = NetValueCodec::EncodeList(list, error);
    ASSERT_TRUE(bytes) << error;
    const auto decoded = NetValueCodec::DecodeList(*bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, list);
  }
}

// The bytes are shared with the server: these pin the layout.
TEST(NetValueCodecTest, LayoutIsLittleEndianWithCountedStrings) {
  // The tag 2 comes first, then the lowest byte: 0x01020304 is written 4, 3, 2, 1.
  EXPECT_EQ(Encode(NetValue(int32_t{0x01020304})), (Bytes{2, 4, 3, 2, 1}));
  EXPECT_EQ(Encode(NetValue(-1)), (Bytes{2, 0xFF, 0xFF, 0xFF, 0xFF}));
  // 1.0f has the bits 0x3F800000, again written lowest byte first.
  EXPECT_EQ(Encode(NetValue(1.0f)), (Bytes{3, 0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(Encode(NetValue(true)), (Bytes{1, 1}));
  EXPECT_EQ(Encode(NetValue("ab")), (Bytes{4, 2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(Encode(NetValue(std::vector<int32_t>{5})), (Bytes{5, 1, 0, 0, 0, 5, 0, 0, 0}));
  // Keys are written in ascending order whatever order they were given in. After tag 9 and the
  // count 2, each entry is the key's length and bytes, without a tag of its own, and then the
  // tagged value: 1, 'a', then 1, 1 for true.
  EXPECT_EQ(Encode(NetValue(NetTable{{"b", NetValue(false)}, {"a", NetValue(true)}})),
            (Bytes{9, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 1, 1, 0, 0, 0, 'b', 1, 0}));
  std::string error;
  // A list has no tag: it is the count 1 followed by the tagged value.
  EXPECT_EQ(NetValueCodec::EncodeList(std::vector<NetValue>{NetValue(7)}, error), (Bytes{1, 0, 0, 0, 2, 7, 0, 0, 0}));
}

TEST(NetValueCodecTest, EveryTruncationOfAValidEncodingFails) {
  for (const NetValue& value : Samples()) {
    const Bytes bytes = Encode(value);
    // Stops one short of the full size, so each prefix lacks at least the last byte; size 0 tests
    // empty input.
    for (size_t size = 0; size < bytes.size(); ++size) {
      const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(DecodeError(prefix).empty()) << "prefix of " << size << " bytes";
    }
  }
  std::string error;
  const auto list = NetValueCodec::EncodeList(Samples(), error);
  ASSERT_TRUE(list) << error;
  for (size_t size = 0; size < list->size(); ++size) {
    EXPECT_FALSE(NetValueCodec::DecodeList(std::span(list->data(), size), error)) << "prefix of " << size;
  }
}

TEST(NetValueCodecTest, MalformedInputIsRejectedWithTheReason) {
  const uint32_t tooMany = NetValueCodec::kMaxCount + 1;
  // Writes a count or a float's bits as the codec does, lowest byte first: 1000 is 0x3E8 and
  // becomes E8 03 00 00.
  const auto u32 = [](uint32_t v) {
    return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  const auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // The encoder refuses NaN and infinity, so their bits have to be placed in the input by hand.
  const uint32_t nanBits = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
  const uint32_t infBits = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // Counts above kMaxCount must be refused as "at most" although their contents are missing too,
  // so the limit is checked before the length; 1000 elements with two present is "truncated". C0
  // 80 is an overlong form of U+0000, ED A0 80 would be the surrogate U+D800 and F4 90 80 80 would
  // be U+110000. Equal keys count as not ascending, even when their values differ, or one table
  // could have several encodings.
  const std::vector<Case> cases = {
      {"empty input", {}, "truncated"},
      {"tag 0", {0}, "unknown tag 0"},
      {"tag past the last", {10, 0}, "unknown tag 10"},
      {"tag 255", {255}, "unknown tag 255"},
      {"bool 2", {1, 2}, "neither 0 nor 1"},
      {"NaN float", cat({{3}, u32(nanBits)}), "not finite"},
      {"infinite Vec2", cat({{7}, u32(0), u32(infBits)}), "not finite"},
      {"NaN in a float array", cat({{6}, u32(2), u32(0), u32(nanBits)}), "not finite"},
      {"string count past the end", cat({{4}, u32(5), {'a', 'b'}}), "truncated"},
      {"string count above the limit", cat({{4}, u32(tooMany)}), "at most"},
      {"array count past the end", cat({{5}, u32(1000), u32(1), u32(2)}), "truncated"},
      {"array count above the limit", cat({{5}, u32(tooMany)}), "at most"},
      {"huge table count", cat({{9}, u32(0xFFFFFFFF)}), "at most"},
      {"overlong UTF-8", cat({{4}, u32(2), {0xC0, 0x80}}), "not UTF-8"},
      {"UTF-8 surrogate", cat({{4}, u32(3), {0xED, 0xA0, 0x80}}), "not UTF-8"},
      {"UTF-8 above U+10FFFF", cat({{4}, u32(4), {0xF4, 0x90, 0x80, 0x80}}), "not UTF-8"},
      {"lone continuation byte", cat({{4}, u32(1), {0x80}}), "not UTF-8"},
      {"key not UTF-8", cat({{9}, u32(1), u32(1), {0xFF}, {1, 1}}), "not UTF-8"},
      {"keys out of order", cat({{9}, u32(2), u32(1), {'b'}, {1, 1}, u32(1), {'a'}, {1, 1}}), "ascending"},
      {"duplicate keys", cat({{9}, u32(2), u32(1), {'a'}, {1, 1}, u32(1), {'a'}, {1, 0}}), "ascending"},
      {"bytes after the value", {1, 1, 0}, "left over"},
  };
  for (const Case& c : cases) {
    const std::string error = DecodeError(c.bytes);
    // Only a part of the message is pinned, so its wording can change around that part, but it
    // must start with "byte ".
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.rfind("byte ", 0), 0u) << c.name << " names no offset: " << error;
  }
}

TEST(NetValueCodecTest, NestingIsBoundedOnBothSides) {
  const NetValue deepest(Nested(static_cast<int>(NetValueCodec::kMaxDepth)));
  const Bytes ok = Encode(deepest);
  std::string error;
  EXPECT_TRUE(NetValueCodec::Decode(ok, error)) << error;

  const NetValue tooDeep(Nested(static_cast<int>(NetValueCodec::kMaxDepth) + 1));
  EXPECT_FALSE(NetValueCodec::Encode(tooDeep, error));
  EXPECT_NE(error.find("nested"), std::string::npos) << error;

  // The same bytes made by hand: one more table around the deepest valid one.
  Bytes wrapped = {9, 1, 0, 0, 0, 2, 0, 0, 0, 'i', 'n'};
  // The eleven bytes in front are a table tag, the count 1, the key length 2 and "in"; the deepest
  // valid table becomes that key's value. Encode refuses such a value, so the decoder's own limit
  // can be tested only with bytes put together here.
  wrapped.insert(wrapped.end(), ok.begin(), ok.end());
  EXPECT_NE(DecodeError(wrapped).find("nested"), std::string::npos);
}

TEST(NetValueCodecTest, ValuesThatCannotTravelAreNotEncoded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The string "\xC3" is the first byte of a two-byte UTF-8 sequence with the second one missing.
  // The long string and array are one element over kMaxCount. The last row hides the NaN inside a
  // table, so the contents must be checked as well.
  const std::vector<NetValue> refused = {
      NetValue(nan),
      NetValue(std::numeric_limits<float>::infinity()),
      NetValue(std::vector<float>{1.0f, nan}),
      NetValue(wire::Vec2{nan, 0}),
      NetValue(wire::Vec3{0, 0, -std::numeric_limits<float>::infinity()}),
      NetValue(std::string("\xC3")),
      NetValue(std::string(NetValueCodec::kMaxCount + 1, 'x')),
      NetValue(std::vector<int32_t>(NetValueCodec::kMaxCount + 1, 0)),
      NetValue(NetTable{{"bad", NetValue(nan)}}),
  };
  for (const NetValue& value : refused) {
    std::string error;
    EXPECT_FALSE(NetValueCodec::Encode(value, error)) << wire::NetValueTypeName(value.Type());
    EXPECT_EQ(error.rfind("cannot encode", 0), 0u) << error;
  }
}

// Random damage to valid encodings: the decoder either refuses with a reason or accepts exactly
// what the encoder would have written. Under the sanitizers this also proves it reads nothing
// outside its input.
TEST(NetValueCodecTest, MutatedEncodingsFailCleanlyOrAreCanonical) {
  std::vector<Bytes> corpus;
  for (const NetValue& value : Samples()) corpus.push_back(Encode(value));
  std::string error;
  // The one list among the encodings of single values; damage to it starts from a valid list.
  corpus.push_back(*NetValueCodec::EncodeList(Samples(), error));

  // The fixed seed makes every run damage the same bytes, so a failure can be repeated. Taking
  // remainders of mt19937, whose output the standard fixes, avoids distributions, whose results
  // differ between libraries.
  std::mt19937 rng(20240611);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    Bytes bytes = corpus[rng() % corpus.size()];
    const int edits = 1 + static_cast<int>(rng() % 4);
    // Erasing or cutting can leave no bytes, and the remainder by a size of 0 below would be
    // undefined.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 5) {
        case 0: bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 1: bytes[at] = static_cast<uint8_t>(rng()); break;
        case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
        case 3: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
        // Keeps the first `at` bytes, possibly none, as a message cut off on the way.
        case 4: bytes.resize(at); break;
      }
    }
    // Each damaged input is read both as a single value and as a list, which makes 40000 decodes
    // in 20000 rounds.
    for (const bool asList : {false, true}) {
      error.clear();
      if (asList) {
        const auto values = NetValueCodec::DecodeList(bytes, error);
        if (!values) {
          EXPECT_FALSE(error.empty());
          ++refused;
          continue;
        }
        ++accepted;
        // An empty optional is unequal to any bytes, so a value that decodes but cannot be encoded
        // again fails here too.
        EXPECT_EQ(NetValueCodec::EncodeList(*values, error), bytes);
      } else {
        const auto value = NetValueCodec::Decode(bytes, error);
        if (!value) {
          EXPECT_FALSE(error.empty());
          ++refused;
          continue;
        }
        ++accepted;
        EXPECT_EQ(NetValueCodec::Encode(*value, error), bytes);
      }
    }
  }
  // Both outcomes must have been exercised for the check above to mean anything.
  EXPECT_GT(accepted, 100);
  // Out of the 40000 decodes; changing Samples, the seed or the edits shifts both totals.
  EXPECT_GT(refused, 10000);
}
