// The reading of an account request's body, which any client on the internet sends: it either
// yields fields within the account limits or refuses with a message of its own words (plain ASCII,
// nothing quoted from the body); an accepted request read again from its own fields is the same.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_expect.h"
#include "server/accounts/account_request.h"
#include "server/http/bad_request.h"
#include "wire/utf.h"

namespace {

using server::AccountLimits;
using server::AccountRequest;

// Bytes of 0x80 and above must pass, since they belong to multi-byte UTF-8. Where char is signed
// they are negative (0xC3 is -61), so without the c >= 0 test they would count as below 0x20.
bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    if ((c >= 0 && c < 0x20) || c == 0x7f) return true;
  }
  return false;
}

// Newlines, tabs and bytes from 0x80 up fail too, whether char is signed or not.
void ExpectOwnWords(std::string_view message) {
  FuzzExpect(!message.empty(), "a refusal says why");
  for (const char c : message) FuzzExpect(c >= 0x20 && c < 0x7f, "a refusal's message is plain ASCII of its own");
}

// Lengths are counted in bytes, not characters. Name and password must not be empty; data may be.
void ExpectWithinLimits(const AccountRequest& request, AccountRequest::Fields fields) {
  FuzzExpect(!request.name.empty() && request.name.size() <= AccountLimits::kMaxNameBytes, "name length");
  FuzzExpect(wire::IsUtf8(request.name) && !HasControlCharacter(request.name), "name text");
  FuzzExpect(!request.password.empty() && request.password.size() <= AccountLimits::kMaxPasswordBytes,
             "password length");
  FuzzExpect(wire::IsUtf8(request.password) && !HasControlCharacter(request.password), "password text");
  FuzzExpect(request.data.size() <= AccountLimits::kMaxDataBytes, "data length");
  // Data may hold line breaks and other control characters, but no NUL.
  FuzzExpect(wire::IsUtf8(request.data) && request.data.find('\0') == std::string::npos, "data text");
  if (fields == AccountRequest::Fields::Credentials) FuzzExpect(request.data.empty(), "no data unless asked");
}

// Exceptions other than the two refusals are not caught, so they end the run as a crash.
void Check(std::string_view body, AccountRequest::Fields fields) {
  try {
    const AccountRequest request = AccountRequest::Parse(body, fields);
    // Runs before the dump below, which throws on strings that are not UTF-8.
    ExpectWithinLimits(request, fields);
    // Data is written even for Credentials, where it is the empty string, so Parse has to accept
    // the field in both modes.
    const nlohmann::json again = {{"name", request.name}, {"password", request.password}, {"data", request.data}};
    const AccountRequest reread = AccountRequest::Parse(again.dump(), fields);
    FuzzExpect(reread.name == request.name && reread.password == request.password && reread.data == request.data,
               "an accepted request reads the same from its own fields");
  } catch (const server::DataTooLarge& error) {
    FuzzExpect(fields == AccountRequest::Fields::CredentialsAndData, "data too large only when data is read");
    ExpectOwnWords(error.what());
  } catch (const server::BadRequest& error) {
    ExpectOwnWords(error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  // The same bytes go through both modes, so a body with oversized data also shows that
  // Credentials never refuses it as DataTooLarge.
  Check(body, AccountRequest::Fields::Credentials);
  Check(body, AccountRequest::Fields::CredentialsAndData);
  return 0;
}
