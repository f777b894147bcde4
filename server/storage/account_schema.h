#pragma once

#include <span>
#include <string_view>

namespace server {

// One step of the accounts schema, written for each back end side by side so both keep the same
// tables. Names, hashes and data texts are byte strings (a data text may hold U+0000, which
// PostgreSQL's text type refuses).
struct AccountSchemaStep {
  int version;
  std::string_view sqlite;
  std::string_view postgres;
};

// In version order, from 1; a store at version N runs the steps after N at start-up.
std::span<const AccountSchemaStep> AccountSchemaSteps();
int LatestAccountSchemaVersion();

}  // namespace server
