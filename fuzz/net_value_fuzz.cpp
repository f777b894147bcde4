// The one decoder of remote-call arguments and room properties. Beyond not crashing, it checks the
// codec's promises: whatever decodes encodes back to the same bytes, and a refusal always says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_expect.h"
#include "wire/net_value_codec.h"

namespace {

bool SameBytes(const std::vector<uint8_t>& encoded, std::span<const uint8_t> bytes) {
  return std::equal(encoded.begin(), encoded.end(), bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  if (const auto value = wire::NetValueCodec::Decode(bytes, error)) {
    const auto again = wire::NetValueCodec::Encode(*value, error);
    FuzzExpect(again && SameBytes(*again, bytes), "a decoded value encodes back to the same bytes");
  } else {
    FuzzExpect(!error.empty(), "a refused value says why");
  }
  error.clear();
  if (const auto values = wire::NetValueCodec::DecodeList(bytes, error)) {
    const auto again = wire::NetValueCodec::EncodeList(*values, error);
    FuzzExpect(again && SameBytes(*again, bytes), "a decoded list encodes back to the same bytes");
  } else {
    FuzzExpect(!error.empty(), "a refused list says why");
  }
  return 0;
}
