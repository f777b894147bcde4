#pragma once

#include <chrono>
#include <string_view>

#include "server/http/http_response.h"

namespace server {

// The answers of the account API, each written once.
namespace account_answers {

HttpResponse Success(int status = 200);
HttpResponse Data(std::string_view data);
HttpResponse Error(int status, std::string_view message);
HttpResponse NoSuchAccount();
HttpResponse WrongPassword();
HttpResponse NameTaken();
HttpResponse TooManyRequests(std::chrono::seconds retryAfter);
HttpResponse StorageUnavailable();

}  // namespace account_answers
}  // namespace server
