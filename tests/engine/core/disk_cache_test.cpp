#include "engine/core/disk_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "support/temp_folder.h"
#include "support/test_name.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Payload() {
  Bytes payload(1000);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
  return payload;
}

TEST(DiskCacheTest, WrittenEntriesReadBackExactlyAndLeaveNoTemporaryFiles) {
  const test_support::TempFolder folder("disk-cache");
  const engine::DiskCache cache(folder / "nested" / "cache");
  EXPECT_FALSE(cache.Read("picture 64x64"));
  ASSERT_TRUE(cache.Write("picture 64x64", Payload()));
  ASSERT_TRUE(cache.Write("empty", Bytes{}));
  EXPECT_EQ(cache.Read("picture 64x64"), Payload());
  EXPECT_EQ(cache.Read("empty"), Bytes{});
  ASSERT_TRUE(cache.Write("picture 64x64", Bytes{1, 2, 3}));
  EXPECT_EQ(cache.Read("picture 64x64"), (Bytes{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.Folder()), std::filesystem::directory_iterator()), 2);
}

TEST(DiskCacheTest, AnotherKeyMissesEvenWhenItsFileHoldsAnEntry) {
  const test_support::TempFolder folder("disk-cache");
  const engine::DiskCache cache(folder.Path());
  ASSERT_TRUE(cache.Write("picture 64x64", Payload()));
  EXPECT_FALSE(cache.Read("picture 64x65"));
  // An entry under the file name of another key, as a hash collision would leave it.
  std::filesystem::copy_file(cache.EntryFile("picture 64x64"), cache.EntryFile("picture 65x64"));
  EXPECT_FALSE(cache.Read("picture 65x64"));
}

TEST(DiskCacheTest, AFolderThatCannotBeMadeOnlyMissesTheCache) {
  const test_support::TempFolder folder("disk-cache");
  WriteFile(folder / "a file", Bytes{1});
  const engine::DiskCache cache(folder / "a file" / "cache");
  EXPECT_FALSE(cache.Write("picture", Payload()));
  EXPECT_FALSE(cache.Read("picture"));
}

struct DamageCase {
  std::string name;
  std::function<void(Bytes&)> damage;
};

class DiskCacheDamageTest : public ::testing::TestWithParam<DamageCase> {};

// The entry's layout: 40 bytes of header, then the key, then the payload.
constexpr size_t kHeader = 40;

TEST_P(DiskCacheDamageTest, ADamagedEntryReadsAsMissingAndIsReplacedByTheNextWrite) {
  const test_support::TempFolder folder("disk-cache");
  const engine::DiskCache cache(folder.Path());
  const std::string key = "picture 64x64";
  ASSERT_TRUE(cache.Write(key, Payload()));
  Bytes file = ReadFile(cache.EntryFile(key));
  ASSERT_EQ(file.size(), kHeader + key.size() + Payload().size());
  GetParam().damage(file);
  WriteFile(cache.EntryFile(key), file);
  EXPECT_FALSE(cache.Read(key));
  ASSERT_TRUE(cache.Write(key, Payload()));
  EXPECT_EQ(cache.Read(key), Payload());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiskCacheDamageTest,
    ::testing::Values(DamageCase{"empty file", [](Bytes& file) { file.clear(); }},
                      DamageCase{"cut inside the header", [](Bytes& file) { file.resize(kHeader - 1); }},
                      DamageCase{"cut inside the key", [](Bytes& file) { file.resize(kHeader + 3); }},
                      DamageCase{"cut inside the payload", [](Bytes& file) { file.resize(file.size() - 1); }},
                      DamageCase{"a byte added", [](Bytes& file) { file.push_back(0); }},
                      DamageCase{"a payload byte flipped", [](Bytes& file) { file[file.size() - 500] ^= 0x10; }},
                      DamageCase{"the last payload byte flipped", [](Bytes& file) { file.back() ^= 0x01; }},
                      DamageCase{"a key byte changed", [](Bytes& file) { file[kHeader + 2] ^= 0x20; }},
                      DamageCase{"another marker", [](Bytes& file) { file[0] = 'X'; }},
                      DamageCase{"another format", [](Bytes& file) { file[8] ^= 0x02; }},
                      DamageCase{"the other byte order", [](Bytes& file) { std::swap(file[12], file[15]); }},
                      DamageCase{"the payload length changed", [](Bytes& file) { file[24] ^= 0x01; }},
                      DamageCase{"the checksum changed", [](Bytes& file) { file[32] ^= 0x01; }}),
    test_support::CaseName());

TEST(ContentHashTest, EveryByteAndTheLengthChangeTheHash) {
  const Bytes payload = Payload();
  const uint64_t hash = engine::ContentHash(payload);
  for (size_t at = 0; at < payload.size(); ++at) {
    Bytes changed = payload;
    changed[at] ^= 0x01;
    ASSERT_NE(engine::ContentHash(changed), hash) << "byte " << at;
  }
  Bytes longer = payload;
  longer.push_back(0);
  EXPECT_NE(engine::ContentHash(longer), hash);
  EXPECT_NE(engine::ContentHash(Bytes(32, 0)), engine::ContentHash(Bytes(33, 0)));
  EXPECT_NE(engine::ContentHash(payload, 1), hash);
}

}  // namespace
