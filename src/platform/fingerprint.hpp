#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::platform {

enum class FingerprintAvailability { Available, NoDevice, NotSetUp, DisabledByPolicy, Other };

// What the system's verifier said about one prompt.
enum class PromptOutcome { Verified, NotVerified, CannotShow, NoUiThread, ClosedWithoutAnswer };

struct PromptResult {
  PromptOutcome outcome;
  std::string detail;  // the system's error for CannotShow, its reason for NotVerified (may be empty)
};

// The operating system's fingerprint (user presence) verifier.
class FingerprintVerifier {
 public:
  virtual ~FingerprintVerifier() = default;
  virtual FingerprintAvailability availability() = 0;
  // Shows the system prompt with `message` and waits for its answer.
  virtual PromptResult verify(const std::string& message) = 0;
};

// This computer's verifier. Linux has no system-wide consent verifier: it reports no reader.
std::shared_ptr<FingerprintVerifier> system_fingerprint_verifier();

// A verifier driven by the tests (and by the program's --fake-fingerprint flag).
class FakeFingerprintVerifier : public FingerprintVerifier {
 public:
  FakeFingerprintVerifier(FingerprintAvailability availability, PromptResult answer)
      : availability_(availability), answer_(std::move(answer)) {}

  FingerprintAvailability availability() override { return availability_; }
  PromptResult verify(const std::string& message) override {
    prompts.push_back(message);
    return answer_;
  }

  std::vector<std::string> prompts;  // every message shown, in order

 private:
  FingerprintAvailability availability_;
  PromptResult answer_;
};

// "verify", "deny", "no-device", "not-set-up", "disabled", "unavailable"; nothing for other words.
std::shared_ptr<FingerprintVerifier> fake_fingerprint_verifier(const std::string& mode);

}  // namespace orv::platform
