#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/storage/account_store.h"

namespace storage_test {

// One fresh, empty place to keep accounts in, on one back end: open the store on it as often as a
// test likes (each opening sees what the last one wrote), or write to it straight through the
// database's own client, as an older server would have.
class StoreLocation {
 public:
  virtual ~StoreLocation() = default;
  virtual std::unique_ptr<server::AccountStore> Open() = 0;
  // Statements without parameters, run in one go outside any store.
  virtual void RunRaw(const std::string& sql) = 0;
  // The statements the first server version's schema took, and the account "old" (hash "hash-o",
  // data "o0") in it; the schema version left unmarked.
  virtual std::string FirstVersionWithOneAccount() const = 0;
  // The statements that make the database refuse any write of the data text `text` (plain ASCII),
  // as a full disk would refuse all of them.
  virtual std::string RefuseData(const std::string& text) const = 0;
  // The statements that mark the location's schema as being at `version`.
  virtual std::string MarkSchemaVersion(int version) const = 0;
};

struct BackEnd {
  std::string name;
  // Nothing when the back end's programs are not installed here.
  std::function<std::unique_ptr<StoreLocation>()> makeLocation;
};

BackEnd SqliteBackEnd();
BackEnd PostgresBackEnd();

}  // namespace storage_test
