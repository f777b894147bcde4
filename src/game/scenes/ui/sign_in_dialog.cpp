/*
 * Connects the service's name prompt to a panel: a request arrives through Open, its callback
 * waits in _answer, and a click on sign-in or cancel sends the result through Close. A request is
 * answered once at most; cancelling, destroying the dialog or a newer request answers it with no
 * name.
 */
#include "game/scenes/ui/sign_in_dialog.h"

#include "engine/core/runtime.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"

namespace game {

void SignInDialog::Awake() {
  engine::Ref<SignInDialog> self(this);
  GameServiceScript::SetNamePrompt([self](const std::string& remembered, GameServiceScript::NameAnswer answer) {
    if (SignInDialog* dialog = self.Get()) {
      dialog->Open(remembered, std::move(answer));
    } else {
      answer(std::nullopt);
    }
  });
}

void SignInDialog::OnDestroy() {
  // Unregistered first, so a callback run by Close cannot reach this dialog again through the
  // prompt.
  GameServiceScript::SetNamePrompt({});
  if (_answer) Close(false);
}

void SignInDialog::Open(const std::string& remembered, GameServiceScript::NameAnswer answer) {
  if (_answer) _answer(std::nullopt);  // a dialog already open gives way to the new request
  _answer = std::move(answer);
  if (remembered.empty()) {
    Click_NewName();
  } else {
    ShowName(remembered);
  }
  if (engine::UiGroup* group = _data.panel.Get()) group->SetShown(true);
}

void SignInDialog::Click_SignIn() { Close(true); }

void SignInDialog::Click_NewName() {
  ShowName(kNewNamePrefix + std::to_string(GetRuntime().Rng().Range(1000, 10000)));
}

void SignInDialog::Click_Cancel() { Close(false); }

void SignInDialog::ShowName(std::string name) {
  _name = std::move(name);
  if (engine::UiText* text = _data.nameText.Get()) text->SetText(_name);
}

void SignInDialog::Close(bool signIn) {
  if (engine::UiGroup* group = _data.panel.Get()) group->SetShown(false);
  // Emptied before the call: the callback may open the dialog again, and clearing afterwards would
  // drop the new request's answer.
  GameServiceScript::NameAnswer answer = std::move(_answer);
  _answer = nullptr;
  if (answer) answer(signIn ? std::optional<std::string>(_name) : std::nullopt);
}

}  // namespace game
