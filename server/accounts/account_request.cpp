/*
 * Turns the body of an account request into checked fields. Parse reads the JSON without
 * exceptions, pulls out the strings the route needs and runs a check on each, and the first fault
 * ends it with a throw. The checks see decoded text, so a control character written as a JSON
 * escape is caught too.
 */
#include "server/accounts/account_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/http/bad_request.h"
#include "wire/utf.h"

namespace server {
namespace {

using Json = nlohmann::json;

bool HasControlCharacter(std::string_view text) {
  // Where char is signed, the bytes of a multi-byte character are negative: the first byte of "é",
  // 0xC3, reads as -61. Without c >= 0 it would count as a control character.
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7f; });
}

std::string StringField(const Json& object, const char* field) {
  const auto value = object.find(field);
  if (value == object.end()) throw BadRequest(fmt::format("\"{}\" is missing", field));
  // A field that is present but null ends here, not as missing.
  if (!value->is_string()) throw BadRequest(fmt::format("\"{}\" must be a string", field));
  return value->get<std::string>();
}

void CheckName(const std::string& name) {
  // The limit counts bytes, not characters: 64 ASCII letters fit, but only 21 characters of three
  // bytes each.
  if (name.empty() || name.size() > AccountLimits::kMaxNameBytes) {
    throw BadRequest(fmt::format("\"name\" must be 1 to {} bytes", AccountLimits::kMaxNameBytes));
  }
  if (!wire::IsUtf8(name) || HasControlCharacter(name)) {
    throw BadRequest("\"name\" must be UTF-8 text without control characters");
  }
}

void CheckPassword(const std::string& password) {
  if (password.empty() || password.size() > AccountLimits::kMaxPasswordBytes) {
    throw BadRequest(fmt::format("\"password\" must be 1 to {} bytes", AccountLimits::kMaxPasswordBytes));
  }
  if (!wire::IsUtf8(password) || HasControlCharacter(password)) {
    throw BadRequest("\"password\" must be UTF-8 text without control characters");
  }
}

void CheckData(const std::string& data) {
  // Exactly 1024 bytes pass and 1025 do not. Empty text is allowed, and so are line breaks, unlike
  // in a name or password.
  if (data.size() > AccountLimits::kMaxDataBytes) {
    throw DataTooLarge(fmt::format("\"data\" is longer than {} bytes", AccountLimits::kMaxDataBytes));
  }
  if (!wire::IsUtf8(data) || data.find('\0') != std::string::npos) {
    throw BadRequest("\"data\" must be UTF-8 text without NUL characters");
  }
}

}  // namespace

AccountRequest AccountRequest::Parse(std::string_view body, Fields fields) {
  // The parser's own messages quote the bytes it stopped at, so they stay out of the answer.
  const Json object = Json::parse(body, nullptr, false);
  if (object.is_discarded()) throw BadRequest("the body is not JSON");
  if (!object.is_object()) throw BadRequest("the body must be a JSON object");
  AccountRequest request;
  request.name = StringField(object, "name");
  request.password = StringField(object, "password");
  CheckName(request.name);
  CheckPassword(request.password);
  // For Credentials a "data" field in the body is neither read nor checked, and request.data stays
  // empty.
  if (fields == Fields::CredentialsAndData) {
    request.data = StringField(object, "data");
    CheckData(request.data);
  }
  return request;
}

}  // namespace server
