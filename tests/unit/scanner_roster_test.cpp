// The open connections of a server and who makes room at its cap, without sockets.
#include <map>

#include <gtest/gtest.h>

#include "devices/scanner/limits.hpp"

using orv::devices::scanner::ConnectionLimits;
using orv::devices::scanner::ConnectionRoster;
using namespace std::chrono_literals;

namespace {

TEST(ConnectionRoster, CapsPerPeerAndInAllAndMakesRoomAtTheCap) {
  enum Op { Admit, Serve, Wait, Close };
  struct Step {
    Op op;
    const char* peer;  // Admit: from where; the others: the name given at its admission
    const char* name = "";
    // Admit: let in (true) or refused; and the name of the one closed to make room ("" none).
    bool admitted = true;
    const char* closed = "";
  };
  struct Case {
    const char* name;
    ConnectionLimits limits;
    std::vector<Step> steps;
  } cases[] = {
      {"per peer",
       {10, 2, 0ms},
       {{Admit, "a", "a1"}, {Admit, "a", "a2"}, {Admit, "a", "a3", false}, {Admit, "b", "b1"}, {Close, "", "a1"},
        {Admit, "a", "a4"}, {Admit, "a", "a5", false}}},
      {"at the total cap the one waiting longest goes",
       {3, 2, 0ms},
       {{Admit, "a", "a1"}, {Admit, "b", "b1"}, {Admit, "c", "c1"}, {Admit, "d", "d1", true, "a1"},
        {Admit, "e", "e1", true, "b1"}}},
      {"one being served is not closed, and the line counts from when it waits again",
       {3, 8, 0ms},
       {{Admit, "a", "a1"}, {Admit, "a", "a2"}, {Admit, "a", "a3"}, {Serve, "", "a1"}, {Admit, "b", "b1", true, "a2"},
        {Wait, "", "a1"}, {Admit, "b", "b2", true, "a3"}, {Admit, "b", "b3", true, "b1"}, {Admit, "b", "b4", true, "a1"}}},
      {"all being served: refused",
       {2, 8, 0ms},
       {{Admit, "a", "a1"}, {Admit, "b", "b1"}, {Serve, "", "a1"}, {Serve, "", "b1"}, {Admit, "c", "c1", false},
        {Close, "", "b1"}, {Admit, "c", "c2"}}},
      {"a peer at its own cap makes no room", {2, 1, 0ms}, {{Admit, "a", "a1"}, {Admit, "b", "b1"}, {Admit, "a", "a2", false}}},
      {"nothing allowed", {0, 8, 0ms}, {{Admit, "a", "a1", false}}},
      {"closing one already closed changes nothing",
       {2, 8, 0ms},
       {{Admit, "a", "a1"}, {Admit, "a", "a2"}, {Admit, "a", "a3", true, "a1"}, {Close, "", "a1"}, {Close, "", "a1"},
        {Admit, "a", "a4", true, "a2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionRoster roster(c.limits);
    std::map<std::string, ConnectionRoster::Id> ids;
    std::vector<std::string> closed;
    std::size_t n = 0;
    for (const auto& step : c.steps) {
      SCOPED_TRACE(++n);
      switch (step.op) {
        case Admit: {
          closed.clear();
          const std::string name = step.name;
          const auto id = roster.admit(step.peer, [&closed, name] { closed.push_back(name); });
          EXPECT_EQ(id.has_value(), step.admitted);
          if (id) ids[name] = *id;
          EXPECT_EQ(closed, std::string(step.closed).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{step.closed});
          break;
        }
        case Serve: roster.serving(ids.at(step.name)); break;
        case Wait: roster.waiting(ids.at(step.name)); break;
        case Close: roster.close(ids.at(step.name)); break;
      }
      EXPECT_LE(roster.total(), c.limits.total);
    }
  }
}

TEST(ConnectionRoster, CountsWhatIsOpenPerAddress) {
  ConnectionRoster roster({64, 8});
  std::vector<ConnectionRoster::Id> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(*roster.admit("10.0.0.1", {}));
  EXPECT_FALSE(roster.admit("10.0.0.1", {}));
  EXPECT_EQ(roster.from("10.0.0.1"), 8u);
  EXPECT_EQ(roster.total(), 8u);
  EXPECT_EQ(roster.waiting_now(), 8u);
  roster.serving(ids[0]);
  EXPECT_EQ(roster.waiting_now(), 7u);

  // Room while under the cap, or while one is waiting for its request.
  ConnectionRoster small({1, 8, 0ms});
  EXPECT_TRUE(small.has_room());
  const auto only = *small.admit("a", {});
  EXPECT_TRUE(small.has_room());
  small.serving(only);
  EXPECT_FALSE(small.has_room());
  small.waiting(only);
  EXPECT_TRUE(small.has_room());

  for (auto id : ids) roster.close(id);
  EXPECT_EQ(roster.from("10.0.0.1"), 0u);
  EXPECT_EQ(roster.total(), 0u);
  EXPECT_EQ(roster.waiting_now(), 0u);
  EXPECT_TRUE(roster.has_room());
}

// At the cap, a connection makes room only once it has waited a while for its request: a burst
// of phones that each send theirs at once waits its turn instead of pushing one another out.
TEST(ConnectionRoster, OnlyOneThatHasWaitedAWhileMakesRoom) {
  ConnectionRoster roster({2, 8, 500ms});
  const auto t0 = ConnectionRoster::Clock::now();
  std::vector<std::string> closed;
  const auto a = roster.admit("p", [&] { closed.push_back("a"); }, t0);
  roster.admit("p", [&] { closed.push_back("b"); }, t0 + 300ms);
  ASSERT_TRUE(a);
  EXPECT_FALSE(roster.has_room(t0 + 499ms));
  EXPECT_FALSE(roster.admit("q", {}, t0 + 499ms));
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(roster.has_room(t0 + 500ms));
  EXPECT_TRUE(roster.admit("q", {}, t0 + 500ms));
  EXPECT_EQ(closed, std::vector<std::string>{"a"});
  // Waiting again counts from then.
  ConnectionRoster kept({1, 8, 500ms});
  const auto k = *kept.admit("p", {}, t0);
  kept.serving(k);
  kept.waiting(k, t0 + 1s);
  EXPECT_FALSE(kept.has_room(t0 + 1400ms));
  EXPECT_TRUE(kept.has_room(t0 + 1500ms));
}

}  // namespace
