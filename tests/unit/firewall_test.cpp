#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "devices/firewall/windows_texts.hpp"
#include "platform/firewall.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::devices::firewall;
using platform::LinuxFirewallRule;
using platform::Ports;
using platform::ProcessOutcome;
using orv::test::TempDir;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

TEST(WindowsFirewallTexts, BatchFile) {
  EXPECT_EQ(windows_firewall_batch("Orvenil Mobile Scanner", R"(C:\Program Files\Orvenil\orvenil.exe)", {8080, 8081}),
            "@echo off\r\n"
            "netsh advfirewall firewall delete rule name=\"Orvenil Mobile Scanner\"\r\n"
            "netsh advfirewall firewall delete rule name=all dir=in program=\"C:\\Program Files\\Orvenil\\orvenil.exe\"\r\n"
            "netsh advfirewall firewall add rule name=\"Orvenil Mobile Scanner\" dir=in action=allow protocol=TCP "
            "localport=8080,8081 profile=any\r\n");
  // cmd.exe would expand %…% inside a batch file; a doubled % stays a plain %.
  const auto odd = windows_firewall_batch("Orvenil Mobile Scanner", R"(D:\100% Shop\orvenil.exe)", {9000});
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

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

struct System {
  std::shared_ptr<ScriptedRunner> runner = std::make_shared<ScriptedRunner>();
  std::map<std::string, std::string> files;
  TempDir data;  // the data folder, where an added rule is remembered
  LinuxFirewallRule rule(bool root) {
    return LinuxFirewallRule(
        runner,
        [this](const std::string& path) -> std::optional<std::string> {
          auto it = files.find(path);
          return it == files.end() ? std::nullopt : std::optional(it->second);
        },
        root, data.path() / platform::kFirewallMemoryFile);
  }
  std::string memory() const { return read_text(data.path() / platform::kFirewallMemoryFile); }
};

const Ports kBoth{8080, 8081};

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
    EXPECT_TRUE(rule.present(kBoth));
    const auto added = rule.add(kBoth);
    EXPECT_TRUE(added.started && added.exit_code == 0);
    for (const auto& call : sys.runner->calls) EXPECT_EQ(call.find("pkexec"), std::string::npos) << call;
    EXPECT_FALSE(fs::exists(sys.data.path() / platform::kFirewallMemoryFile));  // nothing was added
  }
}

TEST(LinuxFirewall, Firewalld) {
  System sys;
  sys.runner->script["firewall-cmd | --state"] = exited(0, "running");
  sys.runner->script["firewall-cmd | --list-ports"] = exited(0, "22/tcp 8080/tcp\n");
  sys.runner->script["pkexec | firewall-cmd | --add-port=8080/tcp | --add-port=8081/tcp"] = exited(0, "success");
  sys.runner->script["pkexec | firewall-cmd | --permanent | --add-port=8080/tcp | --add-port=8081/tcp"] =
      exited(0, "success");
  auto rule = sys.rule(false);
  EXPECT_TRUE(rule.present({8080}));
  EXPECT_FALSE(rule.present(kBoth));  // 8081 is not open yet
  sys.runner->calls.clear();
  const auto added = rule.add(kBoth);
  EXPECT_EQ(added.exit_code, 0);
  EXPECT_EQ(sys.runner->calls,
            (std::vector<std::string>{"firewall-cmd | --state",
                                      "pkexec | firewall-cmd | --add-port=8080/tcp | --add-port=8081/tcp",
                                      "pkexec | firewall-cmd | --permanent | --add-port=8080/tcp | --add-port=8081/tcp"}));
  EXPECT_EQ(Json::parse(sys.memory()), (Json{{"firewall", "firewalld"}, {"ports", {8080, 8081}}}));

  struct Case {
    const char* listed;
    bool both;
  } cases[] = {
      {"8080/tcp 8081/tcp", true},
      {"8000-8100/tcp", true},
      {"8080/tcp 8081/udp", false},
      {"18080/tcp 8081/tcp", false},
      {"", false},
  };
  for (const auto& c : cases) {
    sys.runner->script["firewall-cmd | --list-ports"] = exited(0, c.listed);
    EXPECT_EQ(rule.present(kBoth), c.both) << c.listed;
  }
  // firewalld answers for itself: what was remembered does not count.
  sys.runner->script["firewall-cmd | --list-ports"] = exited(1);
  EXPECT_FALSE(rule.present(kBoth));

  // Declined at the password prompt: nothing more is tried.
  sys.runner->script["pkexec | firewall-cmd | --add-port=9000/tcp"] = exited(126);
  sys.runner->calls.clear();
  EXPECT_EQ(rule.add({9000}).exit_code, 126);
  EXPECT_EQ(sys.runner->calls.back(), "pkexec | firewall-cmd | --add-port=9000/tcp");
}

TEST(LinuxFirewall, UfwAsRoot) {
  System sys;
  sys.runner->script["ufw | status"] = exited(0, kUfwActive);
  sys.runner->script["ufw | allow | 8080,8081/tcp | comment | Orvenil Mobile Scanner"] = exited(0, "Rule added");
  auto rule = sys.rule(true);
  EXPECT_EQ(rule.active_firewall(), LinuxFirewallRule::Kind::Ufw);
  EXPECT_FALSE(rule.present(kBoth));
  EXPECT_EQ(rule.add(kBoth).exit_code, 0);
  EXPECT_EQ(sys.runner->calls.back(), "ufw | allow | 8080,8081/tcp | comment | Orvenil Mobile Scanner");
  // ufw's own answer wins over what was remembered: a rule deleted by hand reads as absent.
  EXPECT_FALSE(rule.present(kBoth));

  struct Case {
    const char* lines;
    bool allows;
  } cases[] = {
      {"8080,8081/tcp              ALLOW       Anywhere                   # Orvenil Mobile Scanner", true},
      {"8080/tcp                   ALLOW       Anywhere\n8081/tcp                   ALLOW       Anywhere", true},
      {"8000:8100/tcp              ALLOW IN    Anywhere", true},
      {"8080                       ALLOW IN    192.168.1.0/24\n8081  ALLOW  Anywhere", true},
      {"8080/tcp                   ALLOW       Anywhere", false},  // the secure port is left out
      {"8080,8081/tcp (v6)         ALLOW       Anywhere (v6)", false},
      {"8080,8081/tcp              DENY        Anywhere", false},
      {"18080,18081/tcp            ALLOW       Anywhere", false},
      {"8080,8081/udp              ALLOW       Anywhere", false},
  };
  for (const auto& c : cases) {
    sys.runner->script["ufw | status"] = exited(0, kUfwActive + c.lines + "\n");
    EXPECT_EQ(rule.present(kBoth), c.allows) << c.lines;
  }
}

TEST(LinuxFirewall, UfwWithoutRootAsksThroughPkexecAndRemembers) {
  System sys;
  sys.files["/etc/ufw/ufw.conf"] = "ENABLED=yes\n";
  {
    auto rule = sys.rule(false);
    EXPECT_EQ(rule.active_firewall(), LinuxFirewallRule::Kind::Ufw);
    // Its rules cannot be read without root: absent until it is added.
    EXPECT_FALSE(rule.present(kBoth));

    sys.runner->script["pkexec | ufw | allow | 8080,8081/tcp | comment | Orvenil Mobile Scanner"] = exited(126);
    EXPECT_EQ(rule.add(kBoth).exit_code, 126);
    EXPECT_FALSE(rule.present(kBoth));
    EXPECT_FALSE(fs::exists(sys.data.path() / platform::kFirewallMemoryFile));

    sys.runner->script["pkexec | ufw | allow | 8080,8081/tcp | comment | Orvenil Mobile Scanner"] = exited(0);
    EXPECT_EQ(rule.add(kBoth).exit_code, 0);
    EXPECT_TRUE(rule.present(kBoth));
    EXPECT_FALSE(rule.present({9000}));
    EXPECT_EQ(Json::parse(sys.memory()), (Json{{"firewall", "ufw"}, {"ports", {8080, 8081}}}));
  }

  // The next start: remembered, so the password is not asked for again; checking it starts
  // no program beyond the one that tells whether firewalld runs.
  sys.runner->calls.clear();
  auto after_restart = sys.rule(false);
  EXPECT_TRUE(after_restart.present(kBoth));
  EXPECT_TRUE(after_restart.present({8081}));
  EXPECT_FALSE(after_restart.present({8080, 8082}));
  EXPECT_EQ(sys.runner->calls, (std::vector<std::string>{"firewall-cmd | --state", "firewall-cmd | --state",
                                                         "firewall-cmd | --state"}));

  // A rule added later for other ports joins what is remembered.
  sys.runner->script["pkexec | ufw | allow | 9000,9001/tcp | comment | Orvenil Mobile Scanner"] = exited(0);
  EXPECT_EQ(after_restart.add({9000, 9001}).exit_code, 0);
  EXPECT_EQ(Json::parse(sys.memory()), (Json{{"firewall", "ufw"}, {"ports", {8080, 8081, 9000, 9001}}}));

  // A readable rule file is believed over the memory.
  sys.files["/etc/ufw/user.rules"] = "*filter\n### tuple ### allow tcp 7000,7001 0.0.0.0/0 any 0.0.0.0/0 in\n";
  EXPECT_TRUE(after_restart.present({7000, 7001}));
  EXPECT_FALSE(after_restart.present(kBoth));
}

TEST(LinuxFirewall, AMemoryThatDoesNotFitIsIgnored) {
  const std::string cases[] = {
      R"({"firewall":"ufw","ports":[8080]})",               // the secure port missing
      R"({"firewall":"firewalld","ports":[8080,8081]})",    // another firewall
      R"({"firewall":"ufw","ports":[8080,"8081"]})",
      R"({"firewall":"ufw","ports":[8080,8081,70000]})",
      R"({"firewall":"ufw","ports":[8080,8081,-1]})",
      R"({"firewall":"ufw","ports":"8080,8081"})",
      R"({"ports":[8080,8081]})",
      R"([8080,8081])",
      "ufw 8080 8081",
      "",
  };
  for (const auto& text : cases) {
    System sys;
    sys.files["/etc/ufw/ufw.conf"] = "ENABLED=yes\n";
    write_text(sys.data.path() / platform::kFirewallMemoryFile, text);
    EXPECT_FALSE(sys.rule(false).present(kBoth)) << text;
  }
  System sys;
  sys.files["/etc/ufw/ufw.conf"] = "ENABLED=yes\n";
  write_text(sys.data.path() / platform::kFirewallMemoryFile, R"({"firewall":"ufw","ports":[22,8080,8081]})");
  EXPECT_TRUE(sys.rule(false).present(kBoth));
}

TEST(LinuxFirewall, PkexecMissingIsReported) {
  System sys;
  sys.files["/etc/ufw/ufw.conf"] = "ENABLED=yes\n";
  auto rule = sys.rule(false);
  const auto outcome = rule.add(kBoth);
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
