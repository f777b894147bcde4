#pragma once

#include <libpq-fe.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/database_url.h"
#include "server/storage/postgres_result.h"

namespace server {

// One libpq connection, used by one thread at a time. Every statement goes with its parameters
// apart (binary), never spliced into the text. Errors throw StorageError naming the database by its
// redacted URL.
class PostgresConnection {
 public:
  // `url` outlives the connection. Throws StorageError when the database cannot be reached.
  explicit PostgresConnection(const DatabaseUrl& url);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  void Prepare(const std::string& name, const std::string& sql);
  PostgresResult RunPrepared(const std::string& name, std::initializer_list<std::string_view> parameters,
                             std::string_view doing);
  PostgresResult Run(const std::string& sql, std::initializer_list<std::string_view> parameters,
                     std::string_view doing);

  struct PreparedCall {
    const std::string& statement;
    std::vector<std::string_view> parameters;
  };
  // Sends every call at once and reads their results in order: one round trip, and one implicit
  // transaction that commits when the server reaches the end (or rolls back whole on an error).
  // The calls must be small (a few hundred of a few KB): they are written before any result is read.
  std::vector<PostgresResult> RunInOneTransaction(const std::vector<PreparedCall>& calls, std::string_view doing);
  // True once the link to the server is lost; such a connection is not used again.
  bool Broken() const { return _stuckInPipeline || PQstatus(_connection) != CONNECTION_OK; }

 private:
  PostgresResult Checked(PGresult* result, std::string_view doing) const;
  [[noreturn]] void Fail(std::string_view doing, std::string cause) const;

  const DatabaseUrl& _url;
  PGconn* _connection = nullptr;
  bool _stuckInPipeline = false;
};

}  // namespace server
