/*
 * Checks which folder DefaultDataFolder picks from XDG_DATA_HOME and HOME, and that it throws when
 * neither gives an absolute path. Each case sets both variables through ScopedEnvironment, which
 * restores the old values, so the cases do not influence each other or later tests.
 */
#include "server/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/test_name.h"

namespace server {
namespace {

// Sets (or, for nothing, removes) an environment variable for the test's lifetime and puts the old
// value back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : _name(name) {
    // Copied into a string, because the pointer from getenv may no longer be valid once Set has
    // changed the variable. An unset variable leaves _old empty, and the destructor then unsets it
    // again.
    if (const char* old = std::getenv(name)) _old = old;
    Set(value);
  }
  ~ScopedEnvironment() { Set(_old); }
  // A copy would restore the old value a second time, at the wrong moment.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(_name, value->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }

  // Keeps the pointer, not the text: the name must outlive the object, as the string literals used
  // here do.
  const char* _name;
  std::optional<std::string> _old;
};

struct FolderCase {
  const char* name;
  // nullopt means unset and "" means set but empty; the table has a case for each.
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  const char* folder;  // nullptr: refused
};

class DefaultDataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultDataFolderTest, FollowsTheXdgRules) {
  const ScopedEnvironment xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
  const ScopedEnvironment home("HOME", GetParam().home);
  if (GetParam().folder == nullptr) {
    EXPECT_THROW(DefaultDataFolder(), std::runtime_error);
  } else {
    EXPECT_EQ(DefaultDataFolder(), std::filesystem::path(GetParam().folder));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultDataFolderTest,
    ::testing::Values(FolderCase{"xdg set", "/srv/data", "/home/op", "/srv/data/plunkfield-server"},
                      FolderCase{"xdg unset", std::nullopt, "/home/op", "/home/op/.local/share/plunkfield-server"},
                      FolderCase{"xdg relative is ignored", "data", "/home/op", "/home/op/.local/share/plunkfield-server"},
                      FolderCase{"xdg empty is ignored", "", "/home/op", "/home/op/.local/share/plunkfield-server"},
                      FolderCase{"no home", std::nullopt, std::nullopt, nullptr},
                      FolderCase{"relative home", std::nullopt, "op", nullptr}),
    test_support::CaseName());

}  // namespace
}  // namespace server
