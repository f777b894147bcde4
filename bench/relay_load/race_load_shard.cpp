#include "relay_load/race_load_shard.h"

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "wire/relay/relay_codec.h"
#include "wire/relay/relay_protocol.h"
#include "wire/relay/remote_call_names.h"

namespace bench {

namespace r = wire::relay;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kCallInterval = std::chrono::microseconds(1'000'000 / 60);
constexpr auto kStateInterval = std::chrono::milliseconds(50);
constexpr int32_t kRows = 14;
// Each player of a room may hold its lobby link and its seat's at once.
constexpr size_t kPeersPerRoom = 4;
// ENet resends and pings only within a service call; rooms with nothing to read get one this often.
constexpr auto kFullServiceInterval = std::chrono::milliseconds(10);

// Stamps that wrap: only differences of a few seconds are read.
uint32_t StampUs(Clock::time_point at) {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count());
}
int64_t SinceUs(uint32_t stamp, Clock::time_point now) {
  return static_cast<int32_t>(StampUs(now) - stamp);
}
int32_t StampMs(Clock::time_point at) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count()));
}

r::ViewState State(int32_t view, float y) { return r::ViewState{view, {1.5f, y}, 0.25f, {0.f, -3.f}}; }

}  // namespace

RaceLoadShard::RaceLoadShard(ShardPlan plan) : _plan(std::move(plan)) {
  for (size_t i = 0; i < _plan.rooms; ++i) {
    auto room = std::make_unique<Room>();
    room->name = _plan.roomPrefix + std::to_string(i);
    // A socket per room, as the players of different rooms sit on different devices: one shared by
    // many rooms would have the relay's workers contend for it.
    room->link.reset(enet_host_create(nullptr, kPeersPerRoom, r::kChannelCount, 0, 0));
    if (room->link == nullptr) throw std::runtime_error("no ENet client host");
    for (bool master : {true, false}) {
      auto player = std::make_unique<Player>();
      player->room = room.get();
      player->master = master;
      (master ? room->host : room->guest) = player.get();
      _players.push_back(std::move(player));
    }
    _rooms.push_back(std::move(room));
  }
  _figures.players = _players.size();
}

void RaceLoadShard::HostDeleter::operator()(ENetHost* host) const { enet_host_destroy(host); }

RaceLoadShard::~RaceLoadShard() {
  if (_thread.joinable()) _thread.join();
}

void RaceLoadShard::Start() {
  for (auto& player : _players) player->lobby = Connect(_plan.relayPort, *player);
  _thread = std::thread([this] { Run(); });
}

ShardFigures RaceLoadShard::Finish() {
  if (_thread.joinable()) _thread.join();
  return _figures;
}

ENetPeer* RaceLoadShard::Connect(uint16_t port, Player& player) {
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  ENetPeer* peer = enet_host_connect(player.room->link.get(), &address, r::kChannelCount, 0);
  if (peer == nullptr) throw std::runtime_error("the load host is out of peers");
  peer->data = &player;
  return peer;
}

bool RaceLoadShard::Measuring(Clock::time_point now) const {
  return now >= _plan.measureFrom && now < _plan.measureUntil;
}

void RaceLoadShard::Run() {
  std::vector<pollfd> sockets;
  for (auto& room : _rooms) sockets.push_back(pollfd{static_cast<int>(room->link->socket), POLLIN, 0});
  Clock::time_point nextFullService = Clock::now();
  for (;;) {
    poll(sockets.data(), sockets.size(), 1);
    const Clock::time_point now = Clock::now();
    if (now >= _plan.measureUntil) {
      const Datagrams total = CountDatagrams();
      _figures.datagramsToRelay = total.sent - _figures.datagramsToRelay;
      _figures.datagramsFromRelay = total.received - _figures.datagramsFromRelay;
      break;
    }
    if (!_windowOpened && now >= _plan.measureFrom) {
      _windowOpened = true;
      _figures.racing = static_cast<uint64_t>(
          std::count_if(_players.begin(), _players.end(), [](const auto& p) { return p->racing; }));
      const Datagrams total = CountDatagrams();
      _figures.datagramsToRelay = total.sent;
      _figures.datagramsFromRelay = total.received;
    }
    const bool everyRoom = now >= nextFullService;
    if (everyRoom) nextFullService = now + kFullServiceInterval;
    for (size_t i = 0; i < sockets.size(); ++i) {
      if (everyRoom || sockets[i].revents != 0) Serve(_rooms[i]->link.get(), now);
    }
    SendDue(now);
    for (auto& room : _rooms) enet_host_flush(room->link.get());
  }
  for (auto& player : _players) {
    for (ENetPeer* peer : {player->lobby, player->seated}) {
      if (peer != nullptr) enet_peer_disconnect_now(peer, 0);
    }
  }
}

void RaceLoadShard::Serve(ENetHost* link, Clock::time_point now) {
  ENetEvent event;
  int got = enet_host_service(link, &event, 0);
  while (got > 0) {
    auto* player = static_cast<Player*>(event.peer->data);
    if (player != nullptr && event.type == ENET_EVENT_TYPE_CONNECT) {
      Send(event.peer, r::Hello{r::kProtocolVersion, r::kGameVersion, "load", "Load"});
    } else if (player != nullptr && event.type == ENET_EVENT_TYPE_RECEIVE) {
      std::string error;
      const auto message =
          r::RelayCodec::Decode(std::span<const uint8_t>(event.packet->data, event.packet->dataLength), error);
      if (message) Handle(*player, event.peer, *message, now);
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    got = enet_host_check_events(link, &event);
  }
}

RaceLoadShard::Datagrams RaceLoadShard::CountDatagrams() const {
  Datagrams total;
  for (const auto& room : _rooms) {
    total.sent += room->link->totalSentPackets;
    total.received += room->link->totalReceivedPackets;
  }
  return total;
}

void RaceLoadShard::Handle(Player& player, ENetPeer* peer, const r::Message& message, Clock::time_point now) {
  const bool measuring = Measuring(now);
  if (const auto* call = std::get_if<r::RemoteCall>(&message)) {
    // State travels unsequenced and could pass the reliable instantiation; the call after it cannot.
    if (call->senderActor == player.actor) player.stating = true;
    if (!measuring || call->args.empty()) return;
    ++_figures.callsReceived;
    if (const wire::NetValue& stamp = call->args.back(); stamp.Type() == wire::NetValueType::Int32) {
      _figures.callLatency.Add(SinceUs(static_cast<uint32_t>(stamp.AsInt32()), now));
    }
    return;
  }
  if (const auto* states = std::get_if<r::ViewStates>(&message)) {
    if (!measuring) return;
    ++_figures.statesReceived;
    const Player& sender = player.master ? *player.room->guest : *player.room->host;
    const auto sent = std::find_if(sender.stateSends.begin(), sender.stateSends.end(),
                                   [&](const StateSend& s) { return s.stampMs == states->sentAtMs; });
    if (sent != sender.stateSends.end()) {
      _figures.stateLatency.Add(SinceUs(sent->stampUs, now));
    } else {
      // Older than the sends kept: late by far more than the goal anyway.
      _figures.stateLatency.Add(int64_t{static_cast<int32_t>(static_cast<uint32_t>(StampMs(now)) -
                                                             static_cast<uint32_t>(states->sentAtMs))} * 1000);
    }
    return;
  }
  if (std::holds_alternative<r::Welcome>(message)) {
    if (peer == player.lobby) player.greeted = true;
    if (peer == player.seated) {
      Send(peer, r::TakeSeat{player.seatToken});
    } else if (player.master) {
      r::RoomSettings settings;
      settings.maxPlayers = 2;
      settings.playerTtlMs = 30000;
      Send(peer, r::CreateRoom{player.room->name, settings});
    } else if (player.room->hostIn) {
      Send(peer, r::JoinRoom{player.room->name, ""});
    }
    return;
  }
  if (const auto* offer = std::get_if<r::SeatOffer>(&message)) {
    player.seatToken = offer->seatToken;
    player.seated = Connect(static_cast<uint16_t>(offer->port), player);
    return;
  }
  if (const auto* entered = std::get_if<r::RoomEntered>(&message)) {
    player.actor = entered->localActor;
    if (player.seated != nullptr && player.lobby != nullptr) {
      enet_peer_disconnect_later(player.lobby, 0);
      player.lobby->data = nullptr;
      player.lobby = nullptr;
    }
    const int32_t ball = player.actor * r::kViewIdsPerActor + 1;
    Send(peer, r::Instantiate{"Player", {0.f, 4.f, 0.f}, {}, 0, {}, {ball}, 0});
    player.racing = true;
    // Spread the players' sends over their intervals, as unsynchronised devices would.
    const auto offset = std::chrono::microseconds((player.actor * 7919 + static_cast<int64_t>(player.room->name.size()) * 104729) % 50000);
    player.nextState = now + offset;
    player.nextCall = now + offset % kCallInterval;
    if (player.master) {
      player.room->hostIn = true;
      Player& guest = *player.room->guest;
      // A guest greeted before the room existed waited for it.
      if (guest.greeted && guest.seated == nullptr && !guest.racing) {
        Send(guest.lobby, r::JoinRoom{player.room->name, ""});
      }
    }
    return;
  }
  if (std::holds_alternative<r::ErrorReport>(message) || std::holds_alternative<r::RoomFailed>(message) ||
      std::holds_alternative<r::Refused>(message)) {
    ++_figures.errorReports;
  }
}

void RaceLoadShard::SendDue(Clock::time_point now) {
  const bool measuring = Measuring(now);
  for (auto& owned : _players) {
    Player& player = *owned;
    if (!player.racing) continue;
    ENetPeer* link = RaceLink(player);
    const int32_t ball = player.actor * r::kViewIdsPerActor + 1;
    if (now >= player.nextCall) {
      player.nextCall += kCallInterval;
      if (player.nextCall < now) player.nextCall = now + kCallInterval;  // a stalled shard does not burst
      Send(link, r::RemoteCall{ball, wire::rpc::kTurn, r::CallTarget::AllViaServer,
                               {wire::NetValue(2.5f), wire::NetValue(wire::Vec2{10.f, 0.f}),
                                wire::NetValue(static_cast<int32_t>(StampUs(Clock::now())))},
                               0});
      if (measuring) ++_figures.callsSent;
    }
    if (player.stating && now >= player.nextState) {
      player.nextState += kStateInterval;
      if (player.nextState < now) player.nextState = now + kStateInterval;
      const Clock::time_point sentAt = Clock::now();
      r::ViewStates states{0, StampMs(sentAt), {State(ball, 3.f)}};
      player.stateSends[player.nextStateSend++ % player.stateSends.size()] = StateSend{states.sentAtMs, StampUs(sentAt)};
      if (player.master) {
        for (int32_t row = 1; row <= kRows; ++row) states.views.push_back(State(row, -2.f * static_cast<float>(row)));
      }
      Send(link, states, true);
      if (measuring) ++_figures.statesSent;
    }
  }
}

void RaceLoadShard::Send(ENetPeer* peer, const r::Message& message, bool state) {
  std::string error;
  const auto bytes = r::RelayCodec::Encode(message, error);
  if (!bytes) throw std::logic_error("the load cannot encode its own message: " + error);
  ENetPacket* packet =
      enet_packet_create(bytes->data(), bytes->size(), state ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
  if (enet_peer_send(peer, state ? r::kStateChannel : r::kReliableChannel, packet) != 0) enet_packet_destroy(packet);
}

}  // namespace bench
