#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/vectors.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/raycast_hit_2d.h"

class b2World;

namespace engine {

class Collider2D;
class ContactRelay;
class Rigidbody2D;
class Runtime;

// The 2D simulation of a Runtime (Box2D underneath). Registers itself as the runtime's
// PhysicsWorld service and as a system for the whole of its life; it must die before the Runtime.
// Rigidbody2D and Collider2D components find it through the service when they wake; made without
// one, they stay inert.
//
// Each fixed step: fixtures of colliders that changed since the last step are rebuilt, Box2D steps,
// every moving body's pose is written back to its object's transform, and then the trigger-enter and
// collision-enter contacts the step produced are delivered (game code never runs inside Box2D) to the
// active, enabled components of each side's collider object and of its body's object, once per
// object. A contact whose collider was destroyed or deactivated before its turn is dropped.
// Kinematic and static bodies meet only dynamic ones (Box2D makes no other contacts).
// Queries see the colliders as they are now: pending changes are applied first.
// Main thread only.
class PhysicsWorld final : public EngineSystem {
 public:
  // A ray with no length limit is cast this far, in world units.
  static constexpr float kMaxRayDistance = 1e4f;

  explicit PhysicsWorld(Runtime& runtime, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The runtime's world, or null.
  static PhysicsWorld* Of(Runtime& runtime);

  void FixedStep(float seconds) override;
  // How long the last step took inside Box2D, as Box2D times its own step: the baseline a frame's
  // cost is measured against.
  double LastBox2DStepSeconds() const;

  const PhysicsSettings& Settings() const { return _settings; }
  Vec2 Gravity() const { return _settings.gravity; }
  void SetGravity(Vec2 gravity);

  Layers& LayerNames() { return _layers; }
  const Layers& LayerNames() const { return _layers; }
  // Whether colliders on layers a and b touch (all pairs do by default). Symmetric; a number
  // outside 0..31 is refused with an error. Contacts already touching are re-checked next step.
  // Contacts read the objects' layers when two shapes first meet; queries read them live.
  void SetLayerCollision(int32_t a, int32_t b, bool collide);
  bool LayersCollide(int32_t a, int32_t b) const;

  // Every collider on `layerMask` whose shape overlaps the circle, triggers included, each once.
  std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, int32_t layerMask = kAllLayers);
  // The same into `results` (cleared first), so a per-step check need not allocate.
  void OverlapCircleInto(Vec2 centre, float radius, std::vector<Collider2D*>& results, int32_t layerMask = kAllLayers);

  // The first collider on `layerMask` along the ray, triggers included. A collider that contains the
  // origin is hit first, at distance 0 (with several, the one made first). `direction` need not be
  // unit length; a zero direction or a distance <= 0 only tests the origin. An infinite (or longer)
  // distance is cast kMaxRayDistance far.
  std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction,
                                      float distance = std::numeric_limits<float>::infinity(),
                                      int32_t layerMask = kDefaultRaycastLayers);

 private:
  friend class Collider2D;
  friend class ContactRelay;
  friend class Rigidbody2D;

  b2World& Box2D() { return *_world; }
  uint32_t CollisionMaskOf(int32_t layer) const;
  uint64_t NextSerial() { return ++_serial; }
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T& item);

  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);
  void Register(Rigidbody2D& body);
  void Unregister(Rigidbody2D& body);
  // The collider's fixture is rebuilt (or removed) before the next step or query.
  void MarkDirty(Collider2D& collider);
  // The body's explicit mass is applied again once its fixtures are up to date.
  void MarkMassDirty(Rigidbody2D& body);

  // Brings fixtures and masses up to date.
  void Sync();
  void WriteBackPoses();
  void RefilterAll();
  Collider2D* ColliderContaining(Vec2 point, int32_t layerMask);

  Runtime& _runtime;
  PhysicsSettings _settings;
  Layers _layers;
  std::array<uint32_t, Layers::kCount> _collisionMasks;
  std::unique_ptr<b2World> _world;
  std::unique_ptr<ContactRelay> _relay;
  std::vector<Collider2D*> _colliders;
  std::vector<Rigidbody2D*> _bodies;
  std::vector<Collider2D*> _dirty;
  std::vector<Rigidbody2D*> _massDirty;
  uint64_t _serial = 0;
};

}  // namespace engine
