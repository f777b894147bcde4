// The tests' reader of the metrics text must itself refuse what a scraper would.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "prometheus_text.h"

namespace server::testing {
namespace {

// Feeds the reader texts that each break one rule, expecting a std::runtime_error, and one
// well-formed text whose samples are then summed. The faulty texts form a table run through a
// single parameterized test, so a new rule needs one more row; the row's name becomes part of the
// test's name, where gtest takes no spaces.
struct RefusedText {
  std::string name;
  std::string text;
};

class PrometheusTextRefusesTest : public ::testing::TestWithParam<RefusedText> {};

TEST_P(PrometheusTextRefusesTest, Throws) {
  EXPECT_THROW(ParsePrometheusText(GetParam().text), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrometheusTextRefusesTest,
    ::testing::Values(RefusedText{"SampleWithoutFamily", "a_total 1\n"},
                      RefusedText{"SampleBeforeHelp", "# TYPE a counter\na 1\n# HELP a x\n"},
                      RefusedText{"MissingType", "# HELP a x\n"},
                      RefusedText{"UnknownType", "# HELP a x\n# TYPE a meter\na 1\n"},
                      RefusedText{"ValueNotANumber", "# HELP a x\n# TYPE a gauge\na one\n"},
                      RefusedText{"UnquotedLabel", "# HELP a x\n# TYPE a gauge\na{k=v} 1\n"},
                      RefusedText{"SampleOfAnotherFamily", "# HELP a x\n# TYPE a gauge\nb 1\n"},
                      RefusedText{"BareHistogramName", "# HELP h x\n# TYPE h histogram\nh 1\n"},
                      RefusedText{"NoFinalNewline", "# HELP a x\n# TYPE a gauge\na 1"}),
    [](const auto& info) { return info.param.name; });

// Labels given to SumOf select samples and need not be complete. Asking for kind a adds the first
// two samples, 2 + 3 = 5; asking for worker 1 adds the last two, 3 + 7 = 10.
TEST(PrometheusTextTest, ReadsLabelsAndSumsMatchingSamples) {
  const auto families = ParsePrometheusText(
      "# HELP r x\n# TYPE r counter\nr{worker=\"0\",kind=\"a\"} 2\nr{worker=\"1\",kind=\"a\"} 3\n"
      "r{worker=\"1\",kind=\"b\"} 7\n");
  EXPECT_EQ(SumOf(families, "r", "r", {{"kind", "a"}}), 5);
  EXPECT_EQ(SumOf(families, "r", "r", {{"worker", "1"}}), 10);
}

}  // namespace
}  // namespace server::testing
