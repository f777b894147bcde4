/*
 * Checks NetworkView and the service's side of it: remote calls, ownership, view ids and
 * instantiation from templates. A Receiver registers its methods in Awake and records what
 * arrives, so a test sends through the view with Rpc and then reads the Receiver. Offline, calls
 * and ownership changes take effect inside the call. Online, the tests look at what was handed to
 * the scripted back end, push the server's answer and run a frame before they expect the effect.
 * Misuse is expected to leave a log line, which LogCapture lets the tests search.
 */
#include "platform/net/network_view.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "platform/net/net_fixture.h"

using wire::NetTable;
using wire::NetValue;
using platform::NetworkView;
using platform::RpcTarget;

namespace {

// A component with remote-callable methods; notes what its view looked like in Awake.
class Receiver : public engine::Component {
 public:
  void Awake() override {
    // The view must be on the same object by the time Awake runs, or this would dereference null.
    NetworkView& view = *Object().GetComponent<NetworkView>();
    idInAwake = view.ViewId();
    ownerInAwake = view.OwnerActor();
    // The template arguments are the signature that incoming arguments are checked against; the
    // handler captures this component, so its results end up in the fields below.
    view.RegisterRpc<int32_t>("Ping", [this](int32_t n) { pings.push_back(n); });
    view.RegisterRpc<>("Fail", [] { throw std::runtime_error("handler broke"); });
    view.RegisterRpc<bool, int32_t, float, std::string, std::vector<int32_t>, std::vector<float>, engine::Vec2,
                     engine::Vec3, NetTable>(
        "Everything", [this](bool b, int32_t i, float f, std::string s, std::vector<int32_t> ia,
                             std::vector<float> fa, engine::Vec2 v2, engine::Vec3 v3, NetTable t) {
          // Packs the typed parameters back into NetValues in their original order, so one
          // comparison with the sent arguments covers value, kind and position.
          everything = {NetValue(b), NetValue(i),  NetValue(f),  NetValue(std::move(s)), NetValue(std::move(ia)),
                        NetValue(std::move(fa)), NetValue(v2), NetValue(v3), NetValue(std::move(t))};
        });
  }

  std::vector<int32_t> pings;
  std::vector<NetValue> everything;
  // Starts at a value the tests do not use as an id, so a recorded id proves that Awake ran and
  // saw it.
  int32_t idInAwake = -1;
  int32_t ownerInAwake = -1;
};

class NetworkViewTest : public NetFixture {
 protected:
  // Makes an object with a fixed view id, as opposed to one handed out by Instantiate. The view is
  // added before the Receiver, whose Awake looks it up.
  engine::GameObject& MakeObject(const std::string& name, int32_t viewId) {
    engine::GameObject& object = scene.CreateObject(name);
    object.AddComponent<NetworkView>(viewId);
    object.AddComponent<Receiver>();
    return object;
  }

  void RegisterBallTemplate() {
    // The builder gives its views no ids; the service assigns them when it instantiates the
    // template.
    net.RegisterTemplate("Ball", [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
      engine::GameObject& ball = s.CreateObject("Ball", parent);
      ball.AddComponent<Receiver>();  // before its view: ids must be there for every Awake
      ball.AddComponent<NetworkView>();
      // A second view on a child object, so that one instantiation needs two ids.
      engine::GameObject& child = s.CreateObject("Shadow", &ball.GetTransform());
      child.AddComponent<NetworkView>();
      child.AddComponent<Receiver>();
      return ball;
    });
  }

  static NetworkView& ViewOf(engine::GameObject& object) { return *object.GetComponent<NetworkView>(); }
  static Receiver& ReceiverOf(engine::GameObject& object) { return *object.GetComponent<Receiver>(); }

  engine::LogCapture log;
};

TEST_F(NetworkViewTest, OfflineBothTargetsRunAtOnceInsideTheCall) {
  ConnectOfflineInRoom();
  engine::GameObject& object = MakeObject("Row", 5);
  ViewOf(object).Rpc("Ping", RpcTarget::All, {1});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1}));
  ViewOf(object).Rpc("Ping", RpcTarget::AllViaServer, {2});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1, 2}));
  // Frames pass to show that the calls were not also queued: a second delivery would make the list
  // longer than {1, 2}.
  RunFrames(2);
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1, 2}));
}

TEST_F(NetworkViewTest, OfflineCallsRunOutsideARoomToo) {
  ConnectOffline();
  engine::GameObject& object = MakeObject("Row", 5);
  // Offline a connection is enough for a remote call; online the same call would be dropped
  // without a room.
  ViewOf(object).Rpc("Ping", RpcTarget::AllViaServer, {4});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{4}));
}

TEST_F(NetworkViewTest, CallsThatDoNotMatchAreDroppedWithALogLine) {
  ConnectOfflineInRoom();
  engine::GameObject& object = MakeObject("Row", 5);
  struct Case {
    const char* method;
    std::vector<NetValue> args;
    const char* line;
  };
  // Argument kinds and count must match exactly: 7.0f is not converted to int32, and an extra
  // argument is not ignored.
  const std::vector<Case> cases = {
      {"Ping", {NetValue("7")}, "Remote call 'Ping' dropped: view 5 expects (int32), got (string)"},
      {"Ping", {NetValue(7.0f)}, "Remote call 'Ping' dropped: view 5 expects (int32), got (float)"},
      {"Ping", {}, "Remote call 'Ping' dropped: view 5 expects (int32), got ()"},
      {"Ping", {NetValue(7), NetValue(8)}, "Remote call 'Ping' dropped: view 5 expects (int32), got (int32, int32)"},
      {"Pong", {NetValue(7)}, "Remote call 'Pong' dropped: view 5 of 'Row' has no method of that name"},
  };
  for (const Case& c : cases) {
    for (const RpcTarget target : {RpcTarget::All, RpcTarget::AllViaServer}) {
      // Cleared for each call, so a line left by the previous target cannot satisfy the check for
      // this one.
      log.Clear();
      ViewOf(object).Rpc(c.method, target, c.args);
      EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
  }
  // None of the ten calls, five cases for two targets, may have reached the handler.
  EXPECT_TRUE(ReceiverOf(object).pings.empty());
}

TEST_F(NetworkViewTest, EveryArgumentKindReachesTheMethod) {
  ConnectOfflineInRoom();
  engine::GameObject& object = MakeObject("Ball", 5);
  const std::vector<NetValue> args = {NetValue(true),
                                      NetValue(-3),
                                      NetValue(0.25f),
                                      NetValue("text"),
                                      NetValue(std::vector<int32_t>{51, 96}),
                                      NetValue(std::vector<float>{0.5f}),
                                      NetValue(engine::Vec2{-1, 0}),
                                      NetValue(engine::Vec3{1, 2, 3}),
                                      NetValue(NetTable{{"TL", NetValue(3)}})};
  // Sent with AllViaServer, which offline still runs inside the call, so the result can be
  // compared without running a frame.
  ViewOf(object).Rpc("Everything", RpcTarget::AllViaServer, args);
  EXPECT_EQ(ReceiverOf(object).everything, args);
}

TEST_F(NetworkViewTest, ANameIsRegisteredOncePerView) {
  engine::GameObject& object = MakeObject("Row", 5);
  // Receiver's Awake has already registered the name, so this attempt returns false even though
  // its signature differs.
  EXPECT_FALSE(ViewOf(object).RegisterRpc<float>("Ping", [](float) {}));
  EXPECT_TRUE(log.Contains("Network view 5 of 'Row': remote call 'Ping' is registered already; kept the first"));
  ConnectOffline();
  // An int32 argument still fits, which proves that the first handler and its signature were kept;
  // the float version would have dropped the call.
  ViewOf(object).Rpc("Ping", RpcTarget::All, {9});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{9}));
}

TEST_F(NetworkViewTest, AMethodThatThrowsIsLoggedAndTheGameGoesOn) {
  ConnectOffline();
  engine::GameObject& object = MakeObject("Row", 5);
  // The exception is caught and logged and does not come out of Rpc; the next call shows that the
  // view still works.
  ViewOf(object).Rpc("Fail", RpcTarget::All);
  EXPECT_TRUE(log.Contains("Remote call 'Fail' on view 5 failed: handler broke"));
  ViewOf(object).Rpc("Ping", RpcTarget::All, {1});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1}));
}

TEST_F(NetworkViewTest, NothingIsSentOutsideARoomOnline) {
  engine::GameObject& object = MakeObject("Ball", 5);
  // Not connected at all, so the call is dropped and the log names the state.
  ViewOf(object).Rpc("Ping", RpcTarget::All, {1});
  EXPECT_TRUE(log.Contains("Remote call 'Ping' dropped: not in a room (Disconnected)"));

  ScriptedBackend& backend = UseOnline();
  ASSERT_TRUE(net.ConnectUsingSettings());
  backend.Push([](platform::BackendListener& listener) { listener.OnBackendConnected(); });
  RunFrames(1);
  // Connected online but without a room, the call is still dropped: no handler runs here and
  // nothing goes to the back end.
  ViewOf(object).Rpc("Ping", RpcTarget::All, {2});
  EXPECT_TRUE(log.Contains("Remote call 'Ping' dropped: not in a room (ConnectedToMaster)"));
  EXPECT_TRUE(ReceiverOf(object).pings.empty());
  EXPECT_TRUE(backend.sentRpcs.empty());
}

TEST_F(NetworkViewTest, AViewWithoutAnIdSendsNothing) {
  ConnectOfflineInRoom();
  // Id 0 marks a view without an id, so a receiver could not be addressed and the call is refused.
  engine::GameObject& object = MakeObject("Loose", 0);
  ViewOf(object).Rpc("Ping", RpcTarget::All, {1});
  EXPECT_TRUE(log.Contains("Remote call 'Ping' dropped: the view of 'Loose' has no id"));
  EXPECT_TRUE(ReceiverOf(object).pings.empty());
}

TEST_F(NetworkViewTest, OnlineAllRunsHereAndViaServerWaitsForTheServer) {
  ConnectOnlineInRoom(1, 1);
  engine::GameObject& object = MakeObject("Ball", 5);

  // All runs the local handler at once and also sends the message.
  ViewOf(object).Rpc("Ping", RpcTarget::All, {1});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1}));
  // AllViaServer only sends: the local handler waits for the server to return the message, so the
  // list is still {1}.
  ViewOf(object).Rpc("Ping", RpcTarget::AllViaServer, {2});
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1}));
  ASSERT_EQ(online->sentRpcs.size(), 2u);
  EXPECT_EQ(online->sentRpcs[0].target, RpcTarget::All);
  EXPECT_EQ(online->sentRpcs[1].target, RpcTarget::AllViaServer);
  EXPECT_EQ(online->sentRpcs[1].message.viewId, 5);
  EXPECT_EQ(online->sentRpcs[1].message.method, "Ping");
  EXPECT_EQ(online->sentRpcs[1].message.senderActor, 1);

  // Copied out of the back end's list, because the closure that replays it runs later.
  const platform::RpcMessage echo = online->sentRpcs[1].message;
  online->Push([echo](platform::BackendListener& listener) {
    listener.OnBackendRpc(echo);
    // The fields are view id, method, arguments and sender. Id 99 belongs to no view, and the next
    // message has a bool where int32 is expected, so both are dropped with a log line.
    listener.OnBackendRpc(platform::RpcMessage{99, "Ping", {NetValue(3)}, 2});
    listener.OnBackendRpc(platform::RpcMessage{5, "Ping", {NetValue(true)}, 2});
  });
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1}));
  RunFrames(1);
  // Of the three messages just the echo matched, which adds its 2.
  EXPECT_EQ(ReceiverOf(object).pings, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(log.Contains("Remote call 'Ping' dropped: no network view with id 99"));
  EXPECT_TRUE(log.Contains("Remote call 'Ping' dropped: view 5 expects (int32), got (bool)"));
}

TEST_F(NetworkViewTest, OwnershipOffline) {
  engine::GameObject& object = MakeObject("Ball", 5);
  NetworkView& view = ViewOf(object);
  EXPECT_FALSE(view.IsMine());  // not connected: nobody's master client

  ConnectOfflineInRoom();
  EXPECT_EQ(view.OwnerActor(), NetworkView::kRoomOwner);
  EXPECT_TRUE(view.IsMine());  // the room's, and this peer is its master client
  // Offline the request is granted inside the call, and the owner becomes this peer's actor
  // number, 1.
  view.RequestOwnership();
  EXPECT_EQ(view.OwnerActor(), 1);
  EXPECT_TRUE(view.IsMine());
  // The new owner need not be in the room: there is no actor 2 here, yet the view stops being this
  // peer's.
  view.TransferOwnership(2);
  EXPECT_EQ(view.OwnerActor(), 2);
  EXPECT_FALSE(view.IsMine());
}

TEST_F(NetworkViewTest, OwnershipOnlineChangesWhenTheServerAgrees) {
  // Actor 2 is local and actor 1 is master client, so a view owned by the room does not count as
  // this peer's.
  ConnectOnlineInRoom(2, 1);
  engine::GameObject& object = MakeObject("Ball", 5);
  NetworkView& view = ViewOf(object);
  EXPECT_FALSE(view.IsMine());
  view.RequestOwnership();
  ASSERT_EQ(online->ownershipRequests.size(), 1u);
  // The pair is view id 5 and the requesting actor 2. Sending it changes nothing here, as the next
  // check shows.
  EXPECT_EQ(online->ownershipRequests[0], (std::pair<int32_t, int32_t>{5, 2}));
  EXPECT_FALSE(view.IsMine());
  // The server's answer names the view and its new owner; the owner changes when the frame
  // delivers it.
  online->Push([](platform::BackendListener& listener) { listener.OnBackendOwnerChanged(5, 2); });
  RunFrames(1);
  EXPECT_TRUE(view.IsMine());
}

TEST_F(NetworkViewTest, InstantiatedViewsGetPlayerTimesAThousandPlusACounter) {
  RegisterBallTemplate();
  ConnectOfflineInRoom();
  engine::GameObject* first = net.Instantiate("Ball", {1, 2, 0});
  // The last argument is the instantiation data, which the new object's view hands back through
  // InstantiationData.
  engine::GameObject* second = net.Instantiate("Ball", {0, 0, 0}, {}, 0, {NetValue(7)});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  engine::GameObject& firstShadow = first->GetTransform().GetChild(0)->Object();

  // Actor 1 gives 1 * 1000, and the counter goes on across views and instantiations: 1001 for the
  // first ball, 1002 for its Shadow, 1003 for the second ball.
  EXPECT_EQ(ViewOf(*first).ViewId(), 1001);
  EXPECT_EQ(ViewOf(firstShadow).ViewId(), 1002);
  EXPECT_EQ(ViewOf(*second).ViewId(), 1003);
  EXPECT_EQ(net.FindView(1002), &ViewOf(firstShadow));
  EXPECT_EQ(first->GetTransform().Position(), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(ViewOf(*first).OwnerActor(), 1);
  EXPECT_TRUE(ViewOf(*first).IsMine());
  EXPECT_EQ(ViewOf(*second).InstantiationData(), (std::vector<NetValue>{NetValue(7)}));
  // Set before Awake, even for a component added before the view.
  EXPECT_EQ(ReceiverOf(*first).idInAwake, 1001);
  EXPECT_EQ(ReceiverOf(*first).ownerInAwake, 1);

  // An assigned id works like a fixed one for remote calls.
  ViewOf(*second).Rpc("Ping", RpcTarget::AllViaServer, {5});
  EXPECT_EQ(ReceiverOf(*second).pings, (std::vector<int32_t>{5}));
}

TEST_F(NetworkViewTest, InstantiationNeedsARoomAndAKnownTemplate) {
  RegisterBallTemplate();
  ConnectOffline();
  // The template is known here, so the missing room alone causes the refusal.
  EXPECT_EQ(net.Instantiate("Ball", {}), nullptr);
  EXPECT_TRUE(log.Contains("Network instantiation of 'Ball' refused: not in a room"));
  ASSERT_TRUE(net.CreateRoom("Room"));
  // Now in a room, so the refusal comes from the unknown name.
  EXPECT_EQ(net.Instantiate("Goalkeeper", {}), nullptr);
  EXPECT_TRUE(log.Contains("Network instantiation of 'Goalkeeper' refused: no template of that name"));
}

TEST_F(NetworkViewTest, OnlineInstantiationIsSentAndBuiltAlikeOnTheOtherPeer) {
  RegisterBallTemplate();
  ConnectOnlineInRoom(2, 1);
  engine::GameObject* mine = net.Instantiate("Ball", {3, 0, 0});
  ASSERT_NE(mine, nullptr);
  // The object is built here at once, without waiting for the server. Actor 2 gives 2 * 1000 + 1.
  EXPECT_EQ(ViewOf(*mine).ViewId(), 2001);
  ASSERT_EQ(online->instantiations.size(), 1u);
  const platform::InstantiateMessage& sent = online->instantiations[0];
  EXPECT_EQ(sent.templateName, "Ball");
  EXPECT_EQ(sent.creatorActor, 2);
  // The ids travel with the message, root first and then the child, so that the other peer can
  // give its copy the same ones.
  EXPECT_EQ(sent.viewIds, (std::vector<int32_t>{2001, 2002}));

  // Turns the message just sent into one from actor 1, with ids from that actor's range and a
  // position of its own.
  platform::InstantiateMessage theirs = sent;
  theirs.creatorActor = 1;
  theirs.viewIds = {1001, 1002};
  theirs.position = {-3, 0, 0};
  online->Push([theirs](platform::BackendListener& listener) { listener.OnBackendInstantiate(theirs); });
  RunFrames(1);
  NetworkView* copy = net.FindView(1001);
  ASSERT_NE(copy, nullptr);
  // The owner is the creator named in the message, not the peer that builds the copy.
  EXPECT_EQ(copy->OwnerActor(), 1);
  EXPECT_FALSE(copy->IsMine());
  EXPECT_EQ(copy->GetTransform().Position(), (engine::Vec3{-3, 0, 0}));
  // The second id in the list went to the child, so both peers address the same part of the
  // object.
  EXPECT_EQ(net.FindView(1002)->Object().Name(), "Shadow");
}

TEST_F(NetworkViewTest, ATakenIdKeepsItsFirstView) {
  engine::GameObject& first = MakeObject("Row 1", 5);
  // Creating a second view with id 5 is not fatal: the clash is logged and lookups keep giving the
  // first view.
  MakeObject("Row 2", 5);
  EXPECT_TRUE(log.Contains("Network view id 5 of 'Row 2' is taken by 'Row 1'; remote calls reach only the first"));
  EXPECT_EQ(net.FindView(5), &ViewOf(first));
}

TEST_F(NetworkViewTest, ADestroyedViewIsNoLongerFound) {
  engine::GameObject& object = MakeObject("Row", 5);
  ASSERT_EQ(net.FindView(5), &ViewOf(object));
  runtime.Destroy(object);
  // The id is checked after a frame has run, when the destroyed object's view is expected to be
  // gone.
  RunFrames(1);
  EXPECT_EQ(net.FindView(5), nullptr);
  // The id is free again, so a new view can take it.
  MakeObject("New Row", 5);
  EXPECT_NE(net.FindView(5), nullptr);
}

TEST_F(NetworkViewTest, AChangedIdMovesTheView) {
  engine::GameObject& object = MakeObject("Row", 5);
  // The old id has to stop finding the view as well, or one view would answer to both 5 and 6.
  ViewOf(object).SetViewId(6);
  EXPECT_EQ(net.FindView(5), nullptr);
  EXPECT_EQ(net.FindView(6), &ViewOf(object));
}

}  // namespace
