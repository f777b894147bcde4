#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// The path of an origin-form request target ("/a%20b?x=1" -> "/a b"): the query dropped and
// percent escapes decoded into raw bytes. Nothing for a target that does not start with "/" or
// holds a broken escape.
std::optional<std::string> DecodeTargetPath(std::string_view target);

}  // namespace server
