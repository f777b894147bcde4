/*
 * Builds the account API's HTTP responses. Each body is a JSON object with a single field,
 * "result", "data" or "error", made by JsonAnswer, and the named refusals go through Error, so a
 * client can read them all the same way.
 */
#include "server/accounts/account_answers.h"

#include <nlohmann/json.hpp>

#include <string>

namespace server::account_answers {
namespace {

HttpResponse JsonAnswer(int status, const char* field, std::string_view text) {
  // A damaged store may hand back bytes that are not UTF-8; they go out as U+FFFD, not as a throw.
  HttpResponse response;
  response.status = status;
  // The inner braces make a one-pair object: "data" and "abc" give {"data":"abc"}. The -1 keeps it
  // on one line, and false leaves non-ASCII text unescaped.
  response.body = nlohmann::json{{field, text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

}  // namespace

HttpResponse Success(int status) { return JsonAnswer(status, "result", "Success"); }
HttpResponse Data(std::string_view data) { return JsonAnswer(200, "data", data); }
HttpResponse Error(int status, std::string_view message) { return JsonAnswer(status, "error", message); }
HttpResponse NoSuchAccount() { return Error(404, "no such account"); }
HttpResponse WrongPassword() { return Error(401, "wrong password"); }
HttpResponse NameTaken() { return Error(409, "name taken"); }

HttpResponse TooManyRequests(std::chrono::seconds retryAfter) {
  HttpResponse response = Error(429, "too many requests");
  // A bare number of whole seconds: a wait of one minute goes out as 60.
  response.headers.emplace_back("Retry-After", std::to_string(retryAfter.count()));
  return response;
}

HttpResponse StorageUnavailable() { return Error(503, "storage unavailable"); }

}  // namespace server::account_answers
