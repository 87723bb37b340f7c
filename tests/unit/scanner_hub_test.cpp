#include <atomic>
#include <thread>

#include "ipc/command_table.hpp"

#include "scanner_support.hpp"

using namespace orv;
using namespace orv::test;
using devices::scanner::PairHandoff;
using devices::scanner::ScanHandoff;
using devices::scanner::ScannerHub;

namespace {

std::unique_ptr<ScannerHub> make_hub(std::vector<std::string>* sent = nullptr) {
  auto hub = std::make_unique<ScannerHub>(ScannerHub::Setup{"Ab12Cd34", 8080, "Desk", nullptr, nullptr});
  if (sent) hub->attach_phones([sent](std::string text) { sent->push_back(std::move(text)); });
  return hub;
}

TEST(ScannerHub, HandoffsAreTakenOnceAndRefusedAfterTheWaitEnds) {
  const auto owned = make_hub();
  auto& hub = *owned;
  int wakes = 0;
  auto waiting = std::make_shared<ScanHandoff>([&] { ++wakes; });
  hub.add_scan("r1", waiting);
  EXPECT_FALSE(hub.respond("other", 1));
  EXPECT_TRUE(hub.respond("r1", Json{{"ok", true}}));
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(hub.respond("r1", 2));  // taken out by the first answer
  EXPECT_EQ(waiting->close(), (Json{{"ok", true}}));

  // A waiter that gave up: its entry may still be there when the answer comes.
  auto late = std::make_shared<ScanHandoff>(nullptr);
  hub.add_scan("r2", late);
  EXPECT_EQ(late->close(), std::nullopt);
  EXPECT_FALSE(hub.respond("r2", 3));
}

TEST(ScannerHub, ARepeatedIdTakesOverAndOnlyItsOwnerRemovesIt) {
  const auto owned = make_hub();
  auto& hub = *owned;
  auto first = std::make_shared<ScanHandoff>(nullptr);
  auto second = std::make_shared<ScanHandoff>(nullptr);
  hub.add_scan("same", first);
  hub.add_scan("same", second);
  hub.remove_scan("same", first);  // the first one timing out must not take the second's place
  EXPECT_TRUE(hub.respond("same", "answer"));
  EXPECT_EQ(second->close(), "answer");
  EXPECT_EQ(first->close(), std::nullopt);
}

TEST(ScannerHub, AtMostThreePairingsWait) {
  const auto owned = make_hub();
  auto& hub = *owned;
  std::vector<std::shared_ptr<PairHandoff>> handoffs;
  for (int i = 0; i < 4; ++i) handoffs.push_back(std::make_shared<PairHandoff>(nullptr));
  EXPECT_TRUE(hub.add_pairing("p0", handoffs[0]));
  EXPECT_TRUE(hub.add_pairing("p1", handoffs[1]));
  EXPECT_TRUE(hub.add_pairing("p2", handoffs[2]));
  EXPECT_FALSE(hub.add_pairing("p3", handoffs[3]));
  EXPECT_FALSE(hub.approve("p3", true));
  EXPECT_TRUE(hub.approve("p1", false));
  EXPECT_EQ(handoffs[1]->close(), false);
  EXPECT_TRUE(hub.add_pairing("p3", handoffs[3]));
  hub.remove_pairing("p0", handoffs[0]);
  EXPECT_FALSE(hub.approve("p0", true));
}

TEST(ScannerHub, ManyThreadsAnswerEachRequestExactlyOnce) {
  const auto owned = make_hub();
  auto& hub = *owned;
  constexpr int kRequests = 200;
  std::vector<std::shared_ptr<ScanHandoff>> handoffs;
  for (int i = 0; i < kRequests; ++i) {
    handoffs.push_back(std::make_shared<ScanHandoff>(nullptr));
    hub.add_scan("r" + std::to_string(i), handoffs.back());
  }
  std::atomic<int> delivered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRequests; ++i) delivered += hub.respond("r" + std::to_string(i), i) ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(delivered, kRequests);
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(handoffs[i]->close(), i);
}

TEST(ScannerHub, ContextAndBroadcastsGoOutAsText) {
  std::vector<std::string> sent;
  const auto owned = make_hub(&sent);
  auto& hub = *owned;
  EXPECT_EQ(hub.context(), nullptr);
  hub.publish_context({{"page", "billing"}});
  hub.broadcast({{"event", "ROW_SAVED"}, {"sku", "S1"}});
  EXPECT_EQ(hub.context(), (Json{{"page", "billing"}}));
  EXPECT_EQ(sent, (std::vector<std::string>{R"({"context":{"page":"billing"},"event":"CONTEXT"})",
                                            R"({"event":"ROW_SAVED","sku":"S1"})"}));
  hub.detach_phones();
  hub.broadcast({{"event", "X"}});
  EXPECT_EQ(sent.size(), 2u);
}

TEST(ScannerHub, CodeComparison) {
  const auto owned = make_hub();
  auto& hub = *owned;
  EXPECT_TRUE(hub.code_matches("Ab12Cd34"));
  for (const char* wrong : {"", "Ab12Cd3", "Ab12Cd345", "ab12cd34", "Ab12Cd35"}) EXPECT_FALSE(hub.code_matches(wrong));
  ScannerHub no_code({"", 8080, "Desk", nullptr, nullptr});
  EXPECT_FALSE(no_code.code_matches(""));
}

TEST(ScannerHub, ANewCodeIsInForceAtOnceAndTheServerIsTold) {
  const auto owned = make_hub();
  auto& hub = *owned;
  int told = 0;
  std::string seen_when_told;
  hub.attach_phones([](std::string) {}, [&] {
    ++told;
    seen_when_told = hub.pairing_code();
  });
  hub.set_pairing_code("Zz98Yy76");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(seen_when_told, "Zz98Yy76");  // told after the change
  EXPECT_EQ(hub.pairing_code(), "Zz98Yy76");
  EXPECT_TRUE(hub.code_matches("Zz98Yy76"));
  EXPECT_FALSE(hub.code_matches("Ab12Cd34"));
  hub.detach_phones();
  hub.set_pairing_code("Ab12Cd34");
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(hub.code_matches("Ab12Cd34"));
}

TEST(ScannerHub, CodesChangeWhileOthersCompare) {
  const auto owned = make_hub();
  auto& hub = *owned;
  hub.set_pairing_code("Zz98Yy76");
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!stop) {
      // Each read sees one whole code: never a mix of the two, never a code nobody set. (Two
      // reads in a row may see different codes: the writer runs between them.)
      if (hub.code_matches("Ab12Cd98") || hub.code_matches("Zz98Yy34")) ++odd;
      const auto code = hub.pairing_code();
      if (code != "Ab12Cd34" && code != "Zz98Yy76") ++odd;
    }
  });
  for (int i = 0; i < 2000; ++i) hub.set_pairing_code(i % 2 ? "Ab12Cd34" : "Zz98Yy76");
  stop = true;
  reader.join();
  EXPECT_EQ(odd, 0);
}

// ---------------------------------------------------------------- commands without a server

class ScannerCommands : public ScannerTest {};

TEST_F(ScannerCommands, BeforeStartUpTheyExplainThemselves) {
  for (const char* name : {"get_mobile_pairing_info", "mobile_new_pairing_code", "mobile_server_status",
                           "mobile_firewall_status", "mobile_fix_firewall"}) {
    EXPECT_EQ(command(name, Json::object()).error(), "The phone scanner has not been started.") << name;
  }
  EXPECT_EQ(command("mobile_respond", {{"requestId", "x"}, {"result", 1}}).error(),
            "The phone scanner has not been started.");
}

// mobile_set_context and mobile_respond answer without one too, but only for a locked
// desktop (ScannerLockedDesktop).
TEST_F(ScannerCommands, EveryOtherOneNeedsASession) {
  install_hub();
  struct Case {
    const char* name;
    Json args;
  } cases[] = {
      {"get_mobile_pairing_info", Json::object()},
      {"mobile_new_pairing_code", Json::object()},
      {"mobile_server_status", Json::object()},
      {"mobile_approve", {{"requestId", "x"}, {"allow", true}}},
      {"mobile_broadcast", {{"message", {{"event", "X"}}}}},
      {"mobile_firewall_status", Json::object()},
      {"mobile_fix_firewall", Json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call(c.name, c.args).error(), ipc::kSessionRequired);
    Json wrong = c.args;
    wrong["token"] = "not-a-session";
    EXPECT_EQ(call(c.name, wrong).error(), ipc::kSessionRequired);
    EXPECT_TRUE(command(c.name, c.args).ok()) << command(c.name, c.args).error();
  }
  EXPECT_EQ(firewall->adds, 1);
}

TEST_F(ScannerCommands, ArgumentsAreChecked) {
  install_hub();
  struct Case {
    const char* name;
    Json args;
    std::string error;
  } cases[] = {
      {"mobile_respond", {{"result", 1}}, "command mobile_respond missing required key requestId"},
      {"mobile_respond", {{"requestId", "x"}}, "command mobile_respond missing required key result"},
      {"mobile_approve", {{"requestId", "x"}, {"allow", "yes"}},
       "invalid args `allow` for command `mobile_approve`: invalid type: string \"yes\", expected a boolean"},
      {"mobile_set_context", Json::object(), "command mobile_set_context missing required key context"},
      {"mobile_broadcast", Json::object(), "command mobile_broadcast missing required key message"},
  };
  for (const auto& c : cases) EXPECT_EQ(command(c.name, c.args).error(), c.error) << c.name;
  // Null is a value like any other.
  EXPECT_TRUE(command("mobile_respond", {{"requestId", "x"}, {"result", nullptr}}).ok());
  EXPECT_TRUE(command("mobile_set_context", {{"context", nullptr}}).ok());
}

TEST_F(ScannerCommands, FirewallStatus) {
  install_hub();
  app->scanner->set_port(9123);
  for (bool present : {true, false}) {
    firewall->rule_present = present;
    EXPECT_EQ(command("mobile_firewall_status", Json::object()).value(),
              (Json{{"supported", true}, {"rulePresent", present}, {"system", "linux"}}));
  }
  // The rule covers the secure port too while it listens; not one that failed to bind.
  using State = devices::scanner::ServerStatus::State;
  struct Case {
    devices::scanner::TlsStatus tls;
    platform::Ports asked;
  } cases[] = {
      {{State::Starting, 0, "", ""}, {9123}},
      {{State::Listening, 9124, "AB:CD", ""}, {9123, 9124}},
      {{State::Error, 0, "AB:CD", "Port 9124 is already in use by another program or a second copy of Orvenil."}, {9123}},
  };
  for (const auto& c : cases) {
    app->scanner->set_tls_status(c.tls);
    firewall->asked_ports.clear();
    ASSERT_TRUE(command("mobile_firewall_status", Json::object()).ok());
    EXPECT_EQ(firewall->asked_ports, (std::vector<platform::Ports>{c.asked}));
  }
}

TEST_F(ScannerCommands, FixingTheFirewall) {
  struct Case {
    platform::ProcessOutcome outcome;
    bool makes_present;
    std::optional<std::string> answer, error;
  } cases[] = {
      {{true, 0, "", ""}, true, "Phones can now connect to this computer.", std::nullopt},
      {{true, 0, "", ""}, false, std::nullopt, "The firewall rule could not be added."},
      {{true, 126, "", ""}, true, std::nullopt, "The system did not grant administrator permission."},
      {{true, 1, "", ""}, true, std::nullopt, "The system did not grant administrator permission."},
      {{false, -1, "", "No such file or directory"}, true, std::nullopt, "No such file or directory"},
  };
  install_hub();
  app->scanner->set_port(9123);
  for (const auto& c : cases) {
    firewall->rule_present = false;
    firewall->add_outcome = c.outcome;
    firewall->add_makes_present = c.makes_present;
    firewall->asked_ports.clear();
    const auto r = command("mobile_fix_firewall", Json::object());
    if (c.answer) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r.value(), *c.answer);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), *c.error);
    }
    for (const auto& p : firewall->asked_ports) EXPECT_EQ(p, (platform::Ports{9123}));
  }
}

}  // namespace
