#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace engine {

class Collider2D;
struct Collision2D;
class GameObject;
class Runtime;
class Transform;

// A behaviour attached to an object. Lifecycle, as the frame loop runs it: Awake and OnEnable when
// the component is created on an active object (or its object first becomes active), Start once
// before its first FixedUpdate or Update, FixedUpdate every fixed step, Update every frame, OnDisable
// when it or its object stops being active, OnDestroy on the way out. Every callback runs guarded: an
// exception ends that call only and is logged. Owned by its GameObject; main thread only.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& Object() const { return *_object; }
  Transform& GetTransform() const;
  Runtime& GetRuntime() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Starts a timed task owned by this component: it runs at once up to its first wait, dies with
  // the component and stops when the object is deactivated. On an inactive object nothing starts
  // (logged) and the handle comes back empty.
  TaskHandle StartTask(std::string debugName, Task task);
  void StopTask(const TaskHandle& handle);
  void StopAllTasks();

  const LifeToken& Life() const { return _life; }

  // Tells the runtime that something this component shows or catches changed (see
  // Runtime::LayoutRevision); nothing before the component is attached.
  void NoteSceneChange() const;

 protected:
  // Sets a field that the UI layout reads, noting the change only when the value differs: many
  // scripts write the same value every frame.
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    NoteSceneChange();
  }

 public:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics contacts, delivered after the step that made them, to the components of both objects.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  // The object's (or an ancestor's) transform was set by code, not by the simulation.
  virtual void OnTransformChanged() {}
  // True for a component whose object roots a tree that a kept layout is built from (the UI's
  // canvas): changes in such trees move Runtime::LayoutRevision, changes elsewhere do not.
  virtual bool RootsLayout() const { return false; }

 private:
  friend class GameObject;
  friend class Runtime;

  GameObject* _object = nullptr;
  LifeToken _life = std::make_shared<const int>(0);
  std::vector<std::weak_ptr<TaskControl>> _tasks;
  size_t _tasksAfterPrune = 0;  // ended tasks are dropped once the list has doubled since
  size_t _registryIndex = 0;
  size_t _fixedUpdateIndex = 0;  // in the runtime's list of components with a FixedUpdate
  size_t _updateIndex = 0;       // and of those with an Update
  uint64_t _startOrder = 0;      // its place in the order of starts, from when it first queued for one
  bool _hasFixedUpdate = true;
  bool _hasUpdate = true;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _onEnableCalled = false;
  bool _destroyMarked = false;
  bool _awaitingConstruction = false;
};

}  // namespace engine
