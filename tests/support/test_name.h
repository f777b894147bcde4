#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace test_support {

// A case's description as the last part of a test's name, which may hold only [A-Za-z0-9_]: each
// word starts with a capital and the rest goes ("on the diagonal box" -> "OnTheDiagonalBox"); digits
// split by anything keep a '_' between them ("0.5" -> "0_5"); a sign that opens a number is spelt
// ("-150" -> "Minus150", "+1" -> "Plus1"), so that cases that differ only in it get distinct names.
// An empty description (or one with no letter or digit) is "Empty".
std::string TestNameOf(std::string_view description);

// Names each case of a table after its `name` field:
// INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::Values(...), test_support::CaseName());
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestNameOf(info.param.name);
  }
};

// Names each case of a table of plain numbers after the quantity and its value as a stream prints
// it: ValueName("Scale") names 0.5 "Scale0_5" (a bare number would read as the case's index).
class ValueName {
 public:
  explicit ValueName(std::string quantity) : _quantity(std::move(quantity)) {}

  template <class Value>
  std::string operator()(const ::testing::TestParamInfo<Value>& info) const {
    std::ostringstream text;
    text << _quantity << ' ' << info.param;
    return TestNameOf(text.str());
  }

 private:
  std::string _quantity;
};

}  // namespace test_support
