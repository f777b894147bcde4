#pragma once

#include <string>
#include <string_view>

namespace server {

// The text of a URL or key=value connection string with any password in it replaced by "***", for
// log lines and error messages.
std::string RedactPassword(std::string_view connection);

// A PostgreSQL connection URL (postgresql://user:password@host/db?...) or key=value connection
// string, whose password is a secret: only libpq sees the text itself.
class DatabaseUrl {
 public:
  // Throws StorageError (without the password) when libpq cannot read it.
  explicit DatabaseUrl(std::string text);

  // For libpq alone.
  const std::string& Text() const { return _text; }
  const std::string& Redacted() const { return _redacted; }
  // `message` with every copy of the password in it replaced by "***".
  std::string Scrub(std::string message) const;

 private:
  std::string _text;
  std::string _redacted;
  std::string _password;  // as libpq reads it (percent-decoded)
};

}  // namespace server
