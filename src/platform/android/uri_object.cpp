#include "platform/android/uri_object.h"

#include <spdlog/fmt/fmt.h>

#include <cctype>
#include <stdexcept>

#include "platform/android/file_object.h"
#include "platform/android/java_class.h"
#include "platform/android/java_error.h"

namespace platform {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%2F" becomes "/"; a "%" not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string PercentEncodePath(std::string_view path) {
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", byte);
    }
  }
  return encoded;
}

// The scheme: letters, digits, "+", "-", "." before the first ":", starting with a letter.
std::string SchemeOf(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return {};
  std::string scheme;
  for (const char c : text.substr(0, colon)) {
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(byte));
  }
  return scheme;
}

// After the scheme: an authority after "//" up to the next "/", then the path up to "?" or "#".
std::string PathOf(std::string_view text, const std::string& scheme) {
  std::string_view rest = scheme.empty() ? text : text.substr(scheme.size() + 1);
  if (rest.starts_with("//")) {
    const size_t slash = rest.find('/', 2);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  return PercentDecode(rest.substr(0, rest.find_first_of("?#")));
}

}  // namespace

UriObject::UriObject(std::string text)
    : JavaObject(kClassName), _text(std::move(text)), _scheme(SchemeOf(_text)), _path(PathOf(_text, _scheme)) {
  Methods().Define("toString", {}, [this](std::span<const JavaValue>) { return JavaValue(_text); });
  Methods().Define("getScheme", {},
                   [this](std::span<const JavaValue>) { return _scheme.empty() ? JavaValue() : JavaValue(_scheme); });
  Methods().Define("getPath", {},
                   [this](std::span<const JavaValue>) { return _path.empty() ? JavaValue() : JavaValue(_path); });
}

std::optional<std::filesystem::path> UriObject::LocalFile() const {
  if (_scheme != "file" || _path.empty()) return std::nullopt;
  return std::filesystem::path(_path);
}

std::shared_ptr<JavaClass> UriObject::MakeClass() {
  using enum JavaType;
  auto uriClass = std::make_shared<JavaClass>(kClassName);
  uriClass->DefineStaticMethod("parse", {String}, [](std::span<const JavaValue> args) {
    return ToJavaValue(std::make_shared<UriObject>(std::get<std::string>(args[0])));
  });
  uriClass->DefineStaticMethod("fromFile", {Object}, [](std::span<const JavaValue> args) {
    const auto file = ObjectArgument<FileObject>(args, 0, "Uri.fromFile");
    if (!file) throw JavaError("java.lang.NullPointerException: Uri.fromFile(null)");
    return ToJavaValue(std::make_shared<UriObject>(FileUriText(file->AbsolutePath())));
  });
  return uriClass;
}

std::string UriObject::FileUriText(const std::filesystem::path& absolutePath) {
  if (!absolutePath.is_absolute()) {
    throw std::invalid_argument("a file URI needs an absolute path, not '" + absolutePath.string() + "'");
  }
  return "file://" + PercentEncodePath(absolutePath.string());
}

}  // namespace platform
