// The phone port against a crowd of slow clients from many addresses: a new phone is still
// answered, and no slow client ever gets an answer.
#include "scanner_support.hpp"
#include "slow_clients.hpp"

using namespace orv;
using namespace orv::test;
using namespace std::chrono_literals;

namespace {

using ScannerSlowClients = ScannerTest;
using Clock = std::chrono::steady_clock;

TEST_F(ScannerSlowClients, ACrowdFromFortyAddressesDoesNotKeepANewPhoneOut) {
  auto config = test_config();
  config.head_deadline = 2s;  // as shipped
  config.request_deadline = 10s;
  config.read_timeout = 5s;
  start(config);

  // 300 connections from 127.0.0.10 to 127.0.0.49 (more than fit under each address's cap of 8,
  // and more than the port's cap), each trickling its head.
  std::vector<std::string> addresses;
  for (int i = 10; i < 50; ++i) addresses.push_back("127.0.0." + std::to_string(i));
  std::vector<const char*> sources;
  for (const auto& a : addresses) sources.push_back(a.c_str());
  TrickleCrowd crowd(port, 300, sources, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n", 250ms);
  for (const auto until = Clock::now() + 20s; crowd.opened() < 300 && Clock::now() < until;) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(crowd.opened(), 300u);

  const auto rounds_before = crowd.rounds();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto status = http_exchange(port, http_request("GET", with_code("/ping")), "127.0.0.200");
    EXPECT_EQ(status.status, "200 OK");
    EXPECT_EQ(status.json()["token_ok"], true);
    std::this_thread::sleep_for(150ms);
  }
  // A phone opens its WebSocket and is greeted.
  WsClient phone(port, with_code("/"), "127.0.0.201");
  ASSERT_TRUE(phone.open());
  EXPECT_EQ((*phone.next_json())["event"], "HELLO");
  EXPECT_GT(crowd.rounds(), rounds_before);  // the crowd kept trickling meanwhile

  crowd.stop();
  EXPECT_EQ(crowd.answered(), 0u);
  EXPECT_GT(crowd.cut(), 0u);
}

}  // namespace
