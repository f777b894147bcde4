// The in-race caption of a dropped link, this peer's own or the other player's.
#include <spdlog/fmt/fmt.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"
#include "game/services/plugin_wrapper.h"
#include "game/screens/ui_script.h"

namespace game {
namespace {
constexpr const char* kReconnecting = "Reconnecting...";
constexpr const char* kOtherAway = "Other player away";
}  // namespace

// One panel serves both causes, so a later caption replaces the one before it. The text is written
// before the panel is shown, so an old caption does not flash up.
void UIScript::ShowLinkCaption(const char* caption) {
  engine::Log::Info(fmt::format("Caption shows \"{}\"", caption));
  WriteText(_data.txtLink, caption);
  SetPanel(_data.linkPanel.Get(), true);
}

void UIScript::HideLinkCaption() { SetPanel(_data.linkPanel.Get(), false); }

void UIScript::OnReconnecting_Network() { ShowLinkCaption(kReconnecting); }

void UIScript::OnRejoined_Network() { HideLinkCaption(); }

// No more waiting follows a failed rejoin: the caption goes first, then a toast gives the reason.
void UIScript::OnRejoinFailed_Network(const std::string& reason) {
  HideLinkCaption();
  PluginWrapper::ShowToast("Disconnected: " + reason);
}

// The actor number is ignored; the caption is the same whoever left.
void UIScript::OnPlayerAway_Network(int32_t /*actor*/) { ShowLinkCaption(kOtherAway); }

void UIScript::OnPlayerBack_Network(int32_t /*actor*/) { HideLinkCaption(); }

}  // namespace game
