#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A folder of byte blobs kept between runs, each under a text key that names everything the blob
// was made from. One file an entry, named by a hash of the key; the file holds a header (marker,
// format, the key itself, the payload's length and checksum) so that a file that is truncated,
// damaged, written by another format or under a colliding name reads as missing, never as data.
// Writes go to a temporary file renamed into place, so a reader (another process included) sees
// a whole entry or none. The cache is an aid: a folder that cannot be made or written costs only
// the time of making the blob again (a debug line says why). Any thread; one object per folder.
class DiskCache {
 public:
  explicit DiskCache(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return _folder; }
  // The entry's file, whether or not it exists.
  std::filesystem::path EntryFile(std::string_view key) const;

  // The blob stored under `key`, or nothing when there is none or its file does not check out.
  std::optional<std::vector<uint8_t>> Read(std::string_view key) const;
  // Stores `payload` under `key`, replacing what was there; false (with a debug line) when the
  // folder cannot be written.
  bool Write(std::string_view key, std::span<const uint8_t> payload) const;

 private:
  std::filesystem::path _folder;
};

// A 64-bit hash of `bytes` that any change of a byte, or of the length, changes with near
// certainty; not for security.
uint64_t ContentHash(std::span<const uint8_t> bytes, uint64_t seed = 0);

}  // namespace engine
