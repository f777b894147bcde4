#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Runtime;
class Transform;

// A loaded scene: owns its objects. Made by the SceneManager. Main thread only.
class Scene {
 public:
  Scene(Runtime& runtime, std::string name, int32_t buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  // -1 for scenes that are not in the build list (created at run time, the keep-across-loads scene).
  int32_t BuildIndex() const { return _buildIndex; }
  Runtime& GetRuntime() const { return _runtime; }

  // A new active object, at the root or under `parent` (which must be in this scene).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  std::vector<GameObject*> RootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
  // The objects bearing `tag`, in the order of Objects(), active or not.
  const std::vector<GameObject*>& Tagged(std::string_view tag) const;

 private:
  friend class GameObject;
  friend class Runtime;
  std::unique_ptr<GameObject> Take(GameObject& object);
  void Adopt(std::unique_ptr<GameObject> object);
  // Places a new or adopted object last in the scene's order and in its tag's list.
  void Enlist(GameObject& object);
  void IndexTag(GameObject& object);
  void UnindexTag(GameObject& object);

  Runtime& _runtime;
  std::string _name;
  int32_t _buildIndex;
  std::vector<std::unique_ptr<GameObject>> _objects;
  // Tag searches run every frame (the main camera, the lands); they read these lists, not every object.
  std::map<std::string, std::vector<GameObject*>, std::less<>> _byTag;
  uint64_t _nextOrder = 0;
};

}  // namespace engine
