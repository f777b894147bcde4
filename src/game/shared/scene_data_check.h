#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace game {

// Whether the scene gave a reference: an object or component while it lives, an asset or template
// when set, a list when it holds at least one entry and every entry is given.
template <class T>
bool IsGiven(const engine::Ref<T>& field) {
  return static_cast<bool>(field);
}
template <class T>
bool IsGiven(const std::shared_ptr<T>& field) {
  return field != nullptr;
}
inline bool IsGiven(const engine::ObjectTemplate& field) { return static_cast<bool>(field); }
template <class T>
bool IsGiven(const std::vector<T>& list) {
  return !list.empty() && std::all_of(list.begin(), list.end(), [](const T& entry) { return IsGiven(entry); });
}

// One row of a component's table of scene references: the SceneData field's name, as the scene
// builders spell it, and whether it is given. A rule that is more than presence passes its verdict.
struct SceneDataField {
  template <class Field>
  SceneDataField(std::string_view fieldName, const Field& field) : name(fieldName), given(IsGiven(field)) {}
  SceneDataField(std::string_view fieldName, bool isGiven) : name(fieldName), given(isGiven) {}

  std::string_view name;
  bool given;
};

// Logs "<owner>: the scene gives no <name>" as an error once for each field not given, in table
// order. Components call it once, when they wake, and skip what is missing wherever it is used.
void LogMissingSceneData(std::string_view owner, std::initializer_list<SceneDataField> fields);

}  // namespace game
