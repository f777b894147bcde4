#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// Stops the run when a property of a decoder does not hold: libFuzzer then keeps the input as a
// crash, and `what` on stderr says which promise broke.
inline void FuzzExpect(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// A refusal says why, and names the source it refused: `message` begins with `source`.
inline void FuzzExpectNamedRefusal(std::string_view message, std::string_view source) {
  FuzzExpect(message.size() > source.size() && message.substr(0, source.size()) == source,
             "a refusal names its source and says why");
}
