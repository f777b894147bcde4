#include "engine/core/game_object.h"

#include "engine/core/guard.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

GameObject::~GameObject() = default;

Runtime& GameObject::GetRuntime() const { return _scene->GetRuntime(); }

void GameObject::SetTag(std::string tag) {
  if (tag == _tag) return;
  _scene->UnindexTag(*this);
  _tag = std::move(tag);
  _scene->IndexTag(*this);
}

bool GameObject::InLaidOutTree() const {
  for (const Transform* up = &_transform; up; up = up->Parent()) {
    if (up->Object()._layoutRoots > 0) return true;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  GetRuntime().RefreshActivation(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->_object = this;
  Component& attached = *component;
  _components.push_back(std::move(component));
  ComponentsChanged();
  GetRuntime().Register(attached);
}

void GameObject::TransformChanged() {
  for (const auto& component : _components) {
    if (component->_awoken && !component->_destroyMarked) {
      Component& target = *component;
      GuardStep("OnTransformChanged", [&] { target.OnTransformChanged(); });
    }
  }
  for (Transform* child : _transform.Children()) child->Object().TransformChanged();
}

void GameObject::HierarchyChanged() {
  GetRuntime().RefreshActivation(*this);
  TransformChanged();
}

}  // namespace engine
