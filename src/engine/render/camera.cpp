#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"

namespace engine {

Camera* Camera::Main(Runtime& runtime) {
  // Asked several times a step: the tag lists are walked in place, nothing gathered.
  for (const Scene* scene : runtime.Scenes().LoadedScenes()) {
    for (GameObject* object : scene->Tagged(kMainCameraTag)) {
      if (object->IsDestroyMarked()) continue;
      if (Camera* camera = object->GetComponent<Camera>(); camera && camera->IsActiveAndEnabled()) return camera;
    }
  }
  return nullptr;
}

void Camera::SetOrthographicSize(float halfHeight) {
  if (halfHeight > 0) _orthographicSize = halfHeight;
}

CameraView Camera::ViewFor(int32_t outputWidth, int32_t outputHeight) const {
  const Transform& transform = GetTransform();
  return CameraView(transform.Position().XY(), transform.WorldAngle(), _orthographicSize, outputWidth, outputHeight);
}

CameraView Camera::CurrentView() const {
  const Renderer* renderer = GetRuntime().Service<Renderer>();
  if (!renderer) return ViewFor(kLogicalWidth, kLogicalHeight);
  return ViewFor(renderer->Backend().OutputWidth(), renderer->Backend().OutputHeight());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec2 world = CurrentView().ScreenToWorld(screen.XY());
  return {world.x, world.y, GetTransform().Position().z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 screen = CurrentView().WorldToScreen(world.XY());
  return {screen.x, screen.y, world.z - GetTransform().Position().z};
}

}  // namespace engine
