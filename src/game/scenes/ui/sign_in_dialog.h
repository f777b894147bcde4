#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/gameplay/game_service_script.h"

namespace engine {
class UiGroup;
class UiText;
}  // namespace engine

namespace game {

// The games service's sign-in dialog: offers the remembered player name, or a new one drawn at
// random, and answers the service with the chosen name or with none when cancelled. While it
// lives it is the games service's name prompt.
class SignInDialog : public engine::Component {
 public:
  static constexpr const char* kNewNamePrefix = "Player ";

  struct SceneData {
    engine::Ref<engine::UiGroup> panel;
    engine::Ref<engine::UiText> nameText;
  };

  explicit SignInDialog(SceneData data) : _data(std::move(data)) {}

  void Awake() override;
  void OnDestroy() override;

  void Open(const std::string& remembered, GameServiceScript::NameAnswer answer);
  void Click_SignIn();
  void Click_NewName();
  void Click_Cancel();

 private:
  void ShowName(std::string name);
  void Close(bool signIn);

  SceneData _data;
  std::string _name;
  GameServiceScript::NameAnswer _answer;
};

}  // namespace game
