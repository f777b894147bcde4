#include "engine/physics/physics_world.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/box2d_shape.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/contact_relay.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {

bool ValidLayer(int32_t layer) { return layer >= 0 && layer < Layers::kCount; }

}  // namespace

template <class T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, T& item) {
  const size_t index = item._registryIndex;
  list[index] = list.back();
  list[index]->_registryIndex = index;
  list.pop_back();
}

PhysicsWorld::PhysicsWorld(Runtime& runtime, PhysicsSettings settings)
    : _runtime(runtime), _settings(CheckedPhysicsSettings(settings)) {
  _collisionMasks.fill(~uint32_t{0});
  _world = std::make_unique<b2World>(ToB2(_settings.gravity));
  _relay = std::make_unique<ContactRelay>(*this);
  _world->SetContactListener(_relay.get());
  _world->SetContactFilter(_relay.get());
  _runtime.SetService<PhysicsWorld>(this);
  _runtime.AddSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
  _runtime.RemoveSystem(*this);
  if (_runtime.Service<PhysicsWorld>() == this) _runtime.SetService<PhysicsWorld>(nullptr);
  // Components may outlive the world; they become inert. Box2D frees every body with the world.
  for (Collider2D* collider : _colliders) collider->ForgetWorld();
  for (Rigidbody2D* body : _bodies) body->ForgetWorld();
  _world.reset();
}

PhysicsWorld* PhysicsWorld::Of(Runtime& runtime) { return runtime.Service<PhysicsWorld>(); }

double PhysicsWorld::LastBox2DStepSeconds() const { return _world->GetProfile().step / 1000.0; }

void PhysicsWorld::FixedStep(float seconds) {
  if (!(seconds > 0)) return;
  Sync();
  _world->Step(seconds, _settings.velocityIterations, _settings.positionIterations);
  WriteBackPoses();
  _relay->Deliver();
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
    Log::Error(fmt::format("physics gravity must be finite, got ({}, {}); kept", gravity.x, gravity.y));
    return;
  }
  _settings.gravity = gravity;
  _world->SetGravity(ToB2(gravity));
}

void PhysicsWorld::SetLayerCollision(int32_t a, int32_t b, bool collide) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error(fmt::format("layer collision {} / {}: layers must be 0..31; nothing changed", a, b));
    return;
  }
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    _collisionMasks[a] |= LayerBit(b);
    _collisionMasks[b] |= LayerBit(a);
  } else {
    _collisionMasks[a] &= ~LayerBit(b);
    _collisionMasks[b] &= ~LayerBit(a);
  }
  RefilterAll();
}

bool PhysicsWorld::LayersCollide(int32_t a, int32_t b) const { return (CollisionMaskOf(a) & LayerBit(b)) != 0; }

uint32_t PhysicsWorld::CollisionMaskOf(int32_t layer) const {
  return _collisionMasks[ValidLayer(layer) ? layer : Layers::kDefault];
}

void PhysicsWorld::RefilterAll() {
  for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) fixture->Refilter();
  }
}

void PhysicsWorld::Register(Collider2D& collider) {
  collider._registryIndex = _colliders.size();
  collider._serial = NextSerial();
  _colliders.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider2D& collider) {
  SwapRemove(_colliders, collider);
  if (collider._dirty) std::erase(_dirty, &collider);
  collider._dirty = false;
}

void PhysicsWorld::Register(Rigidbody2D& body) {
  body._registryIndex = _bodies.size();
  _bodies.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody2D& body) {
  SwapRemove(_bodies, body);
  if (body._massDirty) std::erase(_massDirty, &body);
  body._massDirty = false;
}

void PhysicsWorld::MarkDirty(Collider2D& collider) {
  if (collider._dirty) return;
  collider._dirty = true;
  _dirty.push_back(&collider);
}

void PhysicsWorld::MarkMassDirty(Rigidbody2D& body) {
  if (body._massDirty) return;
  body._massDirty = true;
  _massDirty.push_back(&body);
}

void PhysicsWorld::Sync() {
  // Index loops: a rebuild may add mass work, never more colliders.
  for (size_t i = 0; i < _dirty.size(); ++i) _dirty[i]->Rebuild();
  _dirty.clear();
  for (size_t i = 0; i < _massDirty.size(); ++i) _massDirty[i]->ApplyMass();
  _massDirty.clear();
}

void PhysicsWorld::WriteBackPoses() {
  for (Rigidbody2D* body : _bodies) body->WriteBackPose();
}

}  // namespace engine
