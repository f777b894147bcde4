/*
 * Checks the path from the shipped skin file to the avatar records and their painted pictures. The
 * shipped text is both the good input and the base for the bad ones: each refusal case changes one
 * piece of it and expects an error naming the file and the key. The later tests turn the parsed
 * catalog into records, then paint every kind and compare the pictures pixel by pixel. Edits to
 * the shipped file can therefore break cases here that search for its exact text.
 */
#include "game/scenes/skin_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/data/scene_data_error.h"
#include "game/scenes/skin_catalog_art.h"
#include "support/temp_folder.h"

namespace game {
namespace {

// The enumerator `length` serves as the count, which holds while the kinds run from 0 without gaps
// and it stays last.
constexpr int32_t kKinds = static_cast<int32_t>(AvatarVariation::length);

std::filesystem::path ShippedFile() { return DefaultGameDataFolder() / SkinCatalog::kFileName; }

// An unreadable file gives an empty text here, not an error; the search for the first case's text
// then stops the refusal test.
std::string ShippedText() {
  std::ifstream in(ShippedFile());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SkinCatalogTest, ShippedCatalogOffersEverySkinInKindOrderWithBallFree) {
  const SkinCatalog catalog = LoadSkinCatalog(ShippedFile());

  // Fatal on a mismatch, because the loop below indexes the skins by kind.
  ASSERT_EQ(catalog.skins.size(), static_cast<size_t>(kKinds));
  for (int32_t i = 0; i < kKinds; ++i) {
    const SkinOffer& offer = catalog.skins[static_cast<size_t>(i)];
    EXPECT_EQ(offer.avatarType, static_cast<AvatarVariation>(i));
    // Only a paid skin needs a price of 1 or more; a free one may carry 0.
    if (offer.unlockOption == UnlockOption::Coin_Paid) {
      EXPECT_GE(offer.amountUnlock, 1) << i;
    }
  }
  EXPECT_EQ(catalog.skins[0].unlockOption, UnlockOption::Free) << "the skin worn at the first start can be had";
  EXPECT_TRUE(catalog.skins[0].isAvailable);
}

TEST(SkinCatalogTest, ABadFileIsRefusedNamingTheFileAndTheKey) {
  struct Case {
    const char* find;
    const char* replace;
    const char* message;
  };
  // `find` is replaced at its first match only, so the index in the message depends on the shipped
  // order and prices. The trailing newline in "amount_unlock = 100\n" keeps it from matching the
  // start of a longer number such as 1000. "Gold_Ball" is a real kind in the wrong place, while
  // "Pink_Ball" is no kind at all, hence their different messages. The last case breaks the syntax
  // itself, so only the file name is expected.
  const Case cases[] = {
      {"picture_pixels = 256", "picture_pixels = 4", "'picture_pixels' must be an integer from 16 to 1024"},
      {"picture_pixels = 256", "picture_pixels = \"256\"", "'picture_pixels' must be an integer"},
      {"picture_pixels = 256", "picture_size = 256", "'picture_pixels' is missing"},
      {"amount_unlock = 100\n", "", "'skins[2].amount_unlock' is missing"},
      {"amount_unlock = 100\n", "amount_unlock = 100\ncolour = \"red\"\n", "'skins[2].colour' is not a known key"},
      {"amount_unlock = 100\n", "amount_unlock = -5\n", "'skins[2].amount_unlock' must be a number from 0"},
      {"amount_unlock = 100\n", "amount_unlock = \"100\"\n", "'skins[2].amount_unlock' must be a number"},
      {"amount_unlock = 50\n", "amount_unlock = 0\n",
       "'skins[1].amount_unlock' must be at least 1 for a Coin_Paid skin"},
      {"type = \"Red_Ball\"", "type = \"Gold_Ball\"", "'skins[1].type' must be \"Red_Ball\""},
      {"type = \"Red_Ball\"", "type = \"Pink_Ball\"", "'skins[1].type' must name a skin kind, not \"Pink_Ball\""},
      {"type = \"Red_Ball\"", "type = \"length\"", "'skins[1].type' must name a skin kind"},
      {"type = \"Red_Ball\"", "type = 1", "'skins[1].type' must be a non-empty text"},
      {"unlock_option = \"Free\"", "unlock_option = \"Gems\"",
       "'skins[0].unlock_option' must be \"Free\" or \"Coin_Paid\""},
      {"amount_unlock = 0\nis_available = true", "amount_unlock = 0\nis_available = false",
       "'skins[0].is_available' must be true"},
      {"amount_unlock = 0\nis_available = true", "amount_unlock = 0\nis_available = 1",
       "'skins[0].is_available' must be true or false"},
      {"[[skins]]\ntype = \"Gold_Ball\"", "[[retired]]\ntype = \"Gold_Ball\"", "'skins' must be an array of 8 tables"},
      {"picture_pixels = 256", "picture_pixels = 256 256", "skins.toml:"},
  };
  const std::string shipped = ShippedText();
  for (const Case& c : cases) {
    // A fresh copy for each case, so that no earlier change is left in the text.
    std::string text = shipped;
    const size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    try {
      ParseSkinCatalog(text, "skins.toml");
      // Records the failure and lets the loop go on to the remaining cases; an exception of
      // another type would escape the catch and end the test.
      ADD_FAILURE() << "accepted: " << c.replace;
    } catch (const SceneDataError& error) {
      const std::string message = error.what();
      // Searching backwards from position 0 can match only there, so this means "starts with".
      EXPECT_EQ(message.rfind("skins.toml:", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST(SkinCatalogTest, AMissingFileIsNamed) {
  const test_support::TempFolder folder("skins");
  // Nothing creates this file in the temporary folder, so the load has to fail; the error must
  // carry the full path, not just the file name.
  const std::filesystem::path missing = folder / "skins.toml";
  try {
    LoadSkinCatalog(missing);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const SceneDataError& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
}

TEST(SkinCatalogTest, RecordsFollowTheOffersLockedWithSharedPicturesOfTheBallsSize) {
  SkinCatalog catalog = ParseSkinCatalog(ShippedText(), "skins.toml");
  catalog.picturePixels = 32;  // small: quick to paint
  // One skin is switched off after parsing, so that the flag is seen both ways: a record that
  // ignored the offer and said true would fail at index 5.
  catalog.skins[5].isAvailable = false;

  const std::vector<PlayerAvatar> avatars = MakePlayerAvatars(catalog, 0.8f);
  // A second call with the same catalog and size, to compare its sprites with the first call's.
  const std::vector<PlayerAvatar> again = MakePlayerAvatars(catalog, 0.8f);

  ASSERT_EQ(avatars.size(), catalog.skins.size());
  for (size_t i = 0; i < avatars.size(); ++i) {
    const PlayerAvatar& avatar = avatars[i];
    EXPECT_EQ(avatar.AvatarType, catalog.skins[i].avatarType);
    EXPECT_EQ(avatar.UnlockOption, catalog.skins[i].unlockOption);
    EXPECT_EQ(avatar.AmountUnlock, catalog.skins[i].amountUnlock);
    EXPECT_EQ(avatar.IsAvailable, i != 5);
    // Records start locked whatever the offer says, the free skin included.
    EXPECT_FALSE(avatar.IsUnlock);
    ASSERT_NE(avatar.Sprite, nullptr);
    EXPECT_EQ(avatar.Sprite->Width(), 32);
    // The world width follows the argument, not the pixel count: 32 pixels spread over 0.8 units
    // is 40 pixels per unit.
    EXPECT_NEAR(avatar.Sprite->WorldSize().x, 0.8f, 1e-5f);
    EXPECT_EQ(again[i].Sprite, avatar.Sprite) << "painted once per process";
  }
  EXPECT_THROW(MakePlayerAvatars(catalog, 0), std::invalid_argument);
}

// How far apart two pictures of one size are: the mean colour distance (0..441, channels 0..255)
// over the pixels that are opaque in both.
double MeanDistance(const engine::Image& a, const engine::Image& b) {
  double sum = 0;
  size_t opaque = 0;
  // Four channels per pixel, alpha last. The same index reads both images, so `b` must be at least
  // as large as `a`.
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i + 3] < 255 || b.rgba[i + 3] < 255) continue;
    // Pure red against pure blue differs by 255 in two channels, which gives about 361.
    sum += std::hypot(a.rgba[i] - b.rgba[i], a.rgba[i + 1] - b.rgba[i + 1], a.rgba[i + 2] - b.rgba[i + 2]);
    ++opaque;
  }
  // With no shared opaque pixel the result is 0, which avoids dividing by zero and counts as
  // "alike" in the test below.
  return opaque ? sum / static_cast<double>(opaque) : 0;
}

TEST(SkinCatalogTest, EverySkinPictureIsARoundBallOfItsOwnColours) {
  constexpr int32_t kSize = 64;
  std::vector<engine::Image> images;
  for (int32_t i = 0; i < kKinds; ++i) {
    const auto avatar = static_cast<AvatarVariation>(i);
    images.push_back(PaintSkin(avatar, kSize));
    const engine::Image& image = images.back();
    ASSERT_EQ(image.width, kSize);
    EXPECT_EQ(image.Pixel(kSize / 2, kSize / 2).a, 1) << AvatarVariationName(avatar) << ": opaque in the middle";
    // Opaque near the top edge but clear in the corners: together these tell a ball that fills the
    // picture from a square or a small dot.
    EXPECT_EQ(image.Pixel(kSize / 2, 3).a, 1) << AvatarVariationName(avatar);
    EXPECT_EQ(image.Pixel(0, 0).a, 0) << AvatarVariationName(avatar) << ": clear outside the ball";
    EXPECT_EQ(image.Pixel(kSize - 1, kSize - 1).a, 0) << AvatarVariationName(avatar);
    EXPECT_EQ(PaintSkin(avatar, kSize).rgba, image.rgba) << AvatarVariationName(avatar) << ": the same every time";
  }
  for (int32_t i = 0; i < kKinds; ++i) {
    // Starting at i + 1 takes each pair once and never compares a picture with itself; 8 kinds
    // make 28 pairs.
    for (int32_t j = i + 1; j < kKinds; ++j) {
      EXPECT_GT(MeanDistance(images[static_cast<size_t>(i)], images[static_cast<size_t>(j)]), 30)
          << AvatarVariationName(static_cast<AvatarVariation>(i)) << " and "
          << AvatarVariationName(static_cast<AvatarVariation>(j)) << " look alike";
    }
  }
}

TEST(SkinCatalogTest, PicturesOfNoKindOrNoSizeAreRefused) {
  // One past the last kind and one before the first, so both ends of the range are checked.
  EXPECT_THROW(PaintSkin(AvatarVariation::length, 64), std::invalid_argument);
  EXPECT_THROW(PaintSkin(static_cast<AvatarVariation>(-1), 64), std::invalid_argument);
  EXPECT_THROW(PaintSkin(AvatarVariation::Ball, 0), std::invalid_argument);
}

}  // namespace
}  // namespace game
