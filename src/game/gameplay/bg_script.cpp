#include "game/gameplay/bg_script.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/gameplay/main_camera_node.h"

namespace game {
namespace {

BgScript::SceneData Checked(BgScript::SceneData data) {
  if (data.range != 0) return data;
  engine::Log::Error(fmt::format("BgScript: a range of 0 would divide by zero; using {}", BgScript::kDefaultRange));
  data.range = BgScript::kDefaultRange;
  return data;
}

}  // namespace

BgScript::BgScript(const SceneData& data) : _data(Checked(data)) {}

void BgScript::Start() { _startPos = GetTransform().Position(); }

void BgScript::Update() {
  engine::GameObject* camera = CamTrans();
  if (!camera) return;
  const engine::Vec3 c = camera->GetTransform().Position();
  engine::Transform& transform = GetTransform();
  transform.SetPosition(
      {(_startPos.x - c.x) / (_data.range * 0.5f), (_startPos.y - c.y) / _data.range, transform.Position().z});
}

engine::GameObject* BgScript::CamTrans() { return MainCameraNode(GetRuntime(), _camTrans); }

}  // namespace game
