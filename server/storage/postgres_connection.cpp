#include "server/storage/postgres_connection.h"

#include <vector>

#include "server/storage/storage_error.h"

namespace server {

namespace {

struct BinaryParameters {
  explicit BinaryParameters(std::initializer_list<std::string_view> parameters) {
    for (const std::string_view parameter : parameters) {
      values.push_back(parameter.data() != nullptr ? parameter.data() : "");
      lengths.push_back(static_cast<int>(parameter.size()));
      formats.push_back(1);
    }
  }
  int Count() const { return static_cast<int>(values.size()); }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

constexpr int kBinaryResults = 1;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

PostgresConnection::PostgresConnection(const DatabaseUrl& url) : _url(url) {
  // Settings in the URL win over these defaults: libpq takes the last value given for a keyword.
  const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
  const char* values[] = {"10", "plunkfield-server", _url.Text().c_str(), nullptr};
  _connection = PQconnectdbParams(keywords, values, 1);
  if (_connection == nullptr) {
    throw StorageError("cannot connect to the accounts database " + _url.Redacted() + ": out of memory");
  }
  if (PQstatus(_connection) != CONNECTION_OK) {
    const std::string cause = PQerrorMessage(_connection);
    PQfinish(_connection);
    _connection = nullptr;
    Fail("cannot connect to", cause);
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(_connection); }

void PostgresConnection::Prepare(const std::string& name, const std::string& sql) {
  Checked(PQprepare(_connection, name.c_str(), sql.c_str(), 0, nullptr), "cannot prepare a statement on");
}

PostgresResult PostgresConnection::RunPrepared(const std::string& name,
                                               std::initializer_list<std::string_view> parameters,
                                               std::string_view doing) {
  const BinaryParameters binary(parameters);
  return Checked(PQexecPrepared(_connection, name.c_str(), binary.Count(), binary.values.data(),
                                binary.lengths.data(), binary.formats.data(), kBinaryResults),
                 doing);
}

PostgresResult PostgresConnection::Run(const std::string& sql, std::initializer_list<std::string_view> parameters,
                                       std::string_view doing) {
  const BinaryParameters binary(parameters);
  return Checked(PQexecParams(_connection, sql.c_str(), binary.Count(), nullptr, binary.values.data(),
                              binary.lengths.data(), binary.formats.data(), kBinaryResults),
                 doing);
}

PostgresResult PostgresConnection::Checked(PGresult* result, std::string_view doing) const {
  PostgresResult owned(result);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    Fail(doing, result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(_connection));
  }
  return owned;
}

void PostgresConnection::Fail(std::string_view doing, std::string cause) const {
  throw StorageError(std::string(doing) + " the accounts database " + _url.Redacted() + ": " +
                     _url.Scrub(Trimmed(std::move(cause))));
}

}  // namespace server
