/*
 * Sends sample relay messages through RelayCodec and checks that they come back equal, while
 * damaged input is refused with a reason. One table of messages drives four parameterized tests:
 * the round trip, shortened input, a surplus byte and altered bytes. A second table starts from
 * lists of NetValues that encode without error, so a refusal there comes from reading the list as
 * a message. A separate test ties the first table to the last message kind, so that a new kind
 * needs a sample too.
 */
#include "wire/relay/relay_codec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/test_name.h"
#include "wire/net_value_codec.h"

namespace wire::relay {
namespace {

struct MessageCase {
  std::string name;
  Message message;
};

// Shared by the list and room-entered samples, so a listing is tested both inside a RoomList and
// as a part of RoomEntered.
RoomListing ListedRoom() {
  return {"Player's RoomPlayer0b7a", 1, 2, true, true, false, NetTable{{"RoomNickName", "Player's Room"}}};
}

// The user id is derived from the actor number, so Player(1) carries "user-1" and Player(2)
// "user-2". Two players in one list therefore differ in more than one field, and swapping them
// breaks equality.
PlayerEntry Player(int32_t actor, bool active = true) {
  return {actor, "Player", "user-" + std::to_string(actor), active};
}

// One of every kind, with fields that differ from their defaults so a field lost or swapped shows.
std::vector<MessageCase> Messages() {
  // Mixes string values with an integer, so the table nested in the room settings has to keep the
  // type of each value as well as its content.
  const NetTable properties{{"HostName", "Player"}, {"RoomNickName", "Player's Room"}, {"TL", 3}};
  return {
      {"hello", Hello{1, "1", "5f0c-user", "Player"}},
      {"join lobby", JoinLobby{}},
      {"create room", CreateRoom{"Player's RoomPlayer5f0c",
                                 RoomSettings{2, true, false, true, 30000, 0, properties, {"RoomNickName", "HostName"}}}},
      {"join room", JoinRoom{"Player's RoomPlayer5f0c", ""}},
      {"rejoin", JoinRoom{"Player's RoomPlayer5f0c", "9f86d081884c7d65"}},
      {"leave for good", LeaveRoom{true}},
      {"leave to come back", LeaveRoom{false}},
      {"close room", SetRoomOpen{false}},
      {"set time left", SetRoomProperties{NetTable{{"TL", 2}}}},
      {"request ownership", RequestOwnership{2001}},
      {"transfer ownership", TransferOwnership{2001, 1}},
      {"turn via server", RemoteCall{1001, "Call_Turn_RPC", CallTarget::AllViaServer,
                                     {NetValue(-3.5f), NetValue(Vec2{1.5f, -2.f})}, 1}},
      {"spawn to all", RemoteCall{3, "Call_SpawnPlayer_RPC", CallTarget::All, {NetValue(2001)}, 2}},
      {"row layout", RemoteCall{12, "Call_GenerateLandLocate_RPC", CallTarget::AllViaServer,
                                {NetValue(std::vector<int32_t>{1, 0, 2}), NetValue(std::vector<int32_t>{0, 0, 1}),
                                 NetValue(std::vector<int32_t>{2, 2, 0}), NetValue(std::vector<float>{-1.f, .5f, 2.f})},
                                1}},
      {"call without arguments", RemoteCall{2, "Call_PreCountdown_RPC", CallTarget::AllViaServer, {}, 1}},
      {"instantiate ball", Instantiate{"Player", Vec3{-1.f, 4.f, 0.f}, Vec3{0.f, 0.f, 90.f}, 0,
                                       {NetValue(NetTable{{"skin", 4}}), NetValue(true)}, {2001, 2002}, 2}},
      {"view states", ViewStates{1, 123456, {{1001, {0.5f, -3.f}, 45.f, {1.f, -9.5f}}, {12, {0.f, 7.f}, 0.f, {0.f, 1.f}}}}},
      {"no view states", ViewStates{2, 0, {}}},
      {"welcome", Welcome{1}},
      {"refused", Refused{RelayError::GameVersionMismatch, "game version \"2\", the relay serves \"1\""}},
      {"joined lobby", JoinedLobby{}},
      {"room list", RoomList{{ListedRoom(), RoomListing{"gone", 0, 2, false, true, true, {}}}}},
      {"empty room list", RoomList{}},
      {"lobby statistics", LobbyStatistics{7, 3}},
      {"room entered", RoomEntered{ListedRoom(), {Player(1), Player(2, false)}, 2, 1, false, "9f86d081884c7d65"}},
      {"room created", RoomEntered{ListedRoom(), {Player(1)}, 1, 1, true, "2c26b46b68ffc68f"}},
      {"create failed", RoomFailed{true, RoomFailureCode::NameTaken, "a room of that name exists"}},
      {"join failed", RoomFailed{false, RoomFailureCode::Full, "the room is full"}},
      {"left room", LeftRoom{}},
      {"player entered", PlayerEntered{Player(2)}},
      {"player dropped", PlayerLeft{2, false}},
      {"master changed", MasterChanged{2}},
      {"room open changed", RoomOpenChanged{false}},
      {"properties changed", RoomPropertiesChanged{NetTable{{"TL", 1}}}},
      {"owner changed", OwnerChanged{2001, 1}},
      {"error report", ErrorReport{RelayError::NotViewOwner, static_cast<int32_t>(MessageKind::RemoteCall),
                                   "Call_Turn_RPC on view 1001 of actor 1"}},
      {"seat offer", SeatOffer{true, "Player's RoomPlayer5f0c", "127.0.0.1", 28082, "5e884898da280471"}},
      {"take seat", TakeSeat{"5e884898da280471"}},
  };
}

// The check is EXPECT rather than ASSERT because a Google Test ASSERT returns without a value and
// can't be used in a function that returns one. A failed encode marks the test as failed and hands
// back an empty vector, so the caller still runs on, and its loops over the bytes do nothing.
std::vector<uint8_t> EncodeOrFail(const Message& message) {
  std::string error;
  const auto bytes = RelayCodec::Encode(message, error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or(std::vector<uint8_t>{});
}

class RelayMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(RelayMessageTest, DecodesToTheMessageEncoded) {
  const std::vector<uint8_t> bytes = EncodeOrFail(GetParam().message);
  std::string error;
  const auto decoded = RelayCodec::Decode(bytes, error);
  // Must be fatal: the lines below dereference the optional.
  ASSERT_TRUE(decoded) << error;
  // Compared apart from the whole message because EXPECT_EQ prints both kinds on a mismatch, while
  // the EXPECT_TRUE below can report only that equality was false.
  EXPECT_EQ(KindOf(*decoded), KindOf(GetParam().message));
  EXPECT_TRUE(*decoded == GetParam().message);
}

TEST_P(RelayMessageTest, RefusesEveryTruncation) {
  const std::vector<uint8_t> bytes = EncodeOrFail(GetParam().message);
  // Runs from the empty input up to one byte short of the full message, so a 9-byte encoding is
  // tried at lengths 0 to 8. The full length is left out because it must decode.
  for (size_t length = 0; length < bytes.size(); ++length) {
    // Declared inside the loop so that a reason left by an earlier length can't satisfy the check
    // for this one.
    std::string error;
    EXPECT_FALSE(RelayCodec::Decode(std::span(bytes).first(length), error)) << "first " << length << " bytes";
    EXPECT_FALSE(error.empty()) << "first " << length << " bytes";
  }
}

TEST_P(RelayMessageTest, RefusesTrailingBytes) {
  std::vector<uint8_t> bytes = EncodeOrFail(GetParam().message);
  bytes.push_back(0);
  std::string error;
  EXPECT_FALSE(RelayCodec::Decode(bytes, error));
  // Requires this particular reason, so a message refused for some other cause doesn't pass.
  EXPECT_NE(error.find("left over"), std::string::npos) << error;
}

// Flipping any single byte either is refused or decodes to a message that encodes back to exactly
// those bytes: the decoder never accepts a form the encoder would not write.
TEST_P(RelayMessageTest, AnyFlippedByteIsRefusedOrCanonical) {
  const std::vector<uint8_t> original = EncodeOrFail(GetParam().message);
  for (size_t at = 0; at < original.size(); ++at) {
    std::vector<uint8_t> bytes = original;
    // XOR with a nonzero mask changes the byte whatever its value was: 0x00 becomes 0x5a and 0x50
    // becomes 0x0a. An original byte can never slip through unaltered.
    bytes[at] ^= 0x5a;
    std::string error;
    const auto decoded = RelayCodec::Decode(bytes, error);
    if (!decoded) {
      EXPECT_FALSE(error.empty()) << "byte " << at;
      // A refusal with a reason is a pass, and there is no message to encode back.
      continue;
    }
    // Compared with the altered bytes, not the original ones. A flip may well give a different
    // valid message, and that is accepted as long as it has just this one encoding.
    EXPECT_EQ(EncodeOrFail(*decoded), bytes) << "byte " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, RelayMessageTest, ::testing::ValuesIn(Messages()), test_support::CaseName());

// The set folds repeated kinds, such as the two JoinRoom samples, into one. Comparing its size
// with the last kind's number works only while the kinds are numbered from 1 without gaps. When a
// new kind becomes the last, this fails until Messages() gains a sample of it.
TEST(RelayMessageTable, HoldsEveryKind) {
  std::set<MessageKind> kinds;
  for (const MessageCase& c : Messages()) kinds.insert(KindOf(c.message));
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kLastMessageKind));
}

// Lists of values that are valid NetValue lists but no message.
struct GarbledCase {
  std::string name;
  std::vector<NetValue> values;
  // Only a part of the expected reason, searched for as a substring, so the text around it is free
  // to change.
  std::string errorPart;
};

// A message's list opens with its kind as an int32, hence the cast before it goes into a NetValue.
const int32_t kRemoteCall = static_cast<int32_t>(MessageKind::RemoteCall);

class RelayGarbledTest : public ::testing::TestWithParam<GarbledCase> {};

TEST_P(RelayGarbledTest, IsRefusedWithAReason) {
  std::string error;
  const auto bytes = NetValueCodec::EncodeList(GetParam().values, error);
  // Proves that the list itself is well formed, so the refusal below can't be blamed on the value
  // encoding.
  ASSERT_TRUE(bytes) << error;
  EXPECT_FALSE(RelayCodec::Decode(*bytes, error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Reasons number the values from zero with the kind as value 0, so {kind, 1001} ends after value 1
// and the reason says "value 2: missing". In the RemoteCall lists the fourth value is the target
// and the fifth the argument count. The count of 1000000 is followed by a single value, so it has
// to be checked against what is left in the list. JoinLobby has no fields, which makes the added
// true the 1 value left over.
INSTANTIATE_TEST_SUITE_P(
    Lists, RelayGarbledTest,
    ::testing::Values(
        GarbledCase{"empty list", {}, "no message kind"},
        GarbledCase{"kind is a string", {NetValue("Hello")}, "no message kind"},
        GarbledCase{"kind zero", {NetValue(0)}, "unknown message kind 0"},
        GarbledCase{"kind past the last", {NetValue(static_cast<int32_t>(kLastMessageKind) + 1)}, "unknown message kind"},
        GarbledCase{"field missing", {NetValue(kRemoteCall), NetValue(1001)}, "RemoteCall: value 2: missing"},
        GarbledCase{"field of the wrong kind",
                    {NetValue(kRemoteCall), NetValue("1001"), NetValue("m"), NetValue(0), NetValue(0), NetValue(1)},
                    "a string where a int32 belongs"},
        GarbledCase{"unknown target",
                    {NetValue(kRemoteCall), NetValue(1), NetValue("m"), NetValue(7), NetValue(0), NetValue(1)},
                    "unknown number 7"},
        GarbledCase{"argument count beyond the values",
                    {NetValue(kRemoteCall), NetValue(1), NetValue("m"), NetValue(1), NetValue(1000000), NetValue(1)},
                    "a count of 1000000"},
        GarbledCase{"negative argument count",
                    {NetValue(kRemoteCall), NetValue(1), NetValue("m"), NetValue(1), NetValue(-1), NetValue(1)},
                    "a count of -1"},
        GarbledCase{"unknown error code",
                    {NetValue(static_cast<int32_t>(MessageKind::Refused)), NetValue(0), NetValue("why")},
                    "unknown number 0"},
        GarbledCase{"view state part of the wrong kind",
                    {NetValue(static_cast<int32_t>(MessageKind::ViewStates)), NetValue(1), NetValue(0), NetValue(1),
                     NetValue(1001), NetValue(Vec3{}), NetValue(0.f), NetValue(Vec2{})},
                    "a Vec3 where a Vec2 belongs"},
        GarbledCase{"extra field", {NetValue(static_cast<int32_t>(MessageKind::JoinLobby)), NetValue(true)},
                    "1 values left over"}),
    test_support::CaseName());

// Here the value list itself is broken, so the reason must give a byte position, and that position
// is the very start.
TEST(RelayCodec, RefusesBytesThatAreNoValueList) {
  const std::vector<uint8_t> bytes{0xff, 0xff, 0xff, 0xff, 2, 1, 0, 0, 0};
  std::string error;
  EXPECT_FALSE(RelayCodec::Decode(bytes, error));
  EXPECT_NE(error.find("byte 0"), std::string::npos) << error;
}

// The byte 0xff never occurs in UTF-8. The other fields are valid, so the third one alone must
// make Encode fail, before any bytes reach a peer.
TEST(RelayCodec, RefusesAFieldThatCannotTravel) {
  std::string error;
  EXPECT_FALSE(RelayCodec::Encode(Hello{1, "1", std::string("\xff"), "Player"}, error));
  EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
}

}  // namespace
}  // namespace wire::relay
