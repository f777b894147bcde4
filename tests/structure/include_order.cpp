/*
 * Checks that source files include only headers their library may use. The layer table is parsed
 * into layers, the sources are read into memory, and each file is matched to the layer with the
 * deepest folder holding it. From that layer the links are followed to the full set of permitted
 * layers, and each include line whose header belongs to a layer outside the set becomes a
 * violation. The checking works on text and names alone, so it needs no file system once the
 * sources are read.
 */
#include "structure/include_order.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace structure {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// How code includes a folder's headers: sources under src/ are included without that prefix.
std::string IncludedAs(const std::string& dir) { return dir.starts_with("src/") ? dir.substr(4) : dir; }

// The slash after the folder keeps "src/gameplay/a.h" from counting as under "src/game". The size
// test comes first so that the index is inside the path.
bool IsUnder(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.starts_with(dir) && path[dir.size()] == '/';
}

// The layer whose folder holds `path`, the deepest folder winning; `Layer::dirs` mapped by `key`.
template <class Key>
const Layer* OwnerOf(const std::vector<Layer>& layers, const std::string& path, Key key) {
  const Layer* owner = nullptr;
  size_t depth = 0;
  for (const Layer& layer : layers) {
    for (const std::string& dir : layer.dirs) {
      const std::string folder = key(dir);
      // With "src/engine" and "src/engine/core" both listed, "src/engine/core/log.h" goes to the
      // second. Between equal folders the first layer stays, as the comparison is strict.
      if (IsUnder(path, folder) && folder.size() > depth) {
        owner = &layer;
        depth = folder.size();
      }
    }
  }
  // Points into `layers`, so it is valid only while that vector lives unchanged; null when no
  // folder holds the path.
  return owner;
}

// Follows links from a pending list; the result includes `from` itself. For a -> b and b -> c,
// starting at a gives a, b and c.
std::set<std::string> Reachable(const std::vector<Layer>& layers, const std::string& from) {
  std::map<std::string, const Layer*> byName;
  for (const Layer& layer : layers) byName[layer.name] = &layer;
  std::set<std::string> reached;
  std::vector<std::string> pending{from};
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    // A name already reached is not expanded again, so shared links cost nothing and a cycle ends.
    // A linked name without a layer stays in the set but leads no further.
    if (!reached.insert(name).second) continue;
    if (const auto found = byName.find(name); found != byName.end()) {
      for (const std::string& link : found->second->links) pending.push_back(link);
    }
  }
  return reached;
}

// The set makes the order alphabetical, so messages are stable: {a, b, c} except b gives "a, c".
std::string Join(const std::set<std::string>& names, const std::string& except) {
  std::string joined;
  for (const std::string& name : names) {
    if (name == except) continue;
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined.empty() ? "nothing of ours" : joined;
}

}  // namespace

std::vector<Layer> ParseLayerTable(const std::string& text) {
  std::vector<Layer> layers;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counted before blank lines are skipped, so the number in an error is the line's place in the
    // text.
    ++number;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const size_t colon = line.find(':');
    const size_t arrow = line.find("->");
    // An arrow before the colon must be refused here, or the unsigned length computed below would
    // wrap around.
    if (colon == std::string::npos || arrow == std::string::npos || arrow < colon) {
      throw std::invalid_argument("layer table line " + std::to_string(number) + " is not \"name: dirs -> links\": " + line);
    }
    const std::vector<std::string> name = Words(line.substr(0, colon));
    // For "a: src/a -> b" the colon is at 1 and the arrow at 9, so 7 characters from position 2
    // hold the folders, and the links start at 11.
    std::vector<std::string> dirs = Words(line.substr(colon + 1, arrow - colon - 1));
    // Links may be empty, for a layer that stands on nothing; a folder is required.
    if (name.size() != 1 || dirs.empty()) {
      throw std::invalid_argument("layer table line " + std::to_string(number) + " names no layer or no folder: " + line);
    }
    layers.push_back({name.front(), std::move(dirs), Words(line.substr(arrow + 2))});
  }
  return layers;
}

std::vector<SourceFile> ReadSources(const std::filesystem::path& root, const std::vector<std::string>& folders) {
  std::vector<SourceFile> files;
  for (const std::string& folder : folders) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".in")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      // Forward slashes on every platform, as the layer table's folders are compared with these
      // paths as text.
      files.push_back({std::filesystem::relative(entry.path(), root).generic_string(), text.str()});
    }
  }
  // Directory iteration has no fixed order; sorting keeps reports the same from run to run.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

std::vector<Violation> CheckIncludes(const std::vector<Layer>& layers, const std::vector<SourceFile>& files) {
  // Anchored at the line's start, so an include behind "//" is not matched; blanks around the #
  // are allowed. The group captures the name between quotes or angle brackets.
  static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  const auto asStored = [](const std::string& dir) { return dir; };
  std::vector<Violation> violations;
  for (const SourceFile& file : files) {
    const Layer* owner = OwnerOf(layers, file.path, asStored);
    if (!owner) {
      violations.push_back({file.path, 0, "belongs to no layer of the build"});
      continue;
    }
    const std::set<std::string> allowed = Reachable(layers, owner->name);
    std::istringstream lines(file.text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string included = match[1];
      // Includes lack the "src/" prefix that file paths carry, hence the other key: the folder
      // "src/game/shared" owns "game/shared/x.h".
      const Layer* target = OwnerOf(layers, included, IncludedAs);
      // A header under no layer's folder, such as <vector> or a bare "a.h" from the same folder,
      // is passed over.
      if (!target || allowed.contains(target->name)) continue;
      violations.push_back({file.path, number,
                            "includes \"" + included + "\" of " + target->name + ", but " + owner->name +
                                " may include only " + Join(allowed, owner->name)});
    }
  }
  return violations;
}

std::string Describe(const Violation& violation) {
  std::string described = violation.path;
  if (violation.line) described.append(":").append(std::to_string(violation.line));
  return described + ": " + violation.message;
}

}  // namespace structure
