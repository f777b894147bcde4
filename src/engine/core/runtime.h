#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/task_scheduler.h"

namespace engine {

// A template object: builds an object tree in `scene` (under `parent` when given) and returns its root.
using ObjectTemplate = std::function<GameObject&(Scene& scene, Transform* parent)>;

// The heart of the engine: clocks, tasks, random numbers, scenes, every live component and the frame
// in its fixed order:
//   1 systems' BeginFrame (events, input, callbacks), background loads advance
//   2 fixed steps: Start where due, FixedUpdate, systems' FixedStep (physics, contact callbacks)
//   3 Start where due, Update
//   4 timed tasks whose wait is over
//   5 systems' Render
//   6 end-of-frame tasks, due delayed destroys, deferred destroys, scene changes, systems' EndFrame
// Main thread only.
class Runtime {
 public:
  explicit Runtime(uint64_t seed = 1);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  GameTime& Time() { return _time; }
  const GameTime& Time() const { return _time; }
  TaskScheduler& Tasks() { return _tasks; }
  Random& Rng() { return _random; }
  SceneManager& Scenes() { return _scenes; }

  // Systems are not owned; remove one before it dies.
  void AddSystem(EngineSystem& system);
  void RemoveSystem(EngineSystem& system);

  // Engine services reached by type (physics world, input, audio, preference store...). Not owned.
  // A short list searched by type identity, as GetComponent's kept answers are: scripts ask for
  // services many times a frame, and hashing a type's name each time cost more than the search.
  template <class T>
  void SetService(T* service) {
    for (ServiceEntry& entry : _services) {
      if (entry.type == &typeid(T)) {
        entry.service = service;
        return;
      }
    }
    _services.push_back({&typeid(T), service});
  }
  template <class T>
  T* Service() const {
    const ServiceEntry* entry = FindService(typeid(T));
    return entry ? static_cast<T*>(entry->service) : nullptr;
  }

  // One whole frame after `realDeltaSeconds` of real time.
  void RunFrame(double realDeltaSeconds);

  // Builds a template in the active scene (or under `parent`) and places its root; Awake and OnEnable
  // of the new components run once the whole tree is built.
  GameObject& Instantiate(const ObjectTemplate& objectTemplate, Vec3 position = {}, Vec3 eulerDegrees = {},
                          Transform* parent = nullptr);
  // Destroys at the end of this frame, or once `delaySeconds` of game time have passed.
  void Destroy(GameObject& object, double delaySeconds = 0);
  void Destroy(Component& component);
  // Moves the object's root, with its tree, to the scene that survives scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // A count that moves whenever something a kept UI layout depends on changes in a laid-out tree (one
  // with a layout root, Component::RootsLayout, at or above the object): an object or component made
  // or destroyed, (de)activated, re-parented or rescaled, a component enabled or disabled, or a
  // component noting a change of what it shows (Component::NoteSceneChange). The same changes to the
  // game world's objects leave it as it is, so they cost the layout nothing.
  uint64_t LayoutRevision() const { return _layoutRevision; }
  void NoteLayoutChange(const GameObject& object);

  // Searches the open scenes; only active objects are found.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Every live component of class T, in creation order, active or not. T is final, so that its
  // instances are exactly the components whose class is T.
  template <class T>
  std::vector<T*> ComponentsOf() const {
    static_assert(std::is_final_v<T> && std::is_base_of_v<Component, T>);
    std::vector<T*> found;
    if (const auto it = _byClass.find(std::type_index(typeid(T))); it != _byClass.end()) {
      for (Component* component : it->second) found.push_back(static_cast<T*>(component));
    }
    return found;
  }
  template <class T>
  T* FindObjectOfType() const {
    for (Component* component : _components) {
      auto* typed = dynamic_cast<T*>(component);
      if (typed && !component->_destroyMarked && component->Object().ActiveInHierarchy()) return typed;
    }
    return nullptr;
  }

  // While construction is open, new components wait for Awake and OnEnable until it closes, so that
  // a scene or template is complete before its first callback. Nests.
  void BeginConstruction() { ++_constructionDepth; }
  void EndConstruction();

  // Destroys the marked objects and components now (end of frame; also after scene changes).
  void FlushDestroys();

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  template <class F>
  void ForEachSystem(const char* phase, F&& call);
  void Register(Component& component);
  void Wake(Component& component);
  void QueueStart(Component& component);
  void Sleep(Component& component, bool stopTasks);
  void RefreshActivation(GameObject& root);
  void RunPendingStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void DestroyDueDelayed();
  void DestroyTree(GameObject& root);
  void CloseScene(Scene& scene);
  void Unregister(Component& component);
  void CompactRegistry();

  GameTime _time;
  TaskScheduler _tasks{_time};
  Random _random;
  SceneManager _scenes{*this};
  std::vector<EngineSystem*> _systems;
  // `service` is the T* set for `type`, to be cast back to that same type.
  struct ServiceEntry {
    const std::type_info* type;
    void* service;
  };
  const ServiceEntry* FindService(const std::type_info& type) const {
    for (const ServiceEntry& entry : _services) {
      if (entry.type == &type) return &entry;
    }
    return nullptr;
  }
  std::vector<ServiceEntry> _services;

  std::vector<Component*> _components;  // creation order; null where one was destroyed
  // The same, of the components whose class has a FixedUpdate, or an Update, of its own.
  std::vector<Component*> _fixedUpdaters;
  std::vector<Component*> _updaters;
  // The same by class, for the searches that need all instances of one class.
  std::unordered_map<std::type_index, std::vector<Component*>> _byClass;
  bool _registryHasHoles = false;
  uint64_t _layoutRevision = 0;
  // Components that may start at the next pass: made since the last one, or woken (activated or
  // enabled) without having started. One that is inactive at the pass leaves the queue until it is
  // woken again, so a pass costs what changed. Starts run in the order the components first queued.
  std::vector<Ref<Component>> _pendingStart;
  std::vector<Ref<Component>> _startsDue;  // the pass's own list, kept for its storage
  uint64_t _nextStartOrder = 1;
  std::vector<Ref<Component>> _constructed;
  int _constructionDepth = 0;
  std::vector<Ref<GameObject>> _destroyMarked;
  std::vector<Ref<Component>> _componentsMarked;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> _delayed;
};

}  // namespace engine
