// Fuzz target for the one decoder of remote-call arguments and room properties. Not part of the
// normal build; with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I src fuzz/net_value_fuzz.cpp \
//     src/platform/net/wire/net_value.cpp src/platform/net/wire/net_value_codec.cpp \
//     src/platform/net/wire/net_value_type.cpp -lfmt -o net_value_fuzz && ./net_value_fuzz
// Beyond not crashing, it checks the codec's promise: whatever decodes encodes back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "wire/net_value_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  if (const auto value = wire::NetValueCodec::Decode(bytes, error)) {
    const auto again = wire::NetValueCodec::Encode(*value, error);
    if (!again || !std::equal(again->begin(), again->end(), bytes.begin(), bytes.end())) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  error.clear();
  if (const auto values = wire::NetValueCodec::DecodeList(bytes, error)) {
    const auto again = wire::NetValueCodec::EncodeList(*values, error);
    if (!again || !std::equal(again->begin(), again->end(), bytes.begin(), bytes.end())) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
