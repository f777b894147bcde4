#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace {

using engine::Color;
using engine::Image;

class ImageFiles : public ::testing::Test {
 protected:
  test_support::TempFolder temp{"image"};
  std::filesystem::path folder = temp / "images";  // not made yet: saving makes it
};

Image Pattern() {
  Image image(7, 5);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      image.SetPixel(x, y, Color::FromRgba8(static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 60), 200,
                                            static_cast<uint8_t>(255 - x * 30)));
    }
  }
  return image;
}

void ExpectThrowsNaming(const std::function<void()>& call, const std::string& name) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
  }
}

}  // namespace

TEST(ImagePixels, SetAndReadBackInRgbaOrder) {
  Image image(3, 2);
  image.SetPixel(2, 1, Color::FromRgba8(10, 20, 30, 40));
  EXPECT_EQ(image.Pixel(2, 1), Color::FromRgba8(10, 20, 30, 40));
  const size_t offset = (1 * 3 + 2) * 4;
  EXPECT_EQ(image.rgba[offset], 10);
  EXPECT_EQ(image.rgba[offset + 3], 40);
  EXPECT_EQ(image.Pixel(0, 0), Color::Clear());
}

TEST(ImagePixels, ClampsChannelsAndIgnoresOutsidePixels) {
  Image image(2, 2);
  image.SetPixel(0, 0, Color{2, -1, 0.5f, 1});
  EXPECT_EQ(image.rgba[0], 255);
  EXPECT_EQ(image.rgba[1], 0);
  EXPECT_EQ(image.rgba[2], 128);
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    image.SetPixel(x, y, Color::White());
    EXPECT_EQ(image.Pixel(x, y), Color::Clear());
  }
  EXPECT_EQ(image.Pixel(1, 1), Color::Clear());
}

TEST_F(ImageFiles, SavedPngReadsBackWithTheSamePixels) {
  const Image image = Pattern();
  const std::filesystem::path file = folder / "nested" / "pattern.png";
  engine::SavePng(image, file);

  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  ASSERT_EQ(rgba->w, image.width);
  ASSERT_EQ(rgba->h, image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int32_t x = 0; x < image.width * 4; ++x) {
      EXPECT_EQ(row[x], image.rgba[static_cast<size_t>(y) * image.width * 4 + x]) << "byte " << x << " of row " << y;
    }
  }
  SDL_FreeSurface(rgba);

  const Image again = engine::LoadPng(file);
  EXPECT_EQ(again.width, image.width);
  EXPECT_EQ(again.rgba, image.rgba);
}

TEST_F(ImageFiles, SaveErrorsNameTheFile) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path blocker = folder / "plain_file";
  std::ofstream(blocker) << "x";
  const std::filesystem::path underFile = blocker / "shot.png";
  ExpectThrowsNaming([&] { engine::SavePng(Pattern(), underFile); }, underFile.string());
  ExpectThrowsNaming([&] { engine::SavePng(Image(), folder / "empty.png"); }, (folder / "empty.png").string());
}

TEST_F(ImageFiles, LoadErrorsNameTheFile) {
  const std::filesystem::path missing = folder / "missing.png";
  ExpectThrowsNaming([&] { engine::LoadPng(missing); }, missing.string());
  std::filesystem::create_directories(folder);
  const std::filesystem::path garbage = folder / "garbage.png";
  std::ofstream(garbage) << "not an image";
  ExpectThrowsNaming([&] { engine::LoadPng(garbage); }, garbage.string());
}
