#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/android/java_object.h"

namespace platform {

class JavaClass;

// "android.net.Uri" on the desktop: an address kept as its text. Java methods: toString(),
// getScheme(), getPath() (percent escapes decoded). Immutable, so any thread.
class UriObject : public JavaObject {
 public:
  static constexpr const char* kClassName = "android.net.Uri";

  explicit UriObject(std::string text);

  // The class: class-wide parse(String), taking the text as it is, and fromFile(java.io.File), the
  // FileUriText of the file's absolute path.
  static std::shared_ptr<JavaClass> MakeClass();

  // "file://" and `absolutePath` with every byte but letters, digits and "/-_.~" percent-encoded, so
  // "#", "?", "%" and spaces in a folder's name stay part of the path. Throws std::invalid_argument
  // for a relative path, which a file URI cannot hold.
  static std::string FileUriText(const std::filesystem::path& absolutePath);

  const std::string& Text() const { return _text; }
  // Lower case; empty for a relative reference.
  const std::string& Scheme() const { return _scheme; }
  // Decoded; empty when there is none.
  const std::string& Path() const { return _path; }
  // The local file of a "file" URI.
  std::optional<std::filesystem::path> LocalFile() const;

 private:
  std::string _text;
  std::string _scheme;
  std::string _path;
};

}  // namespace platform
