#pragma once

#include <string_view>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/vectors.h"

namespace engine {

class GameObject;

// The pose of an object: local position, Euler angles (degrees) and scale relative to the parent,
// and the ordered children. World values are computed from the parent chain on demand and kept until
// the transform or an ancestor moves. Owned by its GameObject; children are owned by the scene, not by
// the transform.
class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Object() const { return _owner; }

  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 position);
  Vec3 LocalEulerAngles() const { return _localEuler; }
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 scale);

  const Affine& LocalMatrix() const;
  const Affine& WorldMatrix() const;
  Vec3 Position() const { return WorldMatrix().t; }
  void SetPosition(Vec3 world);
  // The in-plane rotation (about z) of the world pose, degrees.
  float WorldAngle() const { return WorldMatrix().PlaneAngleDegrees(); }
  Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

  Transform* Parent() const { return _parent; }
  // Re-parents (null: to the scene root). With `keepWorldPose` the world position stays where it was.
  // Parent and child must be in the same scene; a transform cannot become its own descendant.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  const std::vector<Transform*>& Children() const { return _children; }
  size_t ChildCount() const { return _children.size(); }
  Transform* GetChild(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
  // The first direct child with this name, or a path "a/b" through direct children.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Used by the physics back end to write a body's simulated motion back without triggering a rebuild
  // of that body's own fixtures.
  void SetWorldPoseFromSimulation(Vec2 position, float angleDegrees);

 private:
  friend class GameObject;
  friend class Runtime;
  void Changed();
  void DetachChild(Transform& child);
  // The local pose changed: this matrix and the world matrices of the whole subtree are stale.
  void PoseChanged();
  void WorldChanged();

  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition;
  Vec3 _localEuler;
  Vec3 _localScale{1, 1, 1};
  mutable Affine _localMatrix;
  mutable Affine _worldMatrix;
  mutable bool _localMatrixValid = false;
  mutable bool _worldMatrixValid = false;
};

}  // namespace engine
