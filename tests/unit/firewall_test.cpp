#include <map>

#include <gtest/gtest.h>

#include "devices/firewall/windows_texts.hpp"
#include "platform/firewall.hpp"

using namespace orv;
using namespace orv::devices::firewall;
using platform::LinuxFirewallRule;
using platform::ProcessOutcome;

namespace {

TEST(WindowsFirewallTexts, BatchFile) {
  EXPECT_EQ(windows_firewall_batch("Orvenil Mobile Scanner", R"(C:\Program Files\Orvenil\orvenil.exe)", 8080),
            "@echo off\r\n"
            "netsh advfirewall firewall delete rule name=\"Orvenil Mobile Scanner\"\r\n"
            "netsh advfirewall firewall delete rule name=all dir=in program=\"C:\\Program Files\\Orvenil\\orvenil.exe\"\r\n"
            "netsh advfirewall firewall add rule name=\"Orvenil Mobile Scanner\" dir=in action=allow protocol=TCP "
            "localport=8080 profile=any\r\n");
  // cmd.exe would expand %…% inside a batch file; a doubled % stays a plain %.
  const auto odd = windows_firewall_batch("Orvenil Mobile Scanner", R"(D:\100% Shop\orvenil.exe)", 9000);
  EXPECT_NE(odd.find(R"(program="D:\100%% Shop\orvenil.exe")" "\r\n"), std::string::npos) << odd;
  EXPECT_NE(odd.find("localport=9000 profile=any\r\n"), std::string::npos);
}

TEST(WindowsFirewallTexts, ElevationCommand) {
  struct Case {
    const char* path;
    const char* command;
  } cases[] = {
      {R"(C:\Users\Meera\AppData\Local\Temp\orvenil_mobile_firewall.cmd)",
       R"(try { Start-Process -FilePath cmd.exe -ArgumentList '/c "C:\Users\Meera\AppData\Local\Temp\orvenil_mobile_firewall.cmd"' -Verb RunAs -Wait -WindowStyle Hidden; exit 0 } catch { exit 1 })"},
      {R"(C:\Users\Shop Owner\AppData\Local\Temp\orvenil_mobile_firewall.cmd)",
       R"(try { Start-Process -FilePath cmd.exe -ArgumentList '/c "C:\Users\Shop Owner\AppData\Local\Temp\orvenil_mobile_firewall.cmd"' -Verb RunAs -Wait -WindowStyle Hidden; exit 0 } catch { exit 1 })"},
      // A quote in the user name must not end PowerShell's string early.
      {R"(C:\Users\D'Souza\Temp\x.cmd)",
       R"(try { Start-Process -FilePath cmd.exe -ArgumentList '/c "C:\Users\D''Souza\Temp\x.cmd"' -Verb RunAs -Wait -WindowStyle Hidden; exit 0 } catch { exit 1 })"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_elevation_command(c.path), c.command);
}

// A system where each program answers as scripted; anything unscripted is not installed.
class ScriptedRunner : public platform::ProcessRunner {
 public:
  std::map<std::string, ProcessOutcome> script;
  std::vector<std::string> calls;

  ProcessOutcome run(const std::vector<std::string>& argv) override {
    std::string line;
    for (const auto& a : argv) line += (line.empty() ? "" : " | ") + a;
    calls.push_back(line);
    auto it = script.find(line);
    if (it != script.end()) return it->second;
    return {false, -1, "", "No such file or directory"};
  }
};

ProcessOutcome exited(int code, std::string output = "") { return {true, code, std::move(output), ""}; }

struct System {
  std::shared_ptr<ScriptedRunner> runner = std::make_shared<ScriptedRunner>();
  std::map<std::string, std::string> files;
  LinuxFirewallRule rule(bool root) {
    return LinuxFirewallRule(runner, [this](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      return it == files.end() ? std::nullopt : std::optional(it->second);
    }, root);
  }
};

const std::string kUfwActive = "Status: active\n\nTo                         Action      From\n"
                               "--                         ------      ----\n"
                               "22/tcp                     ALLOW       Anywhere\n";

TEST(LinuxFirewall, NoActiveFirewallNeedsNoRule) {
  for (bool root : {false, true}) {
    System sys;
    sys.runner->script["firewall-cmd | --state"] = exited(252, "not running");
    sys.runner->script["ufw | status"] = exited(0, "Status: inactive\n");
    sys.files["/etc/ufw/ufw.conf"] = "# comment\nENABLED=no\nLOGLEVEL=low\n";
    auto rule = sys.rule(root);
    EXPECT_EQ(rule.active_firewall(), LinuxFirewallRule::Kind::None);
    EXPECT_TRUE(rule.present(8080));
    const auto added = rule.add(8080);
    EXPECT_TRUE(added.started && added.exit_code == 0);
    for (const auto& call : sys.runner->calls) EXPECT_EQ(call.find("pkexec"), std::string::npos) << call;
  }
}

TEST(LinuxFirewall, Firewalld) {
  System sys;
  sys.runner->script["firewall-cmd | --state"] = exited(0, "running");
  sys.runner->script["firewall-cmd | --query-port=8080/tcp"] = exited(1, "no");
  sys.runner->script["pkexec | firewall-cmd | --add-port=8080/tcp"] = exited(0, "success");
  sys.runner->script["pkexec | firewall-cmd | --permanent | --add-port=8080/tcp"] = exited(0, "success");
  auto rule = sys.rule(false);
  EXPECT_FALSE(rule.present(8080));
  const auto added = rule.add(8080);
  EXPECT_EQ(added.exit_code, 0);
  EXPECT_EQ(sys.runner->calls,
            (std::vector<std::string>{"firewall-cmd | --state", "firewall-cmd | --query-port=8080/tcp",
                                      "firewall-cmd | --state", "pkexec | firewall-cmd | --add-port=8080/tcp",
                                      "pkexec | firewall-cmd | --permanent | --add-port=8080/tcp"}));
  sys.runner->script["firewall-cmd | --query-port=8080/tcp"] = exited(0, "yes");
  EXPECT_TRUE(rule.present(8080));

  // Declined at the password prompt: nothing more is tried.
  sys.runner->script["pkexec | firewall-cmd | --add-port=9000/tcp"] = exited(126);
  sys.runner->calls.clear();
  EXPECT_EQ(rule.add(9000).exit_code, 126);
  EXPECT_EQ(sys.runner->calls.back(), "pkexec | firewall-cmd | --add-port=9000/tcp");
}

TEST(LinuxFirewall, UfwAsRoot) {
  System sys;
  sys.runner->script["ufw | status"] = exited(0, kUfwActive);
  sys.runner->script["ufw | allow | 8080/tcp | comment | Orvenil Mobile Scanner"] = exited(0, "Rule added");
  auto rule = sys.rule(true);
  EXPECT_EQ(rule.active_firewall(), LinuxFirewallRule::Kind::Ufw);
  EXPECT_FALSE(rule.present(8080));
  EXPECT_EQ(rule.add(8080).exit_code, 0);
  EXPECT_EQ(sys.runner->calls.back(), "ufw | allow | 8080/tcp | comment | Orvenil Mobile Scanner");

  struct Case {
    const char* line;
    bool allows;
  } cases[] = {
      {"8080/tcp                   ALLOW       Anywhere                   # Orvenil Mobile Scanner", true},
      {"8080/tcp (v6)              ALLOW       Anywhere (v6)", false},
      {"8080                       ALLOW IN    192.168.1.0/24", true},
      {"8080/tcp                   DENY        Anywhere", false},
      {"18080/tcp                  ALLOW       Anywhere", false},
      {"8080/udp                   ALLOW       Anywhere", false},
  };
  for (const auto& c : cases) {
    sys.runner->script["ufw | status"] = exited(0, kUfwActive + c.line + "\n");
    EXPECT_EQ(rule.present(8080), c.allows) << c.line;
  }
}

TEST(LinuxFirewall, UfwWithoutRootAsksThroughPkexec) {
  System sys;
  sys.files["/etc/ufw/ufw.conf"] = "ENABLED=yes\n";
  auto rule = sys.rule(false);
  EXPECT_EQ(rule.active_firewall(), LinuxFirewallRule::Kind::Ufw);
  // Its rules cannot be read without root: absent until this run adds it.
  EXPECT_FALSE(rule.present(8080));

  sys.runner->script["pkexec | ufw | allow | 8080/tcp | comment | Orvenil Mobile Scanner"] = exited(126);
  EXPECT_EQ(rule.add(8080).exit_code, 126);
  EXPECT_FALSE(rule.present(8080));

  sys.runner->script["pkexec | ufw | allow | 8080/tcp | comment | Orvenil Mobile Scanner"] = exited(0);
  EXPECT_EQ(rule.add(8080).exit_code, 0);
  EXPECT_TRUE(rule.present(8080));
  EXPECT_FALSE(rule.present(9000));

  // A readable rule file is believed.
  sys.files["/etc/ufw/user.rules"] = "*filter\n### tuple ### allow tcp 9000 0.0.0.0/0 any 0.0.0.0/0 in\n";
  EXPECT_TRUE(rule.present(9000));
  EXPECT_FALSE(rule.present(8080));
}

TEST(LinuxFirewall, PkexecMissingIsReported) {
  System sys;
  sys.files["/etc/ufw/ufw.conf"] = "ENABLED=yes\n";
  auto rule = sys.rule(false);
  const auto outcome = rule.add(8080);
  EXPECT_FALSE(outcome.started);
  EXPECT_EQ(outcome.error, "No such file or directory");
}

TEST(SystemProcessRunner, RunsWithoutAShell) {
  platform::SystemProcessRunner runner;
  const auto echoed = runner.run({"printf", "%s|", "a b", "$HOME", "; exit 3"});
  ASSERT_TRUE(echoed.started);
  EXPECT_EQ(echoed.exit_code, 0);
  EXPECT_EQ(echoed.output, "a b|$HOME|; exit 3|");
  EXPECT_EQ(runner.run({"false"}).exit_code, 1);
  const auto missing = runner.run({"orvenil-no-such-program"});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.error, "No such file or directory");
}

}  // namespace
