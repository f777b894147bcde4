/*
 * Builds the service object from the scene's template unless one already lives; a missing template
 * is logged and nothing is built.
 */
#include "game/services/controller_script.h"

#include "engine/core/log.h"
#include "game/services/service_object_script.h"

namespace game {

void ControllerScript::Start() {
  if (ServiceObjectScript::Instance()) return;
  if (!_data.service) {
    engine::Log::Error("ControllerScript: no service template in the scene's data");
    return;
  }
  GetRuntime().Instantiate(_data.service);
}

}  // namespace game
