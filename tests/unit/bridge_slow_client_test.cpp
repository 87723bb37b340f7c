// The browser bridge against clients that open connections and send their header slowly or
// not at all: the page's calls still get through.
#include "bridge_support.hpp"
#include "slow_clients.hpp"

using namespace orv;
using namespace orv::test;
using namespace std::chrono_literals;
using shell::web::BridgeLimits;

namespace {

using BridgeSlowClients = BridgeTest;

// Only a part of a header: the bridge waits for the rest.
const std::string kHalfHead = "GET / HTTP/1.1\r\nHost: ";

bool still_open(LoopbackSocket& s) { return !s.fill(0ms) && !s.closed_by_server(); }

TEST_F(BridgeSlowClients, AtTheCapTheConnectionWaitingLongestForItsHeaderMakesRoom) {
  BridgeLimits limits;
  limits.max_connections = 4;
  limits.head_deadline = 60s;  // only making room ends them here
  start(limits);

  // Taken from the system's queue in the order they came.
  std::vector<std::unique_ptr<LoopbackSocket>> idle;
  const auto one_more = [&] {
    idle.push_back(std::make_unique<LoopbackSocket>(port));
    idle.back()->send(kHalfHead);
  };
  for (int i = 0; i < 4; ++i) one_more();
  for (std::size_t call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    const auto reply = greet("Counter");
    EXPECT_EQ(reply.status, "200 OK") << reply.raw;
    // The call took the place of the one that had waited longest, and of none other.
    EXPECT_EQ(idle[call]->read_to_close(5s), "");
    EXPECT_TRUE(idle[call]->closed_by_server());
    for (std::size_t later = call + 1; later < idle.size(); ++later) EXPECT_TRUE(still_open(*idle[later])) << later;
    one_more();  // all places taken again
  }
}

// A WebSocket handshake for the event stream, as the page makes it.
std::string events_handshake(const std::string& host) {
  return "GET /events HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: orvenil, orvenil-key." +
         kBridgeSecret + "\r\n\r\n";
}

TEST_F(BridgeSlowClients, ConnectionsBeingServedAreNeverPushedOut) {
  BridgeLimits limits;
  limits.max_connections = 3;
  start(limits);
  std::vector<std::unique_ptr<LoopbackSocket>> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(std::make_unique<LoopbackSocket>(port));
    pages.back()->send(events_handshake(host()));
    ASSERT_TRUE(pages.back()->fill(5s));
    ASSERT_EQ(pages.back()->inbox().rfind("HTTP/1.1 101 ", 0), 0u) << pages.back()->inbox();
  }
  // Every place is taken by an event stream: a new connection is closed at once, unread.
  LoopbackSocket extra(port);
  extra.send(keyed_post("/ipc/greet", R"({"name":"Extra"})"));
  EXPECT_EQ(extra.read_to_close(5s), "");
  EXPECT_TRUE(extra.closed_by_server());
  for (auto& page : pages) EXPECT_TRUE(still_open(*page));

  // One page goes: its place is free once the server has seen it go.
  pages.front().reset();
  HttpReply reply;
  for (const auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
    reply = greet("Again");
    if (reply.status == "200 OK") break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(reply.status, "200 OK") << reply.raw;
}

TEST_F(BridgeSlowClients, AHeaderThatTricklesIsCutOffAtItsDeadline) {
  BridgeLimits limits;
  limits.head_deadline = 600ms;
  start(limits);
  LoopbackSocket slow(port);
  slow.send(kHalfHead);
  std::string got;
  for (int i = 0; i < 50 && !slow.closed_by_server(); ++i) {
    if (!slow.send("a")) break;
    slow.fill(200ms);  // a byte every 200 ms: never silent long, but never done
    got += std::exchange(slow.inbox(), {});
  }
  EXPECT_TRUE(slow.closed_by_server());  // within 50 bytes, long before 10 s
  EXPECT_EQ(got, "");
  // A kept-alive connection may be silent between calls; its next header has the same time.
  LoopbackSocket kept(port);
  const std::string call = "POST /ipc/greet HTTP/1.1\r\nHost: " + host() + "\r\nX-Orvenil-Key: " + kBridgeSecret +
                           "\r\nContent-Length: 2\r\n\r\n{}";
  kept.send(call);
  ASSERT_TRUE(kept.fill(5s));
  std::this_thread::sleep_for(1s);  // longer than the header's own time
  kept.inbox().clear();
  kept.send(call);
  ASSERT_TRUE(kept.fill(5s));
  EXPECT_EQ(parse_reply(kept.inbox()).status, "200 OK") << kept.inbox();
}

// Far more trickling clients than the bridge takes at once, each cut off and coming back: the
// page's calls are answered all along, and no slow client ever gets an answer.
TEST_F(BridgeSlowClients, ACrowdOfTricklingClientsDoesNotKeepThePageOut) {
  BridgeLimits limits;
  limits.max_connections = 64;
  start(limits);
  TrickleCrowd crowd(port, 160, {}, kHalfHead, 250ms);
  for (const auto until = std::chrono::steady_clock::now() + 20s;
       crowd.opened() < 160 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(crowd.opened(), 160u);
  const auto rounds_before = crowd.rounds();
  std::size_t answered = 0;
  for (int i = 0; i < 30; ++i) {
    const auto reply = greet("Counter");
    if (reply.status == "200 OK") ++answered;
    std::this_thread::sleep_for(100ms);  // the calls spread over a few head deadlines
  }
  EXPECT_EQ(answered, 30u);
  EXPECT_GT(crowd.rounds(), rounds_before);  // the crowd kept trickling meanwhile
  crowd.stop();
  EXPECT_GT(crowd.cut(), 96u);  // at least those over the cap were let go
  EXPECT_EQ(crowd.answered(), 0u);
}

}  // namespace
