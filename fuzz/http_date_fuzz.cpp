// The HTTP date parser the game reads the time server's answers with, against the formatter the
// server writes them with: a date that parses formats back to the same text, and any second the
// system clock can hold formats to a text that parses back to that second.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_expect.h"
#include "wire/http_date.h"

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// The system clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
constexpr int64_t kClockLimit =
    std::chrono::duration_cast<seconds>(std::chrono::system_clock::duration::max()).count();

bool FitsSystemClock(sys_seconds time) {
  const int64_t count = time.time_since_epoch().count();
  return count >= -kClockLimit && count <= kClockLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto parsed = wire::ParseHttpDate(text); parsed && FitsSystemClock(*parsed)) {
    FuzzExpect(wire::FormatHttpDate(*parsed) == text, "a parsed date formats back to its text");
  }
  if (size >= sizeof(int64_t)) {
    int64_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    const sys_seconds time{seconds{raw % kClockLimit}};
    FuzzExpect(wire::ParseHttpDate(wire::FormatHttpDate(time)) == time, "a formatted date parses back to its second");
  }
  return 0;
}
