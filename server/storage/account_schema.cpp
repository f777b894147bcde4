#include "server/storage/account_schema.h"

#include <array>

namespace server {

namespace {

constexpr std::array kSteps = {
    AccountSchemaStep{
        1,
        "CREATE TABLE accounts (name BLOB PRIMARY KEY, password_hash BLOB NOT NULL, data BLOB NOT NULL)",
        "CREATE TABLE accounts (name BYTEA PRIMARY KEY, password_hash BYTEA NOT NULL, data BYTEA NOT NULL)",
    },
    // When an account was made and last written, for operators answering a player's question.
    AccountSchemaStep{
        2,
        "ALTER TABLE accounts ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE accounts ADD COLUMN data_written_at INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE accounts ADD COLUMN created_at BIGINT NOT NULL DEFAULT 0,"
        " ADD COLUMN data_written_at BIGINT NOT NULL DEFAULT 0",
    },
};

}  // namespace

std::span<const AccountSchemaStep> AccountSchemaSteps() { return kSteps; }

int LatestAccountSchemaVersion() { return kSteps.back().version; }

}  // namespace server
