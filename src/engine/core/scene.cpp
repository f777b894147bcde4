#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int32_t buildIndex)
    : _runtime(runtime), _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& result = *object;
  _objects.push_back(std::move(object));
  Enlist(result);
  if (parent) result.GetTransform().SetParent(parent, false);
  return result;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& object : _objects) {
    if (!object->GetTransform().Parent()) roots.push_back(object.get());
  }
  return roots;
}

std::unique_ptr<GameObject> Scene::Take(GameObject& object) {
  const auto it = std::find_if(_objects.begin(), _objects.end(), [&](const auto& owned) { return owned.get() == &object; });
  if (it == _objects.end()) return nullptr;
  std::unique_ptr<GameObject> taken = std::move(*it);
  _objects.erase(it);
  UnindexTag(*taken);
  _runtime.NoteLayoutChange(*taken);
  return taken;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->_scene = this;
  GameObject& adopted = *object;
  _objects.push_back(std::move(object));
  Enlist(adopted);
}

const std::vector<GameObject*>& Scene::Tagged(std::string_view tag) const {
  static const std::vector<GameObject*> kNone;
  const auto it = _byTag.find(tag);
  return it == _byTag.end() ? kNone : it->second;
}

void Scene::Enlist(GameObject& object) {
  _runtime.NoteLayoutChange(object);
  object._sceneOrder = _nextOrder++;
  IndexTag(object);
}

void Scene::IndexTag(GameObject& object) {
  auto& list = _byTag[object.Tag()];
  const auto at = std::upper_bound(list.begin(), list.end(), object._sceneOrder,
                                   [](uint64_t order, const GameObject* other) { return order < other->_sceneOrder; });
  list.insert(at, &object);
}

void Scene::UnindexTag(GameObject& object) {
  const auto it = _byTag.find(object.Tag());
  if (it == _byTag.end()) return;
  std::erase(it->second, &object);
  if (it->second.empty()) _byTag.erase(it);
}

}  // namespace engine
