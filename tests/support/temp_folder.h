#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

// A fresh, empty folder of this object's own under the system's temporary folder, named
// "plunkfield-<label>-XXXXXX" so that a folder left behind says which test made it. It is removed
// with everything in it when the object goes, unless the object was told to keep it.
class TempFolder {
 public:
  enum class Keep {
    Never,
    IfTheTestFailed,  // to look at what a failed test wrote; its path goes to stderr
  };

  // `label` is made of [A-Za-z0-9_-] (std::invalid_argument otherwise). Throws
  // std::filesystem::filesystem_error when the folder cannot be made.
  explicit TempFolder(std::string_view label, Keep keep = Keep::Never);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return _path / child; }

 private:
  std::filesystem::path _path;
  Keep _keep;
};

}  // namespace test_support
