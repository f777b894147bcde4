#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace structure {

// One library of the build: the folders it is made of (relative to the source root, e.g.
// "src/game/gameplay") and the libraries of ours it links.
struct Layer {
  std::string name;
  std::vector<std::string> dirs;
  std::vector<std::string> links;
};

// The build's layers as the configure step writes them, one a line: "name: dir dir -> link link".
// Throws std::invalid_argument naming the line for one that does not read so.
std::vector<Layer> ParseLayerTable(const std::string& text);

// A source file by its path relative to the source root, with its text.
struct SourceFile {
  std::string path;
  std::string text;
};

// Every .h, .cpp and .in file under `root`/`folder` for each of `folders`, in path order.
std::vector<SourceFile> ReadSources(const std::filesystem::path& root, const std::vector<std::string>& folders);

// One include that runs against the layer order, or a file that belongs to no layer.
struct Violation {
  std::string path;
  int line = 0;  // 0 for a file outside every layer
  std::string message;
};

// Checks every include of our own headers in `files`: a file may include headers of its own layer
// and of the layers its layer links, directly or through others; nothing else.
std::vector<Violation> CheckIncludes(const std::vector<Layer>& layers, const std::vector<SourceFile>& files);

std::string Describe(const Violation& violation);

}  // namespace structure
