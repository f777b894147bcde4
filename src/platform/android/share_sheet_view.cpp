#include "platform/android/share_sheet_view.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "platform/android/share_sheet.h"

namespace platform {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Canvas units (1080 x 1920, y up). The card rises from the bottom, as a phone's share sheet does.
constexpr float kCardWidth = 1000;
constexpr float kContentWidth = 920;
constexpr float kCardBottom = 40;
constexpr float kCardHeightWithPicture = 1600;
constexpr float kCardHeightTextOnly = 820;
constexpr float kPictureTop = -560;
constexpr Vec2 kPictureArea{kContentWidth, 780};
constexpr float kPictureFrame = 6;
constexpr float kButtonHeight = 130;
constexpr float kButtonBottom = 44;

constexpr Color kBackdrop{0, 0, 0, 0.6f};
constexpr Color kCard = Color::FromRgba8(247, 247, 250);
constexpr Color kInk = Color::FromRgba8(28, 30, 36);
constexpr Color kSoftInk = Color::FromRgba8(70, 74, 84);
constexpr Color kRule = Color::FromRgba8(214, 216, 222);
constexpr Color kAccent = Color::FromRgba8(26, 135, 84);
constexpr Color kCloseFill = Color::FromRgba8(226, 228, 234);

GameObject& Child(GameObject& parent, std::string name) {
  return parent.GetScene().CreateObject(std::move(name), &parent.GetTransform());
}

// An element hanging from the top centre of its parent, `top` below the parent's top edge.
GameObject& TopElement(GameObject& parent, std::string name, float top, Vec2 size) {
  GameObject& element = Child(parent, std::move(name));
  element.AddComponent<engine::UiRect>(Vec2{0.5f, 1}, Vec2{0, top}, size, Vec2{0.5f, 1});
  return element;
}

void AddLabel(GameObject& parent, std::string name, std::string text, float top, float height, float fontSize,
              Color color, bool bold) {
  GameObject& label = TopElement(parent, std::move(name), top, {kContentWidth, height});
  auto& field = label.AddComponent<engine::UiText>(std::move(text), fontSize, color);
  field.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
  field.SetBold(bold);
}

engine::UiButton& AddButton(GameObject& parent, const char* name, std::string caption, Color fill, Color ink,
                            float fontSize) {
  GameObject& object = Child(parent, name);
  object.AddComponent<engine::UiImage>(fill).SetCornerRadius(30);
  auto& button = object.AddComponent<engine::UiButton>();
  GameObject& label = Child(object, std::string(name) + "Label");
  label.AddComponent<engine::UiRect>().StretchToParent();
  auto& text = label.AddComponent<engine::UiText>(std::move(caption), fontSize, ink);
  text.SetBold(true);
  return button;
}

// The bottom row: copy, and with a picture save and open, evenly spread over the content width.
void AddActionRow(GameObject& card, ShareSheet& sheet) {
  struct Action {
    const char* name;
    const char* caption;
    std::function<void()> run;
  };
  std::vector<Action> actions{{ShareSheet::kCopyButton, "Copy text", [&sheet] { sheet.CopyText(); }}};
  if (sheet.Content().HasPicture()) {
    actions.push_back({ShareSheet::kSaveButton, "Save image", [&sheet] { sheet.SaveImage(); }});
    actions.push_back({ShareSheet::kOpenButton, "Open image", [&sheet] { sheet.OpenImage(); }});
  }
  constexpr float kGap = 24;
  const auto count = static_cast<float>(actions.size());
  const float width = (kContentWidth - kGap * (count - 1)) / count;
  for (size_t i = 0; i < actions.size(); ++i) {
    engine::UiButton& button = AddButton(card, actions[i].name, actions[i].caption, kAccent, Color::White(), 36);
    const float x = -kContentWidth / 2 + width / 2 + static_cast<float>(i) * (width + kGap);
    button.Object().AddComponent<engine::UiRect>(Vec2{0.5f, 0}, Vec2{x, kButtonBottom}, Vec2{width, kButtonHeight},
                                                 Vec2{0.5f, 0});
    button.OnClick().Add(actions[i].run);
  }
}

// The picture, as large as fits its area with its own shape, on a thin dark frame.
void AddPicture(GameObject& card, const ShareContent& content) {
  const float aspect = static_cast<float>(content.picture->width) / static_cast<float>(content.picture->height);
  const float height = std::min(kPictureArea.y, kPictureArea.x / aspect);
  const Vec2 size{height * aspect, height};
  GameObject& frame =
      TopElement(card, "SharePictureFrame", kPictureTop, size + Vec2{2 * kPictureFrame, 2 * kPictureFrame});
  frame.AddComponent<engine::UiImage>(kInk).SetCornerRadius(kPictureFrame);
  GameObject& picture = Child(frame, "SharePicture");
  picture.AddComponent<engine::UiRect>().StretchToParent(kPictureFrame);
  picture.AddComponent<engine::UiImage>(engine::Sprite::Create(content.picture));
}

}  // namespace

void BuildShareSheetView(GameObject& root, ShareSheet& sheet) {
  const ShareContent& content = sheet.Content();
  GameObject& backdrop = Child(root, "ShareBackdrop");
  backdrop.AddComponent<engine::UiRect>().StretchToParent();
  backdrop.AddComponent<engine::UiImage>(kBackdrop);

  GameObject& card = Child(root, "ShareCard");
  const float cardHeight = content.HasPicture() ? kCardHeightWithPicture : kCardHeightTextOnly;
  card.AddComponent<engine::UiRect>(Vec2{0.5f, 0}, Vec2{0, kCardBottom}, Vec2{kCardWidth, cardHeight}, Vec2{0.5f, 0});
  card.AddComponent<engine::UiImage>(kCard).SetCornerRadius(44);

  AddLabel(card, "ShareTitle", content.title.empty() ? "Share" : content.title, -44, 72, 56, kInk, true);
  TopElement(card, "ShareRule", -140, {kContentWidth, 3}).AddComponent<engine::UiImage>(kRule);
  AddLabel(card, "ShareSubject", content.subject, -172, 64, 46, kInk, true);
  AddLabel(card, "ShareMessage", content.text, -250, 290, 38, kSoftInk, false);
  if (content.HasPicture()) AddPicture(card, content);
  AddActionRow(card, sheet);

  engine::UiButton& close = AddButton(card, ShareSheet::kCloseButton, "\u00D7", kCloseFill, kInk, 64);
  close.Object().AddComponent<engine::UiRect>(Vec2{1, 1}, Vec2{-36, -36}, Vec2{96, 96}, Vec2{1, 1});
  close.Object().GetComponent<engine::UiImage>()->SetCornerRadius(48);
  close.OnClick().Add([&sheet] { sheet.Close(); });
}

}  // namespace platform
