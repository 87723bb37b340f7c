/*
 * Supplies fingerprint verifiers: a fixed one that reports no device, and fakes chosen by a mode
 * word. Both come back behind the same interface, so callers need not know which they hold. An
 * unknown mode word gives a null pointer, which the caller must check for.
 */
#include "platform/fingerprint.hpp"

namespace orv::platform {
namespace {

class NoReader : public FingerprintVerifier {
 public:
  FingerprintAvailability availability() override { return FingerprintAvailability::NoDevice; }
  PromptResult verify(const std::string&) override { return {PromptOutcome::CannotShow, "no fingerprint reader"}; }
};

}  // namespace

std::shared_ptr<FingerprintVerifier> system_fingerprint_verifier() { return std::make_shared<NoReader>(); }

std::shared_ptr<FingerprintVerifier> fake_fingerprint_verifier(const std::string& mode) {
  using A = FingerprintAvailability;
  // The modes that report an unusable reader hold this answer too: only availability() tells them
  // apart from "verify", and calling verify() on them still answers Verified.
  const PromptResult verified{PromptOutcome::Verified, ""};
  if (mode == "verify") return std::make_shared<FakeFingerprintVerifier>(A::Available, verified);
  if (mode == "deny") {
    return std::make_shared<FakeFingerprintVerifier>(A::Available, PromptResult{PromptOutcome::NotVerified, ""});
  }
  if (mode == "no-device") return std::make_shared<FakeFingerprintVerifier>(A::NoDevice, verified);
  if (mode == "not-set-up") return std::make_shared<FakeFingerprintVerifier>(A::NotSetUp, verified);
  if (mode == "disabled") return std::make_shared<FakeFingerprintVerifier>(A::DisabledByPolicy, verified);
  if (mode == "unavailable") return std::make_shared<FakeFingerprintVerifier>(A::Other, verified);
  return nullptr;
}

}  // namespace orv::platform
