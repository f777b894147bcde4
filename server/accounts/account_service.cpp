/*
 * Takes each account request through one path: Serve applies the address limit, parses the body,
 * runs the route's operation and turns a storage failure into a 503. Login, read and write first
 * go through Authenticate, which gives back either the stored account or the finished answer to
 * send instead. Refuse counts a refusal on its way out, and a background thread writes those
 * counts to the log until the destructor stops it.
 */
#include "server/accounts/account_service.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "server/accounts/account_answers.h"
#include "server/http/bad_request.h"
#include "server/storage/storage_error.h"

namespace server {

namespace answers = account_answers;

// The default 20 requests a second give an address a burst of 60, and the default 10 second log
// interval gives storage errors 0.1 lines a second. The writer thread starts running inside this
// list, so _refusalWriter must stay the last member: it uses _refusals, _stopMutex, _stopChanged
// and _stopping, which have to be constructed before it.
AccountService::AccountService(AccountStore& store, AccountServiceOptions options)
    : _store(store),
      _hasher(options.maxHashesAtOnce),
      _verified(options.cachedCredentials),
      _perAddress({.burst = 3 * options.requestsPerSecondPerAddress, .perSecond = options.requestsPerSecondPerAddress},
                  options.maxLimitedKeys),
      _failedChecks(options.failedChecksPerAccount, options.maxLimitedKeys),
      _refusals(options.refusalLogInterval, options.maxLoggedPeers),
      _storageErrorLines({.burst = 1, .perSecond = 1.0 / static_cast<double>(options.refusalLogInterval.count())}, 1),
      _refusalWriter([this] { WriteRefusalLog(); }) {}

AccountService::~AccountService() {
  {
    // Set under the mutex, so the writer cannot test the flag, miss the notification and then
    // sleep out its full second.
    const std::lock_guard lock(_stopMutex);
    _stopping = true;
  }
  _stopChanged.notify_all();
  _refusalWriter.join();
  // Only after the join, when the writer can no longer flush at the same time. The writer leaves
  // without a last flush, so what it had not yet written goes out here, before the totals.
  _refusals.FlushAll();
  _refusals.LogTotals();
}

void AccountService::AddRoutes(HttpFront& front) {
  const auto route = [this](AccountRequest::Fields fields, Operation operation) {
    // fields and operation are captured by value because they are gone once route returns. The
    // handler keeps a plain pointer to this service, which must therefore outlive any call the
    // front makes to it.
    return [this, fields, operation](const HttpRequest& request) { return Serve(request, fields, operation); };
  };
  using enum AccountRequest::Fields;
  front.AddRoute("POST", "/v1/accounts/login", route(Credentials, &AccountService::DoLogin));
  front.AddRoute("POST", "/v1/accounts/register", route(CredentialsAndData, &AccountService::DoRegister));
  front.AddRoute("POST", "/v1/accounts/data/read", route(Credentials, &AccountService::DoReadData));
  front.AddRoute("POST", "/v1/accounts/data/write", route(CredentialsAndData, &AccountService::DoWriteData));
}

void AccountService::CountFrontRefusal(const std::string& peer, int status) {
  // These are the HTTP statuses for an oversized body, URI and header fields; any other status is
  // counted as a bad request.
  const bool overALimit = status == 413 || status == 414 || status == 431;
  _refusals.Record(peer, overALimit ? RefusalKind::TooLarge : RefusalKind::BadRequest, Clock::now());
}

HttpResponse AccountService::Serve(const HttpRequest& request, AccountRequest::Fields fields, Operation operation) {
  const Clock::time_point now = Clock::now();
  // Take gives a wait only when the address is over its limit. It comes before parsing, so
  // malformed requests use up the allowance as well.
  if (const auto wait = _perAddress.Take(request.peer, now)) {
    return Refuse(request.peer, RefusalKind::AddressRate, answers::TooManyRequests(*wait), now);
  }
  std::optional<AccountRequest> account;
  try {
    account = AccountRequest::Parse(request.body, fields);
  } catch (const DataTooLarge& error) {
    return Refuse(request.peer, RefusalKind::TooLarge, answers::Error(413, error.what()), now);
  } catch (const BadRequest& error) {
    return Refuse(request.peer, RefusalKind::BadRequest, answers::Error(400, error.what()), now);
  }
  try {
    return (this->*operation)(request, *account, now);
  } catch (const StorageError& error) {
    // An outage fails every request: the cause is logged once in a while, the answers counted.
    if (!_storageErrorLines.Take("", now)) engine::Log::Error(fmt::format("account storage failed: {}", error.what()));
    return Refuse(request.peer, RefusalKind::StorageDown, answers::StorageUnavailable(), now);
  }
}

HttpResponse AccountService::DoLogin(const HttpRequest& request, const AccountRequest& account, Clock::time_point now) {
  const Authentication authentication = Authenticate(request, account, now);
  return authentication.account ? answers::Success() : authentication.refusal;
}

HttpResponse AccountService::DoRegister(const HttpRequest&, const AccountRequest& account, Clock::time_point) {
  // A taken name costs no hash; Create still settles a race between two registrations.
  if (_store.Find(account.name)) return answers::NameTaken();
  const std::string hash = _hasher.Hash(account.password);
  // False means another request took the name after the Find above, while this one was hashing.
  if (!_store.Create(account.name, hash, account.data)) return answers::NameTaken();
  // The hash was just made from this password, so the pair counts as checked and the first login
  // can skip the slow verification.
  _verified.Add(account.name, account.password, hash);
  return answers::Success(201);
}

HttpResponse AccountService::DoReadData(const HttpRequest& request, const AccountRequest& account,
                                        Clock::time_point now) {
  const Authentication authentication = Authenticate(request, account, now);
  return authentication.account ? answers::Data(authentication.account->data) : authentication.refusal;
}

HttpResponse AccountService::DoWriteData(const HttpRequest& request, const AccountRequest& account,
                                         Clock::time_point now) {
  const Authentication authentication = Authenticate(request, account, now);
  if (!authentication.account) return authentication.refusal;
  // The account was found a moment ago, but the store has the last word: a write it reports as not
  // done is answered as a missing account.
  return _store.WriteData(account.name, account.data) ? answers::Success() : answers::NoSuchAccount();
}

AccountService::Authentication AccountService::Authenticate(const HttpRequest& request, const AccountRequest& account,
                                                            Clock::time_point now) {
  std::optional<StoredAccount> stored = _store.Find(account.name);
  if (!stored) return {std::nullopt, answers::NoSuchAccount()};
  // A locked account refuses even the right password, or a flood could still tell it apart.
  if (const auto wait = _failedChecks.Check(account.name, now)) {
    return {std::nullopt, Refuse(request.peer, RefusalKind::AccountFailures, answers::TooManyRequests(*wait), now)};
  }
  // The cache is asked with the hash read just now, so an entry made under an earlier hash does
  // not match. A hit skips the hasher and its wait for a slot.
  if (_verified.Contains(account.name, account.password, stored->passwordHash)) return {std::move(stored), {}};
  if (_hasher.Verify(stored->passwordHash, account.password)) {
    _verified.Add(account.name, account.password, stored->passwordHash);
    return {std::move(stored), {}};
  }
  // Only a wrong password spends from the account's allowance, and a right one gives nothing back.
  // With the default options ten failures are allowed in a burst, then one a minute.
  _failedChecks.Spend(account.name, now);
  return {std::nullopt, Refuse(request.peer, RefusalKind::WrongPassword, answers::WrongPassword(), now)};
}

HttpResponse AccountService::Refuse(const std::string& peer, RefusalKind kind, HttpResponse response,
                                    Clock::time_point now) {
  _refusals.Record(peer, kind, now);
  return response;
}

void AccountService::WriteRefusalLog() {
  std::unique_lock lock(_stopMutex);
  // wait_for returns false when a second passes without a stop, which leads to a flush, and true
  // once _stopping is set, which ends the loop. The lock is held during the flush, so the
  // destructor waits for a running flush before it can set the flag.
  while (!_stopChanged.wait_for(lock, std::chrono::seconds(1), [this] { return _stopping; })) {
    _refusals.Flush(Clock::now());
  }
}

}  // namespace server
