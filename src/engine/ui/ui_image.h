#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Sprite;

// A picture or a plain coloured box filling its UiRect. The colour tints the sprite (white leaves it
// as drawn); a plain box may have rounded corners. With PreserveAspect the sprite keeps its shape,
// centred in the rect. A raycast target catches pointers over its rect (even when transparent), which
// is how a panel's background blocks what lies below it. Main thread only.
class UiImage : public Component {
 public:
  UiImage() = default;
  explicit UiImage(engine::Color color) : _color(color) {}
  explicit UiImage(std::shared_ptr<Sprite> sprite, engine::Color tint = engine::Color::White())
      : _sprite(std::move(sprite)), _color(tint) {}

  const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
  // Null draws a plain box.
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
  engine::Color Color() const { return _color; }
  void SetColor(engine::Color color) { _color = color; }
  // Canvas units; plain boxes only. Clamped to half the shorter side when drawn.
  float CornerRadius() const { return _cornerRadius; }
  void SetCornerRadius(float radius) { _cornerRadius = radius < 0 ? 0 : radius; }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { Change(_raycastTarget, target); }

  // The colour it is drawn with: its own times the tint of its button's current state.
  engine::Color DrawColor() const { return _color * _stateTint; }

 private:
  friend class UiButton;
  std::shared_ptr<Sprite> _sprite;
  engine::Color _color = engine::Color::White();
  engine::Color _stateTint = engine::Color::White();
  float _cornerRadius = 0;
  bool _preserveAspect = false;
  bool _raycastTarget = true;
};

}  // namespace engine
