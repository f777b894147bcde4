#include "engine/core/runtime.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "engine/core/guard.h"

namespace engine {
namespace {

std::string StepName(const Component& component, std::string_view step) {
  return fmt::format("{}.{} of '{}'", TypeName(typeid(component)), step, component.Object().Name());
}

template <class F>
void Call(Component& component, std::string_view step, F&& callback) {
  try {
    callback();
  } catch (...) {
    LogStepFailure(StepName(component, step), std::current_exception());
  }
}

void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.GetTransform().Children()) CollectTree(child->Object(), out);
}

}  // namespace

Runtime::Runtime(uint64_t seed) : _random(seed) {}

Runtime::~Runtime() {
  _scenes.CloseAll();
  FlushDestroys();
}

void Runtime::AddSystem(EngineSystem& system) { _systems.push_back(&system); }

void Runtime::RemoveSystem(EngineSystem& system) { std::erase(_systems, &system); }

template <class F>
void Runtime::ForEachSystem(const char* phase, F&& call) {
  // Index loop, no copy: a system added or removed during a phase takes effect from that point.
  for (size_t i = 0; i < _systems.size(); ++i) {
    EngineSystem* system = _systems[i];
    GuardStep(phase, [&] { call(*system); });
  }
}

void Runtime::RunFrame(double realDeltaSeconds) {
  ForEachSystem("BeginFrame", [](EngineSystem& system) { system.BeginFrame(); });
  _scenes.AdvanceBackgroundLoads();

  const int steps = _time.BeginFrame(realDeltaSeconds);
  for (int step = 0; step < steps; ++step) {
    _time.BeginFixedStep();
    RunPendingStarts();
    RunFixedUpdates();
    ForEachSystem("FixedStep", [this](EngineSystem& system) { system.FixedStep(_time.FixedDeltaTime()); });
    _time.EndFixedStep();
  }

  RunPendingStarts();
  RunUpdates();
  _tasks.ResumeDue();
  ForEachSystem("Render", [](EngineSystem& system) { system.Render(); });

  _tasks.ResumeEndOfFrame();
  DestroyDueDelayed();
  FlushDestroys();
  _scenes.ApplyPending();
  FlushDestroys();
  ForEachSystem("EndFrame", [](EngineSystem& system) { system.EndFrame(); });
}

void Runtime::NoteLayoutChange(const GameObject& object) {
  if (object.InLaidOutTree()) ++_layoutRevision;
}

void Runtime::Register(Component& component) {
  if (component.RootsLayout()) ++component.Object()._layoutRoots;
  NoteLayoutChange(component.Object());
  component._registryIndex = _components.size();
  _components.push_back(&component);
  if (component._hasFixedUpdate) {
    component._fixedUpdateIndex = _fixedUpdaters.size();
    _fixedUpdaters.push_back(&component);
  }
  if (component._hasUpdate) {
    component._updateIndex = _updaters.size();
    _updaters.push_back(&component);
  }
  _byClass[std::type_index(typeid(component))].push_back(&component);
  if (_constructionDepth > 0) {
    component._awaitingConstruction = true;
    _constructed.emplace_back(&component);
    return;
  }
  Wake(component);
  QueueStart(component);
}

void Runtime::QueueStart(Component& component) {
  if (component._startOrder == 0) component._startOrder = _nextStartOrder++;
  _pendingStart.emplace_back(&component);
}

void Runtime::EndConstruction() {
  if (_constructionDepth == 0 || --_constructionDepth > 0) return;
  auto constructed = std::move(_constructed);
  _constructed.clear();
  for (const Ref<Component>& ref : constructed) {
    if (Component* component = ref.Get()) component->_awaitingConstruction = false;
  }
  for (const Ref<Component>& ref : constructed) {
    if (Component* component = ref.Get()) Wake(*component);
  }
  for (const Ref<Component>& ref : constructed) {
    if (Component* component = ref.Get()) QueueStart(*component);
  }
}

void Runtime::Wake(Component& component) {
  if (component._destroyMarked || component._awaitingConstruction || !component.Object().ActiveInHierarchy()) return;
  if (!component._awoken) {
    component._awoken = true;
    Call(component, "Awake", [&] { component.Awake(); });
  }
  if (component._enabled && !component._onEnableCalled && !component._destroyMarked &&
      component.Object().ActiveInHierarchy()) {
    component._onEnableCalled = true;
    Call(component, "OnEnable", [&] { component.OnEnable(); });
  }
  // One that queued before and has not started yet may start now; a new one queues after waking.
  if (component._startOrder != 0 && !component._started && component._enabled) QueueStart(component);
}

void Runtime::Sleep(Component& component, bool stopTasks) {
  if (stopTasks) component.StopAllTasks();
  if (!component._onEnableCalled) return;
  component._onEnableCalled = false;
  Call(component, "OnDisable", [&] { component.OnDisable(); });
}

void Runtime::RefreshActivation(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  // Every kept state first (parents come before their children), so the callbacks below see the
  // whole tree as it now is.
  for (GameObject* object : tree) {
    const Transform* parent = object->GetTransform().Parent();
    object->_activeInHierarchy = object->_activeSelf && (!parent || parent->Object()._activeInHierarchy);
  }
  // The tree may hold laid-out trees of its own below it.
  if (root.InLaidOutTree() ||
      std::any_of(tree.begin(), tree.end(), [](const GameObject* object) { return object->_layoutRoots > 0; })) {
    ++_layoutRevision;
  }
  for (GameObject* object : tree) {
    const bool active = object->ActiveInHierarchy();
    if (active == object->_wasActiveInHierarchy) continue;
    object->_wasActiveInHierarchy = active;
    // Index loop: a callback may add components to this object.
    for (size_t i = 0; i < object->_components.size(); ++i) {
      Component& component = *object->_components[i];
      if (active) {
        Wake(component);
      } else {
        Sleep(component, true);
      }
    }
  }
}

void Runtime::RunPendingStarts() {
  if (_pendingStart.empty()) return;
  std::vector<Ref<Component>>& due = _startsDue;
  due.swap(_pendingStart);  // what the starts make or wake queues afresh, for the next pass
  // Woken ones queued again after newer ones: back into the order they first came in.
  const auto firstQueued = [](const Ref<Component>& a, const Ref<Component>& b) {
    const Component* x = a.Get();
    const Component* y = b.Get();
    return (x ? x->_startOrder : 0) < (y ? y->_startOrder : 0);
  };
  if (!std::is_sorted(due.begin(), due.end(), firstQueued)) std::stable_sort(due.begin(), due.end(), firstQueued);
  for (const Ref<Component>& ref : due) {
    Component* component = ref.Get();
    // Not active: it queues again when it is woken.
    if (!component || component->_started || !component->IsActiveAndEnabled()) continue;
    component->_started = true;
    Call(*component, "Start", [&] { component->Start(); });
  }
  due.clear();
}

void Runtime::RunFixedUpdates() {
  const size_t count = _fixedUpdaters.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = _fixedUpdaters[i];
    if (component && component->_started && component->IsActiveAndEnabled()) {
      Call(*component, "FixedUpdate", [&] { component->FixedUpdate(); });
    }
  }
}

void Runtime::RunUpdates() {
  const size_t count = _updaters.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = _updaters[i];
    if (component && component->_started && component->IsActiveAndEnabled()) {
      Call(*component, "Update", [&] { component->Update(); });
    }
  }
}

GameObject& Runtime::Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Vec3 eulerDegrees,
                                 Transform* parent) {
  Scene& scene = parent ? parent->Object().GetScene()
                        : (_scenes.ActiveScene() ? *_scenes.ActiveScene() : _scenes.CreateScene("Untitled"));
  BeginConstruction();
  GameObject* root = nullptr;
  try {
    root = &objectTemplate(scene, parent);
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetLocalEulerAngles(eulerDegrees);
  } catch (...) {
    EndConstruction();
    throw;
  }
  EndConstruction();
  return *root;
}

void Runtime::Destroy(GameObject& object, double delaySeconds) {
  if (delaySeconds > 0) {
    _delayed.push_back({Ref<GameObject>(&object), _time.Time() + delaySeconds});
    return;
  }
  if (object._destroyMarked) return;
  NoteLayoutChange(object);
  object._destroyMarked = true;
  _destroyMarked.emplace_back(&object);
}

void Runtime::Destroy(Component& component) {
  if (component._destroyMarked) return;
  _componentsMarked.emplace_back(&component);
}

void Runtime::DestroyDueDelayed() {
  const double now = _time.Time() + 1e-9;
  std::vector<DelayedDestroy> due;
  std::erase_if(_delayed, [&](const DelayedDestroy& entry) {
    if (!entry.object) return true;
    if (entry.at > now) return false;
    due.push_back(entry);
    return true;
  });
  for (const DelayedDestroy& entry : due) {
    if (GameObject* object = entry.object.Get()) Destroy(*object);
  }
}

void Runtime::FlushDestroys() {
  // A destroy callback may mark more objects; keep going until nothing is marked.
  while (!_destroyMarked.empty() || !_componentsMarked.empty()) {
    auto components = std::move(_componentsMarked);
    _componentsMarked.clear();
    for (const Ref<Component>& ref : components) {
      Component* component = ref.Get();
      if (!component || component->_destroyMarked) continue;
      Sleep(*component, true);
      component->_destroyMarked = true;
      component->Object().ComponentsChanged();
      if (component->_awoken) Call(*component, "OnDestroy", [&] { component->OnDestroy(); });
      Unregister(*component);
      GameObject& owner = component->Object();
      std::erase_if(owner._components, [&](const auto& entry) { return entry.get() == component; });
      owner.ComponentsChanged();
    }
    auto objects = std::move(_destroyMarked);
    _destroyMarked.clear();
    for (const Ref<GameObject>& ref : objects) {
      if (GameObject* object = ref.Get()) DestroyTree(*object);
    }
  }
  CompactRegistry();
}

void Runtime::DestroyTree(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* object : tree) {
    object->_destroyMarked = true;
    for (auto& component : object->_components) Sleep(*component, true);
  }
  for (GameObject* object : tree) {
    for (auto& component : object->_components) {
      Component& target = *component;
      target._destroyMarked = true;
      object->ComponentsChanged();
      if (target._awoken) Call(target, "OnDestroy", [&] { target.OnDestroy(); });
      target.StopAllTasks();
      Unregister(target);
    }
  }
  if (Transform* parent = root.GetTransform().Parent()) parent->DetachChild(root.GetTransform());
  root.GetTransform()._parent = nullptr;
  root.GetTransform().PoseChanged();
  // Children first, so no object outlives its parent's storage.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) (*it)->GetScene().Take(**it).reset();
}

void Runtime::CloseScene(Scene& scene) {
  for (GameObject* root : scene.RootObjects()) {
    root->_destroyMarked = true;
    DestroyTree(*root);
  }
  CompactRegistry();
}

void Runtime::Unregister(Component& component) {
  NoteLayoutChange(component.Object());
  if (component.RootsLayout()) --component.Object()._layoutRoots;
  _components[component._registryIndex] = nullptr;
  if (component._hasFixedUpdate) _fixedUpdaters[component._fixedUpdateIndex] = nullptr;
  if (component._hasUpdate) _updaters[component._updateIndex] = nullptr;
  std::erase(_byClass[std::type_index(typeid(component))], &component);
  _registryHasHoles = true;
}

namespace {

// Drops the holes, keeping the order, and tells each component its new place.
void Compact(std::vector<Component*>& list, size_t Component::*index) {
  size_t kept = 0;
  for (Component* component : list) {
    if (!component) continue;
    component->*index = kept;
    list[kept++] = component;
  }
  list.resize(kept);
}

}  // namespace

void Runtime::CompactRegistry() {
  if (!_registryHasHoles) return;
  Compact(_components, &Component::_registryIndex);
  Compact(_fixedUpdaters, &Component::_fixedUpdateIndex);
  Compact(_updaters, &Component::_updateIndex);
  _registryHasHoles = false;
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (Transform* parent = root->GetTransform().Parent()) root = &parent->Object();
  Scene& target = _scenes.PersistentScene();
  if (&root->GetScene() == &target) return;
  std::vector<GameObject*> tree;
  CollectTree(*root, tree);
  for (GameObject* member : tree) {
    Scene& from = member->GetScene();
    target.Adopt(from.Take(*member));
  }
}

GameObject* Runtime::Find(std::string_view name) const {
  for (Scene* scene : _scenes.LoadedScenes()) {
    for (const auto& object : scene->Objects()) {
      if (object->Name() == name && !object->IsDestroyMarked() && object->ActiveInHierarchy()) return object.get();
    }
  }
  return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  const auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (Scene* scene : _scenes.LoadedScenes()) {
    for (GameObject* object : scene->Tagged(tag)) {
      if (!object->IsDestroyMarked() && object->ActiveInHierarchy()) found.push_back(object);
    }
  }
  return found;
}

}  // namespace engine

