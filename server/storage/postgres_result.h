#pragma once

#include <libpq-fe.h>

#include <string>

namespace server {

// The owned result of one statement, its columns in binary form (a bytea or text column is its
// bytes as they are).
class PostgresResult {
 public:
  explicit PostgresResult(PGresult* result) : _result(result) {}
  ~PostgresResult() { PQclear(_result); }
  PostgresResult(PostgresResult&& other) noexcept : _result(other._result) { other._result = nullptr; }
  PostgresResult(const PostgresResult&) = delete;
  PostgresResult& operator=(const PostgresResult&) = delete;
  PostgresResult& operator=(PostgresResult&&) = delete;

  // No result: PQgetResult's mark for the end of one statement's results.
  bool Empty() const { return _result == nullptr; }
  ExecStatusType Status() const { return PQresultStatus(_result); }
  std::string ErrorMessage() const { return PQresultErrorMessage(_result); }
  int Rows() const { return PQntuples(_result); }
  std::string Bytes(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column), static_cast<std::size_t>(PQgetlength(_result, row, column)));
  }
  // Rows a write changed.
  std::string AffectedRows() const { return PQcmdTuples(_result); }

 private:
  PGresult* _result;
};

}  // namespace server
