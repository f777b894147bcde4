#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag, transform and components. Created and owned by its
// Scene (Scene::CreateObject); destroyed through Runtime::Destroy, which defers it to the end of the
// frame. Main thread only.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int32_t Layer() const { return _layer; }
  void SetLayer(int32_t layer) { _layer = layer; }

  bool ActiveSelf() const { return _activeSelf; }
  // Active only when it and every ancestor are. Kept, not climbed for: the frame loop asks it of
  // every component it calls.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyMarked() const { return _destroyMarked; }
  // It or an ancestor holds a layout root (Component::RootsLayout).
  bool InLaidOutTree() const;

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Scene& GetScene() const { return *_scene; }
  // Its place in its scene's order of objects (Scene::Objects()), compared with its scene's others.
  uint64_t SceneOrder() const { return _sceneOrder; }
  Runtime& GetRuntime() const;
  const LifeToken& Life() const { return _life; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // The frame loop visits only the components whose class has its own FixedUpdate or Update.
    component->_hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    component->_hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    T& result = *component;
    Attach(std::move(component));
    return result;
  }

  // The answer for each type asked is kept until the object's components change, since layout and
  // game code ask the same few types of the same objects every frame.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const CachedLookup& entry : _lookups) {
      if (entry.type == type) return static_cast<T*>(entry.component);
    }
    T* found = nullptr;
    for (const auto& component : _components) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->_destroyMarked) {
        found = typed;
        break;
      }
    }
    _lookups.push_back({type, found});
    return found;
  }

  // This object first, then its descendants depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const Transform* child : _transform.Children()) {
      if (T* found = child->Object().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* up = &_transform; up; up = up->Parent()) {
      if (T* found = up->Object().GetComponent<T>()) return found;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

 private:
  friend class Runtime;
  friend class Scene;
  friend class Transform;

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& component : _components) {
      if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->_destroyMarked) found.push_back(typed);
    }
    for (const Transform* child : _transform.Children()) child->Object().CollectInChildren(found, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  // Called whenever a component is added, removed or marked for destruction.
  void ComponentsChanged() { _lookups.clear(); }
  void TransformChanged();
  void HierarchyChanged();

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int32_t _layer = 0;
  uint64_t _sceneOrder = 0;  // its place in its scene's order of objects
  bool _activeSelf = true;
  bool _destroyMarked = false;
  bool _activeInHierarchy = true;     // set again by the runtime whenever it or an ancestor changes
  bool _wasActiveInHierarchy = true;  // what its components were last told
  int32_t _layoutRoots = 0;  // its components that root a laid-out tree
  Transform _transform{*this};
  std::vector<std::unique_ptr<Component>> _components;
  // `component` holds the T* found for `type` (or null), to be cast back to that same type.
  struct CachedLookup {
    const std::type_info* type;
    void* component;
  };
  mutable std::vector<CachedLookup> _lookups;
  LifeToken _life = std::make_shared<const int>(0);
};

}  // namespace engine
