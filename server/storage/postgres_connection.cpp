/*
 * Wraps libpq so that parameters and results travel in binary and failures surface as
 * StorageError. Single statements pass through Checked, which takes ownership of the raw result
 * before judging its status. Groups of prepared calls use libpq's pipeline mode and read results
 * in the order sent. Both paths report through Fail, which scrubs the cause and shows the redacted
 * URL. A statement must be prepared on this same connection before a call can name it.
 */
#include "server/storage/postgres_connection.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "server/storage/storage_error.h"

namespace server {

namespace {

// The parallel arrays libpq takes for parameters. They point at the caller's bytes without
// copying, so those must stay alive until the libpq call returns. "ab" and "" give lengths 2 and
// 0, formats 1 and 1.
struct BinaryParameters {
  template <class Texts>
  explicit BinaryParameters(const Texts& parameters) {
    for (const std::string_view parameter : parameters) {
      // libpq takes a null pointer as SQL NULL, and a default-made string_view has one; the ""
      // keeps it an empty value.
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

// Asks for every result column in binary. An integer would arrive as raw bytes, so a query whose
// number is read as text has to cast it, as in version::text.
constexpr int kBinaryResults = 1;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// The server's notices (such as "already exists, skipping" at every start) are chatter; its
// warnings go to the log, without the password should one be quoted.
void LogWarnings(void* url, const PGresult* message) {
  // The nonlocalized field stays in English whatever language the server writes its messages in,
  // so the comparison below holds. It is null when the message lacks the field.
  const char* severity = PQresultErrorField(message, PG_DIAG_SEVERITY_NONLOCALIZED);
  if (severity != nullptr && std::string_view(severity) == "WARNING") {
    engine::Log::Warning("accounts database: " +
                         static_cast<const DatabaseUrl*>(url)->Scrub(Trimmed(PQresultErrorMessage(message))));
  }
}

}  // namespace

PostgresConnection::PostgresConnection(const DatabaseUrl& url) : _url(url) {
  // Settings in the URL win over these defaults: libpq takes the last value given for a keyword.
  const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
  const char* values[] = {"10", "plunkfield-server", _url.Text().c_str(), nullptr};
  // The final 1 has libpq expand dbname as a whole connection URL instead of taking it as a plain
  // database name.
  _connection = PQconnectdbParams(keywords, values, 1);
  if (_connection == nullptr) {
    throw StorageError("cannot connect to the accounts database " + _url.Redacted() + ": out of memory");
  }
  if (PQstatus(_connection) != CONNECTION_OK) {
    // Copied first, since PQfinish frees the message. The destructor does not run when a
    // constructor throws, so the connection is closed here.
    const std::string cause = PQerrorMessage(_connection);
    PQfinish(_connection);
    _connection = nullptr;
    Fail("cannot connect to", cause);
  }
  PQsetNoticeReceiver(_connection, LogWarnings, const_cast<DatabaseUrl*>(&_url));
}

PostgresConnection::~PostgresConnection() { PQfinish(_connection); }

// No parameter types are given, so the server infers them from the SQL and reads the binary bytes
// as that type. Text goes in as it is; a number sent as digits needs a cast such as
// $1::text::integer.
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

// The string may hold one command only: PQexecParams refuses several at once, with or without
// parameters.
PostgresResult PostgresConnection::Run(const std::string& sql, std::initializer_list<std::string_view> parameters,
                                       std::string_view doing) {
  const BinaryParameters binary(parameters);
  return Checked(PQexecParams(_connection, sql.c_str(), binary.Count(), nullptr, binary.values.data(),
                              binary.lengths.data(), binary.formats.data(), kBinaryResults),
                 doing);
}

// Either returns one result per call, results[i] for calls[i], or throws.
std::vector<PostgresResult> PostgresConnection::RunInOneTransaction(const std::vector<PreparedCall>& calls,
                                                                    std::string_view doing) {
  if (PQenterPipelineMode(_connection) != 1) {
    Fail(doing, PQerrorMessage(_connection));
  }
  bool sent = true;
  for (const PreparedCall& call : calls) {
    const BinaryParameters binary(call.parameters);
    // After the first failed send, nothing more is sent. libpq has written the parameters into its
    // own buffer when this returns, so the arrays can go with each turn of the loop.
    sent = sent && PQsendQueryPrepared(_connection, call.statement.c_str(), binary.Count(), binary.values.data(),
                                       binary.lengths.data(), binary.formats.data(), kBinaryResults) == 1;
  }
  // The sync point ends the implicit transaction: the server commits there, before it answers.
  sent = sent && PQpipelineSync(_connection) == 1;
  std::string error = sent ? "" : PQerrorMessage(_connection);
  std::vector<PostgresResult> results;
  // Each call's results end with an empty one; two in a row mean the link went down mid-way.
  bool afterEnd = false;
  // Two good calls read as result, empty, result, empty, sync, which leaves two results. After an
  // error the loop reads on to the sync, because the pipeline cannot be left with results pending.
  while (sent) {
    PostgresResult result(PQgetResult(_connection));
    if (result.Empty()) {
      if (afterEnd || Broken()) {
        error = error.empty() ? PQerrorMessage(_connection) : error;
        break;
      }
      afterEnd = true;
      continue;
    }
    afterEnd = false;
    const ExecStatusType status = result.Status();
    if (status == PGRES_PIPELINE_SYNC) {
      break;
    }
    // Only the first error is kept. If the second of three calls fails, the third comes back as
    // aborted, which would hide the real cause.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error.empty()) {
      error = status == PGRES_PIPELINE_ABORTED ? "the transaction was aborted" : result.ErrorMessage();
    }
    results.push_back(std::move(result));
  }
  // Results left unread (a send that failed half-way) keep the connection in the pipeline, where the
  // other calls cannot run: it is not used again.
  _stuckInPipeline = PQexitPipelineMode(_connection) != 1;
  if (!error.empty() || results.size() != calls.size()) {
    Fail(doing, error.empty() ? PQerrorMessage(_connection) : error);
  }
  return results;
}

// A null result has the status PGRES_FATAL_ERROR, so it fails here too, with the connection's
// message. The owner clears the result even when Fail throws.
PostgresResult PostgresConnection::Checked(PGresult* result, std::string_view doing) const {
  PostgresResult owned(result);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    Fail(doing, result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(_connection));
  }
  return owned;
}

// The phrase in `doing` must read on into "the accounts database", as "cannot connect to" does.
void PostgresConnection::Fail(std::string_view doing, std::string cause) const {
  throw StorageError(std::string(doing) + " the accounts database " + _url.Redacted() + ": " +
                     _url.Scrub(Trimmed(std::move(cause))));
}

}  // namespace server
