#include "game/scenes/ui/ui_kit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/procedural/art_canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/data/ui_data.h"

namespace game {
namespace {

constexpr float kRim = 8;
constexpr float kButtonDepth = 14;  // how far a button's darker base shows below its face
constexpr float kLabelPadding = 24;

}  // namespace

engine::GameObject& UiKit::Node(const std::string& name, engine::GameObject& parent, const UiPlace& place) {
  engine::GameObject& node = _scene.CreateObject(name, &parent.GetTransform());
  node.AddComponent<engine::UiRect>(place.anchor, place.offset, place.size, place.pivot);
  return node;
}

engine::GameObject& UiKit::Panel(const std::string& name, engine::GameObject& parent, bool shown) {
  engine::GameObject& panel = _scene.CreateObject(name, &parent.GetTransform());
  panel.AddComponent<engine::UiRect>().StretchToParent();
  panel.AddComponent<engine::UiGroup>().SetShown(shown);
  return panel;
}

engine::UiImage& UiKit::Dim(engine::GameObject& parent) {
  engine::GameObject& veil = _scene.CreateObject("Dim", &parent.GetTransform());
  veil.AddComponent<engine::UiRect>().StretchToParent();
  return veil.AddComponent<engine::UiImage>(_ui.colors.dim);
}

engine::UiImage& UiKit::Box(const std::string& name, engine::GameObject& parent, const UiPlace& place, engine::Color color,
                            float corner, bool catchesPointers) {
  auto& image = Node(name, parent, place).AddComponent<engine::UiImage>(color);
  image.SetCornerRadius(corner);
  image.SetRaycastTarget(catchesPointers);
  return image;
}

engine::GameObject& UiKit::Card(const std::string& name, engine::GameObject& parent, const UiPlace& place) {
  engine::UiImage& rim = Box(name, parent, place, _ui.colors.panelEdge, _ui.layout.corner + kRim, true);
  engine::GameObject& face = _scene.CreateObject("Face", &rim.Object().GetTransform());
  face.AddComponent<engine::UiRect>().StretchToParent(kRim);
  auto& image = face.AddComponent<engine::UiImage>(_ui.colors.panel);
  image.SetCornerRadius(_ui.layout.corner);
  image.SetRaycastTarget(false);
  return face;
}

engine::UiImage& UiKit::Picture(const std::string& name, engine::GameObject& parent, const UiPlace& place,
                                std::shared_ptr<engine::Sprite> sprite) {
  auto& image = Node(name, parent, place).AddComponent<engine::UiImage>(std::move(sprite));
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  return image;
}

engine::UiText& UiKit::Text(const std::string& name, engine::GameObject& parent, const UiPlace& place, std::string text,
                            const engine::TextStyle& style) {
  auto& field = Node(name, parent, place).AddComponent<engine::UiText>(std::move(text));
  field.SetStyle(style);
  return field;
}

engine::UiText& UiKit::Label(const std::string& name, engine::GameObject& parent, const UiPlace& place, std::string text,
                             float size, engine::Color color) {
  engine::TextStyle style;
  style.fontSize = size;
  style.color = color;
  style.shadow = {true, _ui.colors.shadow, _ui.fonts.shadow * 0.5f};
  return Text(name, parent, place, std::move(text), style);
}

engine::UiText& UiKit::Title(const std::string& name, engine::GameObject& parent, const UiPlace& place, std::string text,
                             float size, engine::Color color) {
  engine::TextStyle style;
  style.fontSize = size;
  style.color = color;
  style.bold = true;
  style.wrap = false;
  style.outline = {true, _ui.colors.outline, _ui.fonts.outline * size / _ui.fonts.title};
  style.shadow = {true, _ui.colors.shadow, _ui.fonts.shadow * size / _ui.fonts.title + 2};
  return Text(name, parent, place, std::move(text), style);
}

engine::UiButton& UiKit::Button(const std::string& name, engine::GameObject& parent, const UiPlace& place, std::string label,
                                engine::Color color, std::shared_ptr<engine::Sprite> icon) {
  engine::GameObject& object = Node(name, parent, place);
  engine::GameObject& base = _scene.CreateObject("Base", &object.GetTransform());
  base.AddComponent<engine::UiRect>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, -kButtonDepth}, place.size);
  auto& baseImage = base.AddComponent<engine::UiImage>(engine::Shade(color, 0.6f));
  baseImage.SetCornerRadius(_ui.layout.corner);
  baseImage.SetRaycastTarget(false);

  engine::GameObject& face = _scene.CreateObject("Face", &object.GetTransform());
  face.AddComponent<engine::UiRect>().StretchToParent();
  auto& faceImage = face.AddComponent<engine::UiImage>(color);
  faceImage.SetCornerRadius(_ui.layout.corner);
  engine::GameObject& gloss = _scene.CreateObject("Gloss", &face.GetTransform());
  gloss.AddComponent<engine::UiRect>(engine::Vec2{0.5f, 1}, engine::Vec2{0, -kRim},
                                     engine::Vec2{place.size.x - 4 * kRim, place.size.y * 0.38f}, engine::Vec2{0.5f, 1});
  auto& glossImage = gloss.AddComponent<engine::UiImage>(engine::Color::White().WithAlpha(0.16f));
  glossImage.SetCornerRadius(_ui.layout.corner - kRim);
  glossImage.SetRaycastTarget(false);

  if (icon) {
    const float side = std::min(place.size.x, place.size.y) * 0.62f;
    Picture("Icon", face, {{0.5f, 0.5f}, {}, {side, side}}, std::move(icon));
  }
  if (!label.empty()) {
    Title("Label", face, {{0.5f, 0.5f}, {0, 4}, {place.size.x - 2 * kLabelPadding, place.size.y}}, std::move(label),
          _ui.fonts.button, _ui.colors.text);
  }
  auto& button = object.AddComponent<engine::UiButton>();
  button.SetTargetImage(&faceImage);
  return button;
}

}  // namespace game
