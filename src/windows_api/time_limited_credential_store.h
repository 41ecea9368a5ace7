// TimeLimitedCredentialStore: a credential store whose every call answers within a time limit.
// The wrapped store's calls run one at a time, in call order, on a worker thread of their own;
// a caller waits for its call at most `limit` and then answers Failed. A call whose caller has
// given up before it started is never started, so a later call never overtakes an earlier one
// in the wrapped store; one that had started runs to its end and its answer is dropped.
//
// For stores whose calls can block without end (a desktop service that does not answer).
// Thread-safe. The worker outlives the wrapper while a call it runs is still blocked.
#pragma once

#include <chrono>
#include <memory>

#include "windows_api/credential_store.h"

namespace tessavorin::windows_api {

class TimeLimitedCredentialStore final : public CredentialStore {
 public:
  TimeLimitedCredentialStore(std::shared_ptr<CredentialStore> inner, std::chrono::milliseconds limit);
  ~TimeLimitedCredentialStore() override;

  TimeLimitedCredentialStore(const TimeLimitedCredentialStore&) = delete;
  TimeLimitedCredentialStore& operator=(const TimeLimitedCredentialStore&) = delete;

  struct Worker;

 protected:
  CredentialResult<void> do_write(std::string_view target, std::span<const std::uint8_t> blob) override;
  CredentialResult<SecretBytes> do_read(std::string_view target) override;
  CredentialResult<void> do_delete(std::string_view target) override;

 private:
  std::shared_ptr<Worker> worker_;
  std::chrono::milliseconds limit_;
};

}  // namespace tessavorin::windows_api
