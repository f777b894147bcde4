#include "engine/core/disk_cache.h"

#include <spdlog/fmt/fmt.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr char kMarker[8] = {'P', 'L', 'K', 'C', 'A', 'C', 'H', 'E'};
// Raise when the layout of an entry file changes.
constexpr uint32_t kFormat = 1;
// Written in the machine's byte order: a file from a machine of the other order fails this check.
constexpr uint32_t kByteOrderProbe = 0x01020304;

struct Header {
  char marker[8];
  uint32_t format;
  uint32_t byteOrder;
  uint64_t keyLength;
  uint64_t payloadLength;
  uint64_t payloadHash;
};
static_assert(sizeof(Header) == 40);

uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string UniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  return fmt::format(".{}.{}.tmp", ::getpid(), counter.fetch_add(1));
}

}  // namespace

uint64_t ContentHash(std::span<const uint8_t> bytes, uint64_t seed) {
  // Four independent lanes of eight bytes keep the multiplications in flight: a 12 MB picture
  // hashes in a few milliseconds.
  uint64_t lanes[4] = {seed ^ 0x9E3779B97F4A7C15ull, seed + 1, seed ^ 0x632BE59BD9B4E019ull, seed + 2};
  size_t at = 0;
  for (; at + 32 <= bytes.size(); at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + at + lane * 8, 8);
      lanes[lane] = (lanes[lane] ^ word) * 0x9FB21C651E98DF25ull;
      lanes[lane] ^= lanes[lane] >> 29;
    }
  }
  uint64_t hash = Mix(lanes[0]) ^ Mix(lanes[1] + 1) ^ Mix(lanes[2] + 2) ^ Mix(lanes[3] + 3);
  for (; at < bytes.size(); ++at) hash = (hash ^ bytes[at]) * 0x100000001B3ull;
  return Mix(hash ^ bytes.size());
}

DiskCache::DiskCache(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::filesystem::path DiskCache::EntryFile(std::string_view key) const {
  return _folder / fmt::format("{:016x}.bin", ContentHash(Bytes(key)));
}

std::optional<std::vector<uint8_t>> DiskCache::Read(std::string_view key) const {
  const std::filesystem::path file = EntryFile(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const auto rejected = [&](const char* why) -> std::optional<std::vector<uint8_t>> {
    Log::Debug(fmt::format("asset cache: {} {}; making it again", file.string(), why));
    return std::nullopt;
  };
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return rejected("is shorter than its header");
  if (std::memcmp(header.marker, kMarker, sizeof kMarker) != 0 || header.format != kFormat ||
      header.byteOrder != kByteOrderProbe) {
    return rejected("is not an entry of this cache's format");
  }
  if (header.keyLength != key.size()) return rejected("holds another key");
  std::string storedKey(key.size(), '\0');
  if (!in.read(storedKey.data(), static_cast<std::streamsize>(storedKey.size())) || storedKey != key) {
    return rejected("holds another key");
  }
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size != sizeof header + header.keyLength + header.payloadLength) return rejected("has a wrong length");
  std::vector<uint8_t> payload(header.payloadLength);
  if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size()))) {
    return rejected("is truncated");
  }
  if (ContentHash(payload) != header.payloadHash) return rejected("fails its checksum");
  return payload;
}

bool DiskCache::Write(std::string_view key, std::span<const uint8_t> payload) const {
  const std::filesystem::path file = EntryFile(key);
  const std::filesystem::path temporary = file.string() + UniqueSuffix();
  const auto failed = [&](const std::string& why) {
    Log::Debug(fmt::format("asset cache: cannot write {}: {}", file.string(), why));
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  };
  std::error_code error;
  std::filesystem::create_directories(_folder, error);
  if (error) return failed(error.message());
  Header header{};
  std::memcpy(header.marker, kMarker, sizeof kMarker);
  header.format = kFormat;
  header.byteOrder = kByteOrderProbe;
  header.keyLength = key.size();
  header.payloadLength = payload.size();
  header.payloadHash = ContentHash(payload);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(key.data(), static_cast<std::streamsize>(key.size()));
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    out.close();
    if (!out) return failed("the temporary file cannot be written");
  }
  std::filesystem::rename(temporary, file, error);
  if (error) return failed(error.message());
  return true;
}

}  // namespace engine
