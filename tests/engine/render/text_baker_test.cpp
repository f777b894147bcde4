#include "engine/render/text_baker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace {

using engine::Color;
using engine::Image;
using engine::TextAlign;

int32_t OpaquePixels(const Image& image) {
  int32_t count = 0;
  for (size_t i = 3; i < image.rgba.size(); i += 4) count += image.rgba[i] > 128 ? 1 : 0;
  return count;
}

// The first column with ink in rows [top, bottom).
int32_t FirstInkColumn(const Image& image, int32_t top, int32_t bottom) {
  for (int32_t x = 0; x < image.width; ++x) {
    for (int32_t y = top; y < bottom; ++y) {
      if (image.Pixel(x, y).a > 0.5f) return x;
    }
  }
  return -1;
}

constexpr const char* kLongText = "The ball falls through the gaps between the rising rows of grass";

class TextBakerTest : public ::testing::Test {
 protected:
  engine::TextBaker baker;
};

}  // namespace

TEST_F(TextBakerTest, BakesInkInTheRequestedColour) {
  const Color colour{0.9f, 0.2f, 0.1f, 1};
  const Image image = baker.BakeText("Goal!", 32, colour);
  ASSERT_FALSE(image.Empty());
  EXPECT_GT(image.width, 40);
  EXPECT_GE(image.height, 32);
  EXPECT_GT(OpaquePixels(image), 50);
  bool sawTransparent = false;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const Color pixel = image.Pixel(x, y);
      sawTransparent |= pixel.a == 0;
      if (pixel.a > 0.5f) {
        ASSERT_NEAR(pixel.r, colour.r, 0.01f);
        ASSERT_NEAR(pixel.g, colour.g, 0.01f);
        ASSERT_NEAR(pixel.b, colour.b, 0.01f);
      }
    }
  }
  EXPECT_TRUE(sawTransparent);
}

TEST_F(TextBakerTest, ColourAlphaScalesCoverage) {
  const Image opaque = baker.BakeText("I", 40, Color::White());
  const Image faint = baker.BakeText("I", 40, Color::White().WithAlpha(0.5f));
  ASSERT_EQ(opaque.rgba.size(), faint.rgba.size());
  float strongest = 0;
  for (int32_t y = 0; y < faint.height; ++y) {
    for (int32_t x = 0; x < faint.width; ++x) strongest = std::max(strongest, faint.Pixel(x, y).a);
  }
  EXPECT_NEAR(strongest, 0.5f, 0.01f);
}

TEST_F(TextBakerTest, NarrowWrapWidthGivesMoreLines) {
  const Image single = baker.BakeText(kLongText, 24, Color::White());
  const Image wrapped = baker.BakeText(kLongText, 24, Color::White(), TextAlign::Left, 160);
  const int32_t line = baker.LineHeight(24);
  EXPECT_LT(single.height, 2 * line);
  EXPECT_GE(wrapped.height, 3 * line);
  EXPECT_LE(wrapped.width, 160);
  EXPECT_GT(single.width, 400);
}

TEST_F(TextBakerTest, NewlinesBreakLinesWithoutWrapWidth) {
  const Image one = baker.BakeText("coins", 20, Color::White());
  const Image two = baker.BakeText("coins\ncards", 20, Color::White());
  EXPECT_GE(two.height, one.height + baker.LineHeight(20) - 1);
}

TEST_F(TextBakerTest, AlignmentPlacesShorterLines) {
  const std::string text = "a much longer first line\nshort";
  const Image left = baker.BakeText(text, 24, Color::White(), TextAlign::Left);
  const Image centre = baker.BakeText(text, 24, Color::White(), TextAlign::Center);
  const Image right = baker.BakeText(text, 24, Color::White(), TextAlign::Right);
  const int32_t line = baker.LineHeight(24);
  const int32_t leftStart = FirstInkColumn(left, line, left.height);
  const int32_t centreStart = FirstInkColumn(centre, line, centre.height);
  const int32_t rightStart = FirstInkColumn(right, line, right.height);
  EXPECT_LT(leftStart, 5);
  EXPECT_GT(centreStart, leftStart + 40);
  EXPECT_GT(rightStart, centreStart + 40);
}

TEST_F(TextBakerTest, BoldFaceIsWider) {
  EXPECT_GT(baker.BakeText("Plunkfield", 30, Color::White(), TextAlign::Left, 0, true).width,
            baker.BakeText("Plunkfield", 30, Color::White()).width);
}

TEST_F(TextBakerTest, MeasureMatchesBake) {
  const struct {
    const char* text;
    int32_t wrap;
    bool bold;
  } cases[] = {{"Score 12", 0, false}, {"Score 12", 0, true}, {kLongText, 150, false}, {"two\nlines", 0, false}};
  for (const auto& c : cases) {
    const engine::TextSize size = baker.MeasureText(c.text, 22, c.wrap, c.bold);
    const Image image = baker.BakeText(c.text, 22, Color::White(), TextAlign::Left, c.wrap, c.bold);
    EXPECT_EQ(size.width, image.width) << c.text;
    EXPECT_EQ(size.height, image.height) << c.text;
  }
}

TEST_F(TextBakerTest, EmptyTextIsOneTransparentLine) {
  const Image image = baker.BakeText("", 18, Color::White());
  EXPECT_EQ(image.width, 1);
  EXPECT_GT(image.height, 0);
  EXPECT_EQ(OpaquePixels(image), 0);
}

TEST_F(TextBakerTest, RejectsSizesOutOfRange) {
  for (const float size : {0.0f, -3.0f, 0.2f, 5000.0f}) {
    EXPECT_THROW(baker.BakeText("x", size, Color::White()), std::invalid_argument) << size;
  }
}

TEST_F(TextBakerTest, MissingFontIsNamedAndTheOldFontsStay) {
  const std::string missing = "/nonexistent/fonts/Nothing.ttf";
  try {
    baker.SetFontFiles(missing, engine::TextBaker::kDefaultBoldFont);
    FAIL() << "no error for a missing font";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
  }
  EXPECT_EQ(baker.FontFile(false), engine::TextBaker::kDefaultRegularFont);
  EXPECT_GT(OpaquePixels(baker.BakeText("still here", 20, Color::White())), 0);
}

TEST_F(TextBakerTest, FontFilesCanBeSwapped) {
  baker.SetFontFiles(engine::TextBaker::kDefaultBoldFont, engine::TextBaker::kDefaultBoldFont);
  EXPECT_EQ(baker.BakeText("Plunkfield", 30, Color::White()).width,
            baker.BakeText("Plunkfield", 30, Color::White(), TextAlign::Left, 0, true).width);
}

TEST_F(TextBakerTest, UnreadableFontFileIsNamed) {
  // A file that exists but is no font fails when first used, naming the file.
  const test_support::TempFolder folder("fonts");
  const std::string notAFont = (folder / "not_a_font.ttf").string();
  std::ofstream(notAFont) << "not a font";
  baker.SetFontFiles(notAFont, notAFont);
  try {
    baker.BakeText("x", 20, Color::White());
    FAIL() << "no error for a file that is not a font";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(notAFont), std::string::npos) << error.what();
  }
}
