#include "server/storage/database_url.h"

#include <libpq-fe.h>

#include <memory>
#include <regex>
#include <utility>

#include "server/storage/storage_error.h"

namespace server {

namespace {

constexpr std::string_view kHidden = "***";

// The password between "user:" and the last '@' before the query, in a URL's text.
std::string_view UrlPassword(std::string_view connection) {
  const std::size_t scheme = connection.find("://");
  if (scheme == std::string_view::npos) {
    return {};
  }
  const std::size_t start = scheme + 3;
  const std::string_view authority = connection.substr(start, connection.find('?', start) - start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) {
    return {};
  }
  const std::size_t colon = authority.substr(0, at).find(':');
  return colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1, at - colon - 1);
}

void ReplaceAll(std::string& text, std::string_view secret) {
  if (secret.empty()) {
    return;
  }
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kHidden.size())) {
    text.replace(at, secret.size(), kHidden);
  }
}

}  // namespace

std::string RedactPassword(std::string_view connection) {
  std::string redacted(connection);
  if (const std::string_view password = UrlPassword(connection); !password.empty()) {
    redacted.replace(static_cast<std::size_t>(password.data() - connection.data()), password.size(), kHidden);
  }
  // A query parameter (?password=...&) or a key=value pair, quoted or not.
  static const std::regex kQueryPassword(R"(([?&]password=)[^&]*)", std::regex::icase);
  static const std::regex kPairPassword(R"((^|\s)(password\s*=\s*)('(?:[^'\\]|\\.)*'?|\S*))", std::regex::icase);
  redacted = std::regex_replace(redacted, kQueryPassword, "$1***");
  return std::regex_replace(redacted, kPairPassword, "$1$2***");
}

DatabaseUrl::DatabaseUrl(std::string text) : _text(std::move(text)), _redacted(RedactPassword(_text)) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(_text.c_str(), &error),
                                                                            PQconninfoFree);
  if (options == nullptr) {
    std::string cause = error != nullptr ? error : "out of memory";
    PQfreemem(error);
    ReplaceAll(cause, UrlPassword(_text));
    throw StorageError("the accounts database URL " + _redacted + " cannot be read: " + RedactPassword(cause));
  }
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) == "password" && option->val != nullptr) {
      _password = option->val;
    }
  }
  // libpq may read a password where the text alone does not show one (a raw '?' in it).
  _redacted = Scrub(_redacted);
}

std::string DatabaseUrl::Scrub(std::string message) const {
  ReplaceAll(message, _password);
  ReplaceAll(message, UrlPassword(_text));
  return message;
}

}  // namespace server
