/*
 * Gives the network tests a connected service in a few calls and a record of what it reports.
 * CallbackJournal turns callbacks into strings in a vector the test owns, so order and content can
 * be compared in one expectation. NetFixture owns the service; its online helpers queue the
 * server's answers on the scripted back end and run a frame after them, since an answer has no
 * effect before that.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime_fixture.h"
#include "platform/net/multiplayer_callbacks.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/scripted_backend.h"

// Writes every callback it gets, by name, into a journal.
class CallbackJournal : public platform::MultiplayerCallbacks {
 public:
  // Keeps a reference, so the vector must outlive the journal object; several journals may share
  // one vector.
  explicit CallbackJournal(std::vector<std::string>& journal) : _journal(journal) {}

  void OnConnectedToMaster() override { _journal.push_back("OnConnectedToMaster"); }
  void OnDisconnected(platform::DisconnectCause cause) override {
    _journal.push_back("OnDisconnected " + std::string(platform::DisconnectCauseName(cause)));
  }
  void OnJoinedLobby() override { _journal.push_back("OnJoinedLobby"); }
  void OnRoomListUpdate(const std::vector<platform::RoomInfo>& rooms) override {
    _journal.push_back("OnRoomListUpdate " + std::to_string(rooms.size()));
  }
  void OnCreatedRoom() override { _journal.push_back("OnCreatedRoom"); }
  // The message is left out, so expectations depend on the failure's name alone.
  void OnCreateRoomFailed(platform::RoomFailure failure, const std::string&) override {
    _journal.push_back("OnCreateRoomFailed " + std::string(platform::RoomFailureName(failure)));
  }
  void OnJoinedRoom() override { _journal.push_back("OnJoinedRoom"); }
  void OnJoinRoomFailed(platform::RoomFailure failure, const std::string&) override {
    _journal.push_back("OnJoinRoomFailed " + std::string(platform::RoomFailureName(failure)));
  }
  void OnLeftRoom() override { _journal.push_back("OnLeftRoom"); }
  void OnPlayerEnteredRoom(const platform::NetPlayer& player) override {
    _journal.push_back("OnPlayerEnteredRoom " + std::to_string(player.actorNumber));
  }
  void OnPlayerLeftRoom(const platform::NetPlayer& player) override {
    _journal.push_back("OnPlayerLeftRoom " + std::to_string(player.actorNumber));
  }
  void OnPlayerAway(const platform::NetPlayer& player) override {
    _journal.push_back("OnPlayerAway " + std::to_string(player.actorNumber));
  }
  void OnPlayerBack(const platform::NetPlayer& player) override {
    _journal.push_back("OnPlayerBack " + std::to_string(player.actorNumber));
  }
  void OnRejoinFailed(const std::string& reason) override { _journal.push_back("OnRejoinFailed " + reason); }

 private:
  std::vector<std::string>& _journal;
};

// A runtime with a multiplayer service; online paths run on a ScriptedBackend.
class NetFixture : public RuntimeFixture {
 protected:
  // The connecting helpers return void because ASSERT_TRUE leaves the function with a plain
  // return. UseOnline returns a reference and so has no such check.
  void ConnectOffline() {
    net.Settings().startInOfflineMode = true;
    ASSERT_TRUE(net.ConnectUsingSettings());
  }

  void ConnectOfflineInRoom() {
    ConnectOffline();
    ASSERT_TRUE(net.CreateRoom("Test Room"));
  }

  ScriptedBackend& UseOnline() {
    auto backend = std::make_unique<ScriptedBackend>();
    // The raw pointer is taken before the move, which leaves `backend` empty. It lets the test
    // script a back end that the service now owns.
    online = backend.get();
    net.SetOnlineBackend(std::move(backend));
    return *online;
  }

  // Online, in a room of two places as `localActor`, with `masterActor` as its master client;
  // `created` when this peer made the room.
  void ConnectOnlineInRoom(int32_t localActor, int32_t masterActor, bool created = false) {
    // A back end the test has already installed, and may have scripted, is kept.
    if (!online) UseOnline();
    net.Settings().startInOfflineMode = false;
    ASSERT_TRUE(net.ConnectUsingSettings());
    online->Push([](platform::BackendListener& listener) { listener.OnBackendConnected(); });
    RunFrames(1);
    if (net.State() == platform::ClientState::JoiningLobby) {  // a callback asked for the lobby
      online->Push([](platform::BackendListener& listener) { listener.OnBackendJoinedLobby(); });
      RunFrames(1);
    }
    // The service has to make a room request first, even when `created` is false; the entry pushed
    // below decides what the peer finds.
    ASSERT_TRUE(net.CreateRoom("Online Room"));
    platform::RoomEntry entry;
    entry.room.name = "Online Room";
    entry.room.maxPlayers = 2;
    entry.room.playerCount = 1;
    // Only the local player is listed, which matches playerCount 1. With localActor 2 and
    // masterActor 1 the master client is thus not among the players.
    entry.players = {platform::NetPlayer{localActor, "Player", "local"}};
    entry.localActor = localActor;
    entry.masterActor = masterActor;
    entry.created = created;
    // Captured by copy, so the queued closure does not depend on this local; it runs in the frame
    // below.
    online->Push([entry](platform::BackendListener& listener) { listener.OnBackendRoomEntered(entry); });
    RunFrames(1);
    ASSERT_TRUE(net.InRoom());
  }

  // Built from the base class's `runtime`, which therefore exists before the service and is
  // destroyed after it.
  platform::MultiplayerService net{runtime};
  ScriptedBackend* online = nullptr;  // owned by `net`
};
