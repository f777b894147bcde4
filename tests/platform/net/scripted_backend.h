/*
 * Plays the server's side of the backend interface from a script. Requests from the service end up
 * in public counters and lists that a test reads afterwards, while the replies are closures queued
 * with Push and run against the attached listener in Poll. No request triggers a reply by itself,
 * so a test has to push the outcome it wants and then let a Poll happen. Attach must come before
 * the first Poll that has something queued.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/backend_listener.h"
#include "platform/net/multiplayer_backend.h"

// A stand-in for the link to a server, for tests of the service's online paths: it records every
// request and reports only what a test pushes, on the next Poll (the service's BeginFrame).
class ScriptedBackend final : public platform::MultiplayerBackend {
 public:
  struct SentRpc {
    platform::RpcMessage message;
    platform::RpcTarget target;
  };
  struct CreatedRoom {
    std::string name;
    platform::RoomOptions options;
  };

  // Runs on the next Poll, in push order.
  void Push(std::function<void(platform::BackendListener&)> arrival) { _arrivals.push_back(std::move(arrival)); }

  void Attach(platform::BackendListener& listener) override { _listener = &listener; }
  // Tells the service that results come later, through Poll, and not from inside the request call.
  bool ReportsAtOnce() const override { return false; }
  void Poll() override {
    // The queue is moved out before it runs, so an arrival that leads to another Push neither
    // disturbs this loop nor runs in it: the new one waits for the next Poll. The clear gives the
    // moved-from vector a known empty state.
    auto arrivals = std::move(_arrivals);
    _arrivals.clear();
    for (auto& arrival : arrivals) arrival(*_listener);
  }

  // True means that the request was taken, not that a connection exists; the same holds for the
  // other requests that return bool.
  bool Connect(const platform::ConnectRequest& request) override {
    connects.push_back(request);
    return true;
  }
  void Disconnect() override { ++disconnects; }
  bool JoinLobby() override {
    ++lobbyJoins;
    return true;
  }
  bool CreateRoom(const std::string& name, const platform::RoomOptions& options) override {
    createdRooms.push_back({name, options});
    return true;
  }
  bool JoinRoom(const std::string& name) override {
    joinedRooms.push_back(name);
    return true;
  }
  bool LeaveRoom() override {
    ++roomLeaves;
    return true;
  }
  bool SetRoomOpen(bool isOpen) override {
    openFlags.push_back(isOpen);
    return true;
  }
  bool SetRoomProperties(const wire::NetTable& changed) override {
    propertyChanges.push_back(changed);
    return true;
  }
  void SendRpc(const platform::RpcMessage& message, platform::RpcTarget target) override {
    sentRpcs.push_back({message, target});
  }
  void SendInstantiate(const platform::InstantiateMessage& message) override { instantiations.push_back(message); }
  void RequestOwnership(int32_t viewId, int32_t requesterActor) override {
    ownershipRequests.emplace_back(viewId, requesterActor);
  }
  void TransferOwnership(int32_t viewId, int32_t newOwnerActor) override {
    ownershipTransfers.emplace_back(viewId, newOwnerActor);
  }
  void SendViewStates(const wire::relay::ViewStates& states) override { sentStates.push_back(states); }

  std::vector<platform::ConnectRequest> connects;
  std::vector<wire::relay::ViewStates> sentStates;
  int disconnects = 0;
  int lobbyJoins = 0;
  std::vector<CreatedRoom> createdRooms;
  std::vector<std::string> joinedRooms;
  int roomLeaves = 0;
  std::vector<bool> openFlags;
  std::vector<wire::NetTable> propertyChanges;
  std::vector<SentRpc> sentRpcs;
  std::vector<platform::InstantiateMessage> instantiations;
  // View id first, then the actor that asks for the view; in the transfers below the second number
  // is the actor that gets it.
  std::vector<std::pair<int32_t, int32_t>> ownershipRequests;
  std::vector<std::pair<int32_t, int32_t>> ownershipTransfers;

 private:
  // Not owned; null until Attach.
  platform::BackendListener* _listener = nullptr;
  std::vector<std::function<void(platform::BackendListener&)>> _arrivals;
};
