// The decoder of everything a client sends the relay and the relay sends a client. Beyond not
// crashing: whatever decodes encodes back to the same bytes, and a refusal always says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_expect.h"
#include "wire/relay/relay_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  if (const auto message = wire::relay::RelayCodec::Decode(bytes, error)) {
    const auto again = wire::relay::RelayCodec::Encode(*message, error);
    FuzzExpect(again && std::equal(again->begin(), again->end(), bytes.begin(), bytes.end()),
               "a decoded message encodes back to the same bytes");
  } else {
    FuzzExpect(!error.empty(), "a refused message says why");
  }
  return 0;
}
