#include "platform/http/account_client.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <stdexcept>
#include <utility>

#include "platform/http/http_error.h"
#include "platform/http/http_url.h"

namespace platform {
namespace {

constexpr const char* kSuccess = AccountClient::kSuccess;
constexpr const char* kUserError = AccountClient::kUserError;
constexpr const char* kPassError = AccountClient::kPassError;
constexpr const char* kReadError = AccountClient::kReadError;

std::string OtherAnswer(const HttpResponse& answer) { return fmt::format("HTTP {}", answer.status); }

std::string NoAnswer(const HttpError& failure) {
  switch (failure.Kind()) {
    case HttpErrorKind::BadUrl: return "Bad address";
    case HttpErrorKind::ConnectionFailed: return "Unreachable";
    case HttpErrorKind::TimedOut: return "Timed out";
    case HttpErrorKind::Transfer: return "Broken answer";
    case HttpErrorKind::Canceled: return "Canceled";
  }
  return "No answer";
}

std::string ReadFailed(const HttpError&) { return kReadError; }

std::string LogInAnswer(const HttpResponse& answer) {
  switch (answer.status) {
    case 200: return kSuccess;
    case 404: return kUserError;
    case 401: return kPassError;
    default: return OtherAnswer(answer);
  }
}

std::string RegisterAnswer(const HttpResponse& answer) {
  switch (answer.status) {
    case 201: return kSuccess;
    case 409: return kUserError;
    default: return OtherAnswer(answer);
  }
}

std::string WriteAnswer(const HttpResponse& answer) { return answer.status == 200 ? kSuccess : OtherAnswer(answer); }

// {"data":"<text>"}; anything else, a 200 with another body included, is a failed read.
std::string ReadAnswer(const HttpResponse& answer) {
  if (answer.status != 200) return kReadError;
  const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  if (!body.is_object()) return kReadError;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_string()) return kReadError;
  return data->get<std::string>();
}

// Names and passwords that are not UTF-8 are refused by the settings; replacing keeps a stray
// byte from throwing here all the same.
std::string Body(const nlohmann::json& fields) {
  return fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string CredentialsBody(const std::string& name, const std::string& password) {
  return Body({{"name", name}, {"password", password}});
}

std::string CredentialsAndDataBody(const std::string& name, const std::string& password, const std::string& data) {
  return Body({{"name", name}, {"password", password}, {"data", data}});
}

}  // namespace

AccountClient::AccountClient(std::string serverUrl, std::chrono::milliseconds timeout)
    : _root(HttpUrl::ServerRoot(std::move(serverUrl))), _timeout(timeout) {
  if (timeout <= std::chrono::milliseconds::zero()) {
    throw std::invalid_argument(fmt::format("account service {}: the time-out must be positive, not {} ms", _root,
                                            timeout.count()));
  }
}

AccountOperation AccountClient::LogIn(const std::string& name, const std::string& password) {
  return Call("/v1/accounts/login", CredentialsBody(name, password), LogInAnswer, NoAnswer);
}

AccountOperation AccountClient::Register(const std::string& name, const std::string& password,
                                         const std::string& data) {
  return Call("/v1/accounts/register", CredentialsAndDataBody(name, password, data), RegisterAnswer, NoAnswer);
}

AccountOperation AccountClient::ReadData(const std::string& name, const std::string& password) {
  return Call("/v1/accounts/data/read", CredentialsBody(name, password), ReadAnswer, ReadFailed);
}

AccountOperation AccountClient::WriteData(const std::string& name, const std::string& password,
                                          const std::string& data) {
  return Call("/v1/accounts/data/write", CredentialsAndDataBody(name, password, data), WriteAnswer, NoAnswer);
}

AccountOperation AccountClient::Call(const char* path, std::string body, AccountOperation::AnswerText answered,
                                     AccountOperation::FailureText failed) {
  return AccountOperation(_http, HttpRequest::PostJson(_root + path, std::move(body)), _timeout, answered, failed);
}

}  // namespace platform
