/*
 * Decides whether an actor may raise a remote call, returning nothing when it may and a `Refusal`
 * with its reason when not. `CheckCallAuthority` applies a method's scene rule if the view is a
 * scene view and the method has one; every other call goes to `FromOwner`.
 */
#include "server/relay/call_authority.h"

#include <fmt/format.h>

#include "server/relay/room.h"
#include "wire/relay/relay_protocol.h"
#include "wire/relay/scene_call_rules.h"

namespace server {

using wire::relay::RelayError;

namespace {

Verdict FromOwner(const Room& room, int32_t sender, const wire::relay::RemoteCall& call) {
  const auto owner = room.OwnerOf(call.viewId);
  if (!owner) return Refusal{RelayError::UnknownView, fmt::format("{} on view {}, which is no view", call.method, call.viewId)};
  if (*owner != sender) {
    return Refusal{RelayError::NotViewOwner,
                   fmt::format("{} on view {} of actor {} from actor {}", call.method, call.viewId, *owner, sender)};
  }
  return std::nullopt;
}

}  // namespace

Verdict CheckCallAuthority(const Room& room, int32_t sender, const wire::relay::RemoteCall& call) {
  // Scene views are 1 to `kViewIdsPerActor` - 1. Zero and negative ids also go to the owner check,
  // which refuses any id the room has no owner for.
  if (call.viewId >= wire::relay::kViewIdsPerActor || call.viewId <= 0) return FromOwner(room, sender, call);
  const auto rule = wire::relay::SceneCallRuleOf(call.method);
  if (!rule) return FromOwner(room, sender, call);
  switch (*rule) {
    case wire::relay::SceneCallRule::MasterOnly:
      // The view's owner does not count here: an actor who was handed the view is still refused
      // unless it is the master.
      if (sender == room.Master()) return std::nullopt;
      return Refusal{RelayError::NotMaster, fmt::format("{} from actor {}, not the master client", call.method, sender)};
    case wire::relay::SceneCallRule::OwnViewInFirstArg: {
      // Checked before `AsInt32` reads the value.
      if (call.args.empty() || call.args.front().Type() != wire::NetValueType::Int32) {
        return Refusal{RelayError::BadArguments, fmt::format("{} needs a view id first", call.method)};
      }
      const int32_t view = call.args.front().AsInt32();
      // A view without an owner compares unequal to any sender, so it is refused as `NotViewOwner`
      // too.
      if (room.OwnerOf(view) == sender) return std::nullopt;
      return Refusal{RelayError::NotViewOwner,
                     fmt::format("{} names view {}, which actor {} does not own", call.method, view, sender)};
    }
  }
  return FromOwner(room, sender, call);
}

}  // namespace server
