#pragma once

#include <chrono>
#include <string>

#include "platform/http/account_operation.h"
#include "platform/http/http_client.h"

namespace platform {

// The account service of plunkfield-server (JSON over HTTP, /v1/accounts/...): log in, register,
// read and write an account's one data text, each a step-wise operation whose result is the text
// the game tells apart:
//   LogIn      "Success"; "UserError" (no such account); "PassError" (wrong password)
//   Register   "Success"; "UserError" (the name is taken)
//   ReadData   the account's data text; "Error" for every failure
//   WriteData  "Success"
// Any other answer gives a text naming it ("HTTP 429"), a request that got no answer one naming
// why ("Unreachable", "Timed out", "Broken answer", "Canceled"). The password is sent as given:
// callers pass the text the service knows the account by, never a pass phrase.
//
// Requests run one after another on one worker thread, in the order the operations first step.
// Destroying the client cancels what is still running or queued; operations of a destroyed client
// must not be stepped.
class AccountClient {
 public:
  static constexpr const char* kSuccess = "Success";
  static constexpr const char* kUserError = "UserError";
  static constexpr const char* kPassError = "PassError";
  static constexpr const char* kReadError = "Error";

  // `serverUrl`: the server's plain-HTTP root ("http://127.0.0.1:28080"); `timeout` bounds each
  // phase of every request. Throws HttpError (BadUrl) for an address that is not plain HTTP and
  // std::invalid_argument for a time-out that is not positive.
  AccountClient(std::string serverUrl, std::chrono::milliseconds timeout);

  AccountOperation LogIn(const std::string& name, const std::string& password);
  AccountOperation Register(const std::string& name, const std::string& password, const std::string& data);
  AccountOperation ReadData(const std::string& name, const std::string& password);
  AccountOperation WriteData(const std::string& name, const std::string& password, const std::string& data);

 private:
  AccountOperation Call(const char* path, std::string body, AccountOperation::AnswerText answered,
                        AccountOperation::FailureText failed);

  std::string _root;  // without a trailing '/'
  std::chrono::milliseconds _timeout;
  HttpClient _http;
};

}  // namespace platform
