/*
 * Checks that pictures and sounds read back from an on-disk store equal freshly made ones, and
 * that an entry which cannot be used is made again instead. A test hands the store an asset key
 * and a maker callback; counters in some of those callbacks tell a disk read from a fresh make.
 * Building a second store on the same folder leaves the files as the only thing the two have in
 * common. Tests that damage, delete or plant an entry reach its file through CacheKey, because the
 * store does not use the bare asset key.
 */
#include "game/scenes/assets/asset_disk_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/synth/crowd_cheer.h"
#include "engine/audio/synth/referee_whistle.h"
#include "engine/render/procedural/art.h"
#include "game/scenes/assets/tutorial_art.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace {

using engine::Image;

struct PictureCase {
  // Also the asset key under which the picture is stored, so it has to tell apart everything that
  // changes the painter's result.
  std::string name;
  std::function<Image()> paint;
};

class AssetDiskStorePictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  // gtest builds a new fixture object for each test, so every test starts with its own folder and
  // a count of zero, and the exact counts below hold in whatever order the tests run.
  test_support::TempFolder folder{"asset-store"};
  int paints = 0;
  // The case's painter, counting its calls.
  std::function<Image()> Counted() {
    // The callback keeps a pointer to the fixture, so it may only be called while the test is
    // running. Tests that need a reference picture call GetParam().paint() directly, which leaves
    // the count alone.
    return [this] {
      ++paints;
      return GetParam().paint();
    };
  }
};

// A failed ASSERT here leaves only this helper, not the test that called it. The buffers are
// compared inside EXPECT_TRUE so that a mismatch does not print their contents.
void ExpectSamePixels(const Image& actual, const Image& expected) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  EXPECT_TRUE(actual.rgba == expected.rgba);
}

TEST_P(AssetDiskStorePictureTest, ALaterRunReadsExactlyThePixelsPaintingGives) {
  const Image fresh = GetParam().paint();
  ExpectSamePixels(game::AssetDiskStore(engine::DiskCache(folder.Path())).Image(GetParam().name, Counted()), fresh);
  // One paint after the first call and still one after the second: the second result can only have
  // come from the folder.
  EXPECT_EQ(paints, 1);
  // A new store on the same folder, as the next start of the game makes.
  ExpectSamePixels(game::AssetDiskStore(engine::DiskCache(folder.Path())).Image(GetParam().name, Counted()), fresh);
  EXPECT_EQ(paints, 1);
}

TEST_P(AssetDiskStorePictureTest, ADamagedEntryIsPaintedAgainAndRewritten) {
  const game::AssetDiskStore store{engine::DiskCache(folder.Path())};
  store.Image(GetParam().name, Counted());
  const std::filesystem::path file = store.Cache().EntryFile(game::AssetDiskStore::CacheKey(GetParam().name));
  {
    // Opening with both in and out keeps the existing contents; out alone would empty the file.
    // One byte is overwritten in place, so the length stays the same and the damage shows only in
    // the contents. The enclosing block closes the stream, which gets the byte to disk before the
    // store reads.
    std::fstream entry(file, std::ios::binary | std::ios::in | std::ios::out);
    entry.seekp(-10, std::ios::end);
    entry.put('\x5a');
  }
  const Image fresh = GetParam().paint();
  ExpectSamePixels(store.Image(GetParam().name, Counted()), fresh);
  // One paint filled the store and one replaced the damaged entry. The count staying at 2 after
  // the next call proves that the replacement was written back and not just returned.
  EXPECT_EQ(paints, 2);
  ExpectSamePixels(store.Image(GetParam().name, Counted()), fresh);
  EXPECT_EQ(paints, 2);
}

TEST_P(AssetDiskStorePictureTest, TheSizeOfAStoredPictureIsReadWithoutItsPixels) {
  const game::AssetDiskStore store{engine::DiskCache(folder.Path())};
  // Asking for the size before anything is stored gives an empty optional and does not paint.
  EXPECT_FALSE(store.StoredImageSize(GetParam().name).has_value());
  const Image picture = store.Image(GetParam().name, Counted());
  // Read through a new store, so the size has to come from the folder and not from anything the
  // first store may remember.
  const auto size = game::AssetDiskStore(engine::DiskCache(folder.Path())).StoredImageSize(GetParam().name);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, picture.width);
  EXPECT_EQ(size->height, picture.height);
  // The pixels alone gone (a cache cleaned by hand): the size stays, and the picture is painted again.
  std::filesystem::remove(store.Cache().EntryFile(game::AssetDiskStore::CacheKey(GetParam().name)));
  ExpectSamePixels(store.Image(GetParam().name, Counted()), picture);
  EXPECT_EQ(paints, 2);
}

// Two of the three pictures are wider than they are high, so swapping width and height on the way
// to disk or back would fail the size checks; the square football alone could not show that.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetDiskStorePictureTest,
    ::testing::Values(PictureCase{"football 64", [] { return engine::PaintFootball(64); }},
                      PictureCase{"stadium 300x200", [] { return engine::PaintStadium(300, 200, 5); }},
                      PictureCase{"goal tutorial 164x100",
                                  [] { return game::PaintTutorialPicture(game::TutorialPicture::Goal, 164, 100); }}),
    test_support::CaseName());

// The sound counterpart of the picture test. It relies on CrowdCheer giving the same samples for
// the same argument, since the clip read back is compared with one synthesised separately, outside
// the counter.
TEST(AssetDiskStoreTest, ALaterRunReadsExactlyTheSamplesSynthesisGives) {
  const test_support::TempFolder folder("asset-store");
  int makes = 0;
  const auto cheer = [&] {
    ++makes;
    return engine::synth::CrowdCheer(1);
  };
  const engine::AudioClipPtr fresh = engine::synth::CrowdCheer(1);
  game::AssetDiskStore(engine::DiskCache(folder.Path())).Clip("cheer 1", cheer);
  const engine::AudioClipPtr read = game::AssetDiskStore(engine::DiskCache(folder.Path())).Clip("cheer 1", cheer);
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(read->Name(), fresh->Name());
  EXPECT_EQ(read->Channels(), fresh->Channels());
  EXPECT_TRUE(read->Samples() == fresh->Samples());
}

// The store cannot see what a maker depends on, so the key has to change with the input. If both
// footballs shared a key, the second call would return the stored picture 64 wide instead of 65.
TEST(AssetDiskStoreTest, AChangedInputMissesTheCache) {
  const test_support::TempFolder folder("asset-store");
  const game::AssetDiskStore store{engine::DiskCache(folder.Path())};
  store.Image("football 64", [] { return engine::PaintFootball(64); });
  const Image other = store.Image("football 65", [] { return engine::PaintFootball(65); });
  EXPECT_EQ(other.width, 65);
  const auto whistle = [](engine::synth::WhistleKind kind) {
    // The kind is captured by value because the returned maker runs after this call has ended,
    // when a reference to the parameter would dangle.
    return [kind] { return engine::synth::RefereeWhistle(kind); };
  };
  store.Clip("long whistle", whistle(engine::synth::WhistleKind::Long));
  const engine::AudioClipPtr shortWhistle = store.Clip("short whistle", whistle(engine::synth::WhistleKind::Short));
  EXPECT_TRUE(shortWhistle->Samples() == engine::synth::RefereeWhistle(engine::synth::WhistleKind::Short)->Samples());
}

TEST(AssetDiskStoreTest, EntriesOfOtherCodeAreNotRead) {
  const test_support::TempFolder folder("asset-store");
  const engine::DiskCache cache(folder.Path());
  // What an older build of the painters left under the same asset key.
  const std::vector<uint8_t> older = {4, 0, 0, 0, 4, 0, 0, 0};
  // Written straight through the cache under a key spelled by hand. The next line makes sure
  // CacheKey does not give that same key, as the test would otherwise prove nothing about foreign
  // entries.
  ASSERT_TRUE(cache.Write("0000000000000000 football 64", older));
  EXPECT_NE(game::AssetDiskStore::CacheKey("football 64"), "0000000000000000 football 64");
  const Image image = game::AssetDiskStore(cache).Image("football 64", [] { return engine::PaintFootball(64); });
  EXPECT_EQ(image.width, 64);
}

TEST(AssetDiskStoreTest, TheFolderKeepsOnlyThisCodesAssets) {
  const test_support::TempFolder root("asset-store");
  // Puts a file inside each folder, so clearing one away means removing a folder that is not
  // empty.
  const auto make = [&](const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "0123456789abcdef.bin") << "entry";
  };
  make(root / "00000000deadbeef");              // assets of other code
  make(root / "not-a-version");                 // something else of the user's
  std::ofstream(root / "0000000000000000") << "a file";  // not a folder
  // Of the three things already in the root, only the folder with a name of 16 hexadecimal digits
  // may go. A folder with another kind of name stays, and so does a plain file even though its
  // name is 16 digits.
  const game::AssetDiskStore store = game::AssetDiskStore::InFolder(root.Path());
  store.Image("football 16", [] { return engine::PaintFootball(16); });
  EXPECT_FALSE(std::filesystem::exists(root / "00000000deadbeef"));
  EXPECT_TRUE(std::filesystem::exists(root / "not-a-version" / "0123456789abcdef.bin"));
  EXPECT_TRUE(std::filesystem::exists(root / "0000000000000000"));
  EXPECT_EQ(store.Cache().Folder().parent_path(), root.Path());
  EXPECT_TRUE(std::filesystem::exists(store.Cache().EntryFile(game::AssetDiskStore::CacheKey("football 16"))));
  // A second start of the same code keeps them.
  game::AssetDiskStore::InFolder(root.Path());
  EXPECT_TRUE(std::filesystem::exists(store.Cache().EntryFile(game::AssetDiskStore::CacheKey("football 16"))));
}

struct ForeignCase {
  std::string name;
  std::vector<uint8_t> payload;
};

class AssetDiskStoreForeignTest : public ::testing::TestWithParam<ForeignCase> {};

// Entries that check out as files but do not decode to an asset: made afresh, never used.
TEST_P(AssetDiskStoreForeignTest, AnEntryThatDoesNotDecodeIsMadeAfresh) {
  const test_support::TempFolder folder("asset-store");
  const engine::DiskCache cache(folder.Path());
  // Written with the key the store will look up and through the cache's own Write, so the entry is
  // found and reads as intact; only the decoding can reject it.
  ASSERT_TRUE(cache.Write(game::AssetDiskStore::CacheKey("picture"), GetParam().payload));
  ASSERT_TRUE(cache.Write(game::AssetDiskStore::CacheKey("sound"), GetParam().payload));
  const game::AssetDiskStore store(cache);
  ExpectSamePixels(store.Image("picture", [] { return engine::PaintCoin(16); }), engine::PaintCoin(16));
  EXPECT_TRUE(store.Clip("sound", [] { return engine::synth::CrowdCheer(0); })->Samples() ==
              engine::synth::CrowdCheer(0)->Samples());
}

// Each payload is planted both as a picture and as a sound, so a case that suits one decoder is
// also something the other has to refuse.
INSTANTIATE_TEST_SUITE_P(Cases, AssetDiskStoreForeignTest,
                         ::testing::Values(ForeignCase{"nothing", {}},
                                           ForeignCase{"a size and no pixels", {16, 0, 0, 0, 16, 0, 0, 0}},
                                           ForeignCase{"a negative size", {0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 1, 2, 3, 4}},
                                           ForeignCase{"three channels", {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'x', 0, 0}},
                                           ForeignCase{"a name longer than the entry",
                                                       {1, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 'x'}}),
                         test_support::CaseName());

}  // namespace
