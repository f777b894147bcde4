#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {
namespace {

bool IsLabelCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// mkdtemp picks a name nobody holds and makes the folder in one step, so parallel test programs
// never share one.
std::filesystem::path MakeUniqueFolder(std::string_view label) {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / ("plunkfield-" + std::string(label) + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  return name.data();
}

}  // namespace

TempFolder::TempFolder(std::string_view label, Keep keep) : _keep(keep) {
  if (label.empty() || !std::all_of(label.begin(), label.end(), IsLabelCharacter)) {
    throw std::invalid_argument("TempFolder: the label \"" + std::string(label) + "\" is not made of [A-Za-z0-9_-]");
  }
  _path = MakeUniqueFolder(label);
}

TempFolder::~TempFolder() {
  if (_keep == Keep::IfTheTestFailed && ::testing::Test::HasFailure()) {
    std::cerr << "kept " << _path.string() << " of the failed test\n";
    return;
  }
  std::error_code ignored;  // a destructor has nowhere to report to; a leftover folder harms nothing
  std::filesystem::remove_all(_path, ignored);
}

}  // namespace test_support
