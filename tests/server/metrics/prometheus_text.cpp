/*
 * Turns Prometheus text into families of samples and throws, naming the line, at the first thing
 * that breaks its rules. A line is matched as a comment or as a sample; HELP and TYPE lines open a
 * family and make it current, and samples are accepted only for the current one. The result is a
 * map by family name, from which SumOf adds up the samples that carry given labels.
 */
#include "prometheus_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <stdexcept>

namespace server::testing {

namespace {

const std::regex kName("[a-zA-Z_:][a-zA-Z0-9_:]*");
const std::regex kComment(R"(# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) (.*))");
// Group 3 is the label text without its braces, empty when there is none, and group 4 the value.
// Nothing may follow the value, so a sample with a timestamp is refused.
const std::regex kSample(R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{(.*)\})? (\S+))");
// A backslash takes the next character with it, so \" does not end the value; escapes are kept as
// written. The `re` delimiter is needed because the pattern contains )" itself.
const std::regex kLabel(R"re(([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)")re");
const std::set<std::string> kTypes = {"counter", "gauge", "histogram", "summary", "untyped"};

[[noreturn]] void Fail(size_t line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

double ReadValue(const std::string& text, size_t line) {
  if (text == "+Inf") return std::numeric_limits<double>::infinity();
  if (text == "-Inf") return -std::numeric_limits<double>::infinity();
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing `end` refuses leftovers: "12x" reads as 12 and stops at the x.
  if (error != std::errc() || end != text.data() + text.size()) Fail(line, "not a number: " + text);
  return value;
}

std::map<std::string, std::string> ReadLabels(const std::string& text, size_t line) {
  std::map<std::string, std::string> labels;
  auto at = text.cbegin();
  while (at != text.cend()) {
    std::smatch label;
    // match_continuous ties the match to `at`; a plain search would skip over rubbish in front of
    // a label.
    if (!std::regex_search(at, text.cend(), label, kLabel, std::regex_constants::match_continuous)) {
      Fail(line, "a malformed label in {" + text + "}");
    }
    if (!labels.emplace(label[1], label[2]).second) Fail(line, "label " + label[1].str() + " twice");
    at = label[0].second;
    if (at != text.cend()) {
      if (*at != ',') Fail(line, "labels not separated by commas: {" + text + "}");
      ++at;
    }
  }
  return labels;
}

// Whether `sample` is a line of the family `family` of type `type`.
bool Belongs(const std::string& sample, const std::string& family, const std::string& type) {
  if (sample == family) return type != "histogram";
  if (type != "histogram" && type != "summary") return false;
  for (const char* suffix : {"_bucket", "_sum", "_count"}) {
    if (sample == family + suffix) return type == "histogram" || std::string(suffix) != "_bucket";
  }
  return false;
}

}  // namespace

std::map<std::string, PrometheusFamily> ParsePrometheusText(std::string_view text) {
  std::map<std::string, PrometheusFamily> families;
  std::string current;
  size_t number = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) Fail(number + 1, "the text does not end with a newline");
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty()) continue;
    std::smatch match;
    if (line.front() == '#') {
      if (!std::regex_match(line, match, kComment)) Fail(number, "a comment that is neither HELP nor TYPE");
      const std::string name = match[2];
      PrometheusFamily& family = families[name];
      if (match[1] == "HELP") {
        // An empty help text means no HELP so far, which is why an empty HELP line is refused just
        // below.
        if (!family.help.empty() || !family.samples.empty()) Fail(number, "HELP of " + name + " again or late");
        if (match[3].length() == 0) Fail(number, "an empty HELP for " + name);
        family.help = match[3];
      } else {
        if (!family.type.empty() || !family.samples.empty()) Fail(number, "TYPE of " + name + " again or late");
        if (kTypes.count(match[3]) == 0) Fail(number, "an unknown type " + match[3].str());
        family.type = match[3];
      }
      // Once a family has samples its HELP and TYPE are refused, so it cannot become current again
      // and its samples stay in one block.
      current = name;
      continue;
    }
    if (!std::regex_match(line, match, kSample)) Fail(number, "not a sample: " + line);
    if (current.empty() || !Belongs(match[1], current, families[current].type)) {
      Fail(number, match[1].str() + " outside a family declared for it");
    }
    PrometheusFamily& family = families[current];
    if (family.help.empty()) Fail(number, "a sample of " + current + " before its HELP");
    family.samples.push_back({match[1], ReadLabels(match[3], number), ReadValue(match[4], number)});
  }
  for (const auto& [name, family] : families) {
    // A sample under the bare name passes Belongs while the type is still empty, and a TYPE after
    // it is refused, so a family left without one is caught here.
    if (family.type.empty()) Fail(number, name + " has no TYPE");
  }
  return families;
}

// Labels that are not asked for are ignored: kind malformed adds up that kind over all workers. No
// matching sample gives 0, while a missing family throws, so a misspelt family does not pass for a
// zero.
double SumOf(const std::map<std::string, PrometheusFamily>& families, const std::string& family,
             const std::string& name, const std::map<std::string, std::string>& labels) {
  const auto found = families.find(family);
  if (found == families.end()) throw std::runtime_error("no family " + family);
  double sum = 0;
  for (const PrometheusSample& sample : found->second.samples) {
    if (sample.name != name) continue;
    bool matches = true;
    for (const auto& [key, value] : labels) {
      const auto label = sample.labels.find(key);
      matches = matches && label != sample.labels.end() && label->second == value;
    }
    if (matches) sum += sample.value;
  }
  return sum;
}

}  // namespace server::testing
