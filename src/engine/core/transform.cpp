#include "engine/core/transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

void Transform::SetLocalPosition(Vec3 position) {
  _localPosition = position;
  Changed();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  _localEuler = degrees;
  Changed();
}

void Transform::SetLocalScale(Vec3 scale) {
  if (scale != _localScale) _owner.GetRuntime().NoteLayoutChange(_owner);  // a UI element scales with it
  _localScale = scale;
  Changed();
}

const Affine& Transform::LocalMatrix() const {
  if (!_localMatrixValid) {
    _localMatrix = Affine::FromTrs(_localPosition, _localEuler, _localScale);
    _localMatrixValid = true;
  }
  return _localMatrix;
}

const Affine& Transform::WorldMatrix() const {
  if (!_worldMatrixValid) {
    // A kept world matrix implies kept ones all the way up, so that a move stops marking at the
    // first descendant already marked.
    if (_parent) _parent->WorldMatrix();
    // Folded from this transform up, as the simulation has always been computed, so that the cached
    // value is bit for bit the one computed afresh.
    Affine world = LocalMatrix();
    for (const Transform* up = _parent; up; up = up->_parent) world = up->LocalMatrix() * world;
    _worldMatrix = world;
    _worldMatrixValid = true;
  }
  return _worldMatrix;
}

void Transform::PoseChanged() {
  _localMatrixValid = false;
  WorldChanged();
}

void Transform::WorldChanged() {
  if (!_worldMatrixValid) return;  // and so are all its descendants
  _worldMatrixValid = false;
  for (Transform* child : _children) child->WorldChanged();
}

void Transform::SetPosition(Vec3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  Changed();
}

void Transform::SetWorldPoseFromSimulation(Vec2 position, float angleDegrees) {
  if (!_parent) {  // the world pose is the local one; no matrix to make for it
    _localPosition = {position.x, position.y, _localPosition.z};
    _localEuler.z = angleDegrees;
    PoseChanged();
    return;
  }
  const Vec3 world{position.x, position.y, Position().z};
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  const float parentAngle = _parent ? _parent->WorldAngle() : 0.0f;
  _localEuler.z = angleDegrees - parentAngle;
  PoseChanged();
  // Children's colliders belong to the same body and move with it; nothing to rebuild.
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* up = this; up; up = up->_parent) {
    if (up == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(*this)) throw std::logic_error("a transform cannot become its own descendant");
  if (parent && &parent->Object().GetScene() != &Object().GetScene()) {
    throw std::logic_error("parent and child must be in the same scene");
  }
  const Affine world = WorldMatrix();
  _owner.GetRuntime().NoteLayoutChange(_owner);  // the tree it leaves; the one it joins notes it below
  if (_parent) _parent->DetachChild(*this);
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  PoseChanged();
  if (keepWorldPose) {
    // Position and in-plane angle are kept; a 2D game needs no more of the pose.
    _localPosition = _parent ? _parent->InverseTransformPoint(world.t) : world.t;
    _localEuler.z = world.PlaneAngleDegrees() - (_parent ? _parent->WorldAngle() : 0.0f);
    PoseChanged();
  }
  Object().HierarchyChanged();
}

void Transform::DetachChild(Transform& child) { std::erase(_children, &child); }

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : _children) {
    if (child->Object().Name() == head) {
      return slash == std::string_view::npos ? child : child->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

void Transform::Changed() {
  PoseChanged();
  _owner.TransformChanged();
}

}  // namespace engine
