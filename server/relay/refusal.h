#pragma once

#include <optional>
#include <string>

#include "wire/relay/relay_error.h"

namespace server {

// Why the relay will not do what a message asks; the sender gets it back as an error report.
struct Refusal {
  wire::relay::RelayError code;
  std::string detail;
};

// What a request handler answers: nothing when the request was carried out.
using Verdict = std::optional<Refusal>;

}  // namespace server
