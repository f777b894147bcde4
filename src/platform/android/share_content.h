#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace platform {

// What one share offers, read from a send intent when its sheet opens: the attached picture is
// copied then, so a later share that rewrites the file does not change an open sheet.
struct ShareContent {
  std::string title;    // the chooser's title ("Share")
  std::string type;     // MIME type, "text/plain" or "image/png"
  std::string subject;  // EXTRA_SUBJECT, empty when none
  std::string text;     // EXTRA_TEXT, empty when none
  // The attachment from EXTRA_STREAM, when it names a readable local picture.
  std::optional<std::filesystem::path> streamFile;
  std::vector<uint8_t> streamBytes;
  // Shared with the sheet's sprite of it, so a shared screenshot is held once.
  std::shared_ptr<const engine::Image> picture;

  bool HasPicture() const { return streamFile.has_value() && picture && !picture->Empty(); }
};

}  // namespace platform
