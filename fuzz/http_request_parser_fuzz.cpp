// The HTTP request parser of the server's front, which reads whatever a client sends: it reads the
// same request whether the bytes come whole or in two pieces, never waits on more bytes than its
// limits allow, keeps to its limits in what it accepts, and refuses with a known status and a
// message of its own words (plain ASCII, nothing quoted from the input).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_expect.h"
#include "server/http/http_request_parser.h"

namespace {

const server::HttpLimits kLimits{.maxRequestLineBytes = 256, .maxHeaderBytes = 512, .maxHeaderCount = 8,
                                 .maxBodyBytes = 128};

struct Outcome {
  server::HttpRequestParser::State state;
  int status = 0;
  size_t consumed = 0;
  server::HttpRequest request;
  bool keepAlive = true;
};

Outcome ParseInPieces(std::string_view bytes, size_t split) {
  server::HttpRequestParser parser(kLimits);
  server::HttpRequestParser::State state = parser.Parse(bytes.substr(0, split));
  if (state == server::HttpRequestParser::State::NeedMore) state = parser.Parse(bytes);
  Outcome outcome{.state = state, .status = parser.ErrorStatus(), .consumed = 0, .request = {}, .keepAlive = true};
  if (state == server::HttpRequestParser::State::Complete) {
    outcome.consumed = parser.ConsumedBytes();
    outcome.keepAlive = parser.KeepAlive();
    outcome.request = parser.Request();
  }
  if (state == server::HttpRequestParser::State::Failed) {
    for (const char c : parser.ErrorMessage()) {
      FuzzExpect(c >= 0x20 && c < 0x7f, "a refusal's message is plain ASCII of the parser's own");
    }
  }
  return outcome;
}

bool IsKnownRefusal(int status) {
  return status == 400 || status == 411 || status == 413 || status == 414 || status == 431 || status == 505;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the bytes are cut in two; the rest is the request.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Outcome whole = ParseInPieces(bytes, bytes.size());
  const Outcome pieces = ParseInPieces(bytes, bytes.empty() ? 0 : data[0] % bytes.size());
  FuzzExpect(whole.state == pieces.state && whole.status == pieces.status && whole.consumed == pieces.consumed,
             "whole or in two pieces, the same outcome");
  using State = server::HttpRequestParser::State;
  if (whole.state == State::NeedMore) {
    FuzzExpect(bytes.size() <= kLimits.maxRequestLineBytes + kLimits.maxHeaderBytes + kLimits.maxBodyBytes + 8,
               "never waits on more bytes than the limits allow");
  } else if (whole.state == State::Failed) {
    FuzzExpect(IsKnownRefusal(whole.status), "a refusal has a known status");
  } else {
    FuzzExpect(whole.request.method == pieces.request.method && whole.request.path == pieces.request.path &&
                   whole.request.body == pieces.request.body && whole.request.headers == pieces.request.headers &&
                   whole.keepAlive == pieces.keepAlive,
               "whole or in two pieces, the same request");
    FuzzExpect(whole.consumed <= bytes.size(), "takes no more bytes than it was given");
    FuzzExpect(whole.request.body.size() <= kLimits.maxBodyBytes, "a body within the limit");
    FuzzExpect(whole.request.headers.size() <= kLimits.maxHeaderCount, "headers within the count");
    FuzzExpect(!whole.request.path.empty() && whole.request.path.front() == '/', "a path that starts with /");
  }
  return 0;
}
