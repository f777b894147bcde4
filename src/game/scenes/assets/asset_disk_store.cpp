#include "game/scenes/assets/asset_disk_store.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "game/scenes/assets/asset_code_version.h"

namespace game {
namespace {

// Entries are a few fixed-size fields and then the data, in the machine's byte order (the disk
// cache rejects files of the other order).
class Writer {
 public:
  template <typename T>
  void Put(const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    _bytes.insert(_bytes.end(), bytes, bytes + sizeof value);
  }
  void PutBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    _bytes.insert(_bytes.end(), bytes, bytes + size);
  }
  const std::vector<uint8_t>& Bytes() const { return _bytes; }

 private:
  std::vector<uint8_t> _bytes;
};

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : _bytes(bytes) {}
  template <typename T>
  std::optional<T> Get() {
    T value;
    if (!GetBytes(&value, sizeof value)) return std::nullopt;
    return value;
  }
  bool GetBytes(void* out, size_t size) {
    if (size > Left()) return false;
    std::memcpy(out, _bytes.data() + _at, size);
    _at += size;
    return true;
  }
  size_t Left() const { return _bytes.size() - _at; }

 private:
  const std::vector<uint8_t>& _bytes;
  size_t _at = 0;
};

std::vector<uint8_t> EncodeImage(const engine::Image& image) {
  Writer writer;
  writer.Put(image.width);
  writer.Put(image.height);
  writer.PutBytes(image.rgba.data(), image.rgba.size());
  return writer.Bytes();
}

// The pixels move from the entry's buffer into the image, so the largest picture is not held twice.
std::optional<engine::Image> DecodeImage(std::vector<uint8_t> bytes) {
  Reader reader(bytes);
  const auto width = reader.Get<int32_t>(), height = reader.Get<int32_t>();
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  if (reader.Left() != static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4) return std::nullopt;
  bytes.erase(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(reader.Left()));
  engine::Image image;
  image.width = *width;
  image.height = *height;
  image.rgba = std::move(bytes);
  return image;
}

std::vector<uint8_t> EncodeSize(const engine::Image& image) {
  Writer writer;
  writer.Put(image.width);
  writer.Put(image.height);
  return writer.Bytes();
}

std::optional<AssetDiskStore::ImageSize> DecodeSize(const std::vector<uint8_t>& bytes) {
  Reader reader(bytes);
  const auto width = reader.Get<int32_t>(), height = reader.Get<int32_t>();
  if (!width || !height || *width <= 0 || *height <= 0 || reader.Left() != 0) return std::nullopt;
  return AssetDiskStore::ImageSize{*width, *height};
}

std::vector<uint8_t> EncodeClip(const engine::AudioClip& clip) {
  Writer writer;
  writer.Put(static_cast<int32_t>(clip.Channels()));
  writer.Put(static_cast<uint64_t>(clip.Name().size()));
  writer.PutBytes(clip.Name().data(), clip.Name().size());
  writer.PutBytes(clip.Samples().data(), clip.ByteLength());
  return writer.Bytes();
}

std::optional<engine::AudioClipPtr> DecodeClip(const std::vector<uint8_t>& bytes) {
  Reader reader(bytes);
  const auto channels = reader.Get<int32_t>();
  const auto nameLength = reader.Get<uint64_t>();
  if (!channels || (*channels != 1 && *channels != 2) || !nameLength || *nameLength > reader.Left()) return std::nullopt;
  std::string name(*nameLength, '\0');
  reader.GetBytes(name.data(), name.size());
  const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(*channels);
  if (reader.Left() % frameBytes != 0) return std::nullopt;
  std::vector<int16_t> samples(reader.Left() / sizeof(int16_t));
  reader.GetBytes(samples.data(), reader.Left());
  return std::make_shared<const engine::AudioClip>(std::move(name), *channels, std::move(samples));
}

// No asset's key starts with '#', so a size never shares a key with a picture.
std::string SizeKey(const std::string& key) { return AssetDiskStore::CacheKey("#size " + key); }

}  // namespace

AssetDiskStore::AssetDiskStore(engine::DiskCache cache) : _cache(std::move(cache)) {}

AssetDiskStore AssetDiskStore::InFolder(const std::filesystem::path& root) {
  const auto isCodeVersion = [](const std::string& name) {
    return name.size() == std::string_view(kAssetCodeVersion).size() &&
           name.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  std::error_code error;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name != kAssetCodeVersion && isCodeVersion(name) && entry->is_directory(error)) stale.push_back(entry->path());
  }
  // Another process of that code may still be writing there: a failure only leaves it for later.
  for (const std::filesystem::path& folder : stale) std::filesystem::remove_all(folder, error);
  return AssetDiskStore(engine::DiskCache(root / kAssetCodeVersion));
}

std::string AssetDiskStore::CacheKey(const std::string& key) { return std::string(kAssetCodeVersion) + " " + key; }

engine::Image AssetDiskStore::Image(const std::string& key, const std::function<engine::Image()>& paint) const {
  const std::string cacheKey = CacheKey(key);
  if (auto stored = _cache.Read(cacheKey)) {
    if (auto image = DecodeImage(std::move(*stored))) return std::move(*image);
  }
  engine::Image image = paint();
  StoreImage(key, image);
  return image;
}

bool AssetDiskStore::StoreImage(const std::string& key, const engine::Image& image) const {
  // The size goes last: a size found means its picture was written first.
  return _cache.Write(CacheKey(key), EncodeImage(image)) && _cache.Write(SizeKey(key), EncodeSize(image));
}

std::optional<AssetDiskStore::ImageSize> AssetDiskStore::StoredImageSize(const std::string& key) const {
  const auto stored = _cache.Read(SizeKey(key));
  return stored ? DecodeSize(*stored) : std::nullopt;
}

engine::AudioClipPtr AssetDiskStore::Clip(const std::string& key, const std::function<engine::AudioClipPtr()>& make) const {
  const std::string cacheKey = CacheKey(key);
  if (const auto stored = _cache.Read(cacheKey)) {
    if (auto clip = DecodeClip(*stored)) return std::move(*clip);
  }
  engine::AudioClipPtr clip = make();
  _cache.Write(cacheKey, EncodeClip(*clip));
  return clip;
}

}  // namespace game
