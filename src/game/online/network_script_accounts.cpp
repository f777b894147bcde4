// NetworkScript's shared statistics account: the login, register, read and write tasks and the
// counter changes that lead to writes.
#include <spdlog/fmt/fmt.h>

#include <utility>

#include "engine/core/log.h"
#include "game/online/network_script.h"
#include "game/store/security.h"
#include "platform/http/account_client.h"
#include "wire/utf.h"

namespace game {
namespace {

using platform::AccountClient;

}  // namespace

void NetworkScript::Restart(engine::TaskHandle& handle, const char* name, engine::Task task) {
  StopTask(handle);
  handle = StartTask(name, std::move(task));
}

void NetworkScript::StartLogin() { Restart(_onLoginUser, "OnLoginUser", OnLoginUser(_username, _password)); }

void NetworkScript::StartRegister() {
  Restart(_onRegisterUser, "OnRegisterUser", OnRegisterUser(_username, _password));
}

void NetworkScript::GetData() { Restart(_onGetData, "OnGetData", OnGetData()); }

void NetworkScript::SetData() { Restart(_onSetData, "OnSetData", OnSetData()); }

void NetworkScript::StopReading() {
  StopTask(_onGetData);
  _onGetData = {};
}

void NetworkScript::ChangeRoomCount(int32_t count) {
  _data.roomCount = count;
  SetData();
}

void NetworkScript::ChangePlayerCount(int32_t count) {
  _data.playerCount = count;
  SetData();
}

platform::AccountClient& NetworkScript::Accounts() {
  if (!_accounts) {
    const AccountSettings& settings = AccountConfiguration();
    _accounts = std::make_unique<platform::AccountClient>(settings.serverUrl, settings.timeout);
  }
  return *_accounts;
}

std::string NetworkScript::PasswordText(const std::string& passPhrase) {
  return wire::Utf16ToUtf8(Security::EncriptMD5(wire::Utf8ToUtf16(passPhrase)));
}

engine::Task NetworkScript::OnLoginUser(std::string username, std::string password) {
  platform::AccountOperation login = Accounts().LogIn(username, PasswordText(password));
  while (login.MoveNext()) co_await login.Current();
  const std::string& result = login.Result();
  if (result == AccountClient::kSuccess) {
    engine::Log::Info("Login Success");
    GetData();
  } else if (result == AccountClient::kUserError) {
    engine::Log::Info("Username not found");
    StartRegister();
  } else if (result == AccountClient::kPassError) {
    engine::Log::Info("Password incorrect");
  } else {
    engine::Log::Info("Login error unknown reason");
  }
  _onLoginUser = {};
}

engine::Task NetworkScript::OnRegisterUser(std::string username, std::string password) {
  platform::AccountOperation registration = Accounts().Register(username, PasswordText(password), "");
  while (registration.MoveNext()) co_await registration.Current();
  const std::string& result = registration.Result();
  if (result == AccountClient::kSuccess) {
    engine::Log::Info("Registeration complete, username: " + username);
    StartLogin();
  } else if (result == AccountClient::kUserError) {
    engine::Log::Info("Username " + username + " Already Taken");
  } else {
    engine::Log::Info("Unknown error at registeration");
  }
  _onRegisterUser = {};
}

engine::Task NetworkScript::OnGetData() {
  for (;;) {
    platform::AccountOperation read = Accounts().ReadData(_username, PasswordText(_password));
    while (read.MoveNext()) co_await read.Current();
    const std::string& text = read.Result();
    if (text == AccountClient::kReadError) {
      engine::Log::Info("GetData Error: Unknown Error. Please try again later.");
    } else if (const std::optional<std::string> unusable = _data.Overwrite(text)) {
      // A new account's empty text, or whatever else the service holds: the record stays as it is
      // and the loop goes on.
      engine::Log::Warning(fmt::format("GetData: the data text is no statistics record ({}), kept {}: \"{}\"",
                                       *unusable, _data.GetJson(), text));
    } else {
      engine::Log::Info("GetData Success. Data: " + text);
      success_LoginAndGetData_LoginUser.Invoke(_data);
    }
    co_await engine::WaitSeconds(kReadIntervalSeconds);
  }
}

engine::Task NetworkScript::OnSetData() {
  platform::AccountOperation write = Accounts().WriteData(_username, PasswordText(_password), _data.GetJson());
  while (write.MoveNext()) co_await write.Current();
  if (write.Result() == AccountClient::kSuccess) {
    engine::Log::Info("SetData Success: " + _data.GetJson());  // made anew: shows changes since the write began
  } else {
    engine::Log::Info("SetData Error: Unknown Error. Please try again later.");
  }
  _onSetData = {};
}

}  // namespace game
