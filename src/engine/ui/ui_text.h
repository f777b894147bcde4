#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/baked_text.h"
#include "engine/ui/text_style.h"

namespace engine {

// A text field: UTF-8 text drawn inside its UiRect with the system font, styled in canvas units.
// Text that does not fit overflows the rect. The text is baked to a texture when first drawn and
// again only when the text, font size, boldness, wrap width or output scale change; colour, outline,
// shadow and the transform's scale apply when drawing. Not a raycast target unless asked, so a label
// never takes a press from the button under it. Main thread only.
class UiText : public Component {
 public:
  UiText() = default;
  explicit UiText(std::string text, float fontSize = 48, engine::Color color = engine::Color::White())
      : _text(std::move(text)) {
    _style.fontSize = fontSize;
    _style.color = color;
  }

  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const TextStyle& Style() const { return _style; }
  void SetStyle(const TextStyle& style) { _style = style; }
  float FontSize() const { return _style.fontSize; }
  void SetFontSize(float size) { _style.fontSize = size; }
  engine::Color Color() const { return _style.color; }
  void SetColor(engine::Color color) { _style.color = color; }
  void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    _style.hAlign = horizontal;
    _style.vAlign = vertical;
  }
  void SetBold(bool bold) { _style.bold = bold; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { Change(_raycastTarget, target); }

  // The texture cache the UI draws this text from.
  BakedText& Baked() { return _baked; }
  const BakedText& Baked() const { return _baked; }

 private:
  std::string _text;
  TextStyle _style;
  bool _raycastTarget = false;
  BakedText _baked;
};

}  // namespace engine
