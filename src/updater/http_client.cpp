/*
 * Performs the updater's HTTPS GETs with libcurl, either into memory or into an open file
 * descriptor. Both entry points get their handle from make_handle, which fixes the protocol, TLS,
 * redirect and time rules, then attach their own callbacks and state. A callback that ends a
 * transfer records its reason in that state first, because libcurl reports only a general failure.
 * transfer_error then joins the recorded reason and libcurl's code into one Error.
 */
#include "updater/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "updater/https_url.h"

namespace tessavorin::updater {

namespace {

constexpr const char* kAllowedProtocols = "https";
constexpr long kHttpOk = 200;

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListFree>;

// libcurl's process-wide set-up, done once before the first handle.
bool curl_ready() {
  // Initialization of a local static is thread-safe and happens once, so a failed set-up stays
  // failed for the life of the process.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// Why a callback stopped a transfer, when it did.
enum class Stop { None, TooLarge, BadStatus, WriteFailed, Cancelled };

// The recorded reason is examined first, since it is more exact than the code libcurl gives for an
// aborted callback. `status` matters only for BadStatus.
Error transfer_error(CURLcode code, Stop stop, long status) {
  switch (stop) {
    case Stop::TooLarge:
      return {ErrorKind::TooLarge, "the answer exceeds its size limit"};
    case Stop::BadStatus:
      return {ErrorKind::HttpStatus, "the server answered with status " + std::to_string(status)};
    case Stop::WriteFailed:
      return {ErrorKind::Io, "the download could not be written"};
    case Stop::Cancelled:
      return {ErrorKind::Cancelled, "the download was cancelled"};
    case Stop::None:
      break;
  }
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return {ErrorKind::TimedOut, "the request timed out"};
    // make_handle has already required https for the first address, so a refused protocol is
    // blamed on a redirect.
    case CURLE_UNSUPPORTED_PROTOCOL:
      return {ErrorKind::InsecureUrl, "the server redirected to an address that is not https"};
    case CURLE_FILESIZE_EXCEEDED:
      return {ErrorKind::TooLarge, "the answer exceeds its size limit"};
    default:
      return {ErrorKind::Network, std::string("the request failed: ") + curl_easy_strerror(code)};
  }
}

// A handle for a GET of `url` with every rule of the updater's transfers set.
base::Expected<EasyHandle, Error> make_handle(std::string_view url, const Transport& transport,
                                              std::chrono::milliseconds timeout) {
  if (!is_https_url(url)) return base::unexpected(Error{ErrorKind::InsecureUrl, "the address is not https"});
  if (!curl_ready()) return base::unexpected(Error{ErrorKind::Network, "the HTTP client could not start"});
  EasyHandle handle(curl_easy_init());
  if (!handle) return base::unexpected(Error{ErrorKind::Network, "the HTTP client could not start"});
  CURL* h = handle.get();
  // libcurl needs a NUL-terminated string, which a string_view does not promise; it keeps its own
  // copy of the URL.
  const std::string text(url);
  // At least 1 ms, because libcurl reads 0 as no time limit.
  const long total_ms = static_cast<long>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
  // The chain stops at the first option that fails. Redirects are followed, but only to https. The
  // connect timeout is capped by the total, NOSIGNAL keeps libcurl from using signals in a
  // threaded process, and an empty ca_file leaves libcurl's default certificate store in place.
  const bool ok =
      curl_easy_setopt(h, CURLOPT_URL, text.c_str()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, total_ms) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                       std::min(total_ms, static_cast<long>(kConnectTimeout.count()))) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_USERAGENT, transport.user_agent.c_str()) == CURLE_OK &&
      (transport.ca_file.empty() || curl_easy_setopt(h, CURLOPT_CAINFO, transport.ca_file.c_str()) == CURLE_OK);
  if (!ok) return base::unexpected(Error{ErrorKind::Network, "the HTTP client could not be set up"});
  return handle;
}

long response_status(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

struct FetchState {
  std::string body;
  std::size_t max_bytes = 0;
  Stop stop = Stop::None;
};

// Collects the body in memory. Returning fewer bytes than were offered makes libcurl abort the
// transfer. With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 stops the
// fetch before anything is appended.
std::size_t fetch_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<FetchState*>(user);
  const std::size_t length = size * count;
  if (state->body.size() + length > state->max_bytes) {
    state->stop = Stop::TooLarge;
    return 0;
  }
  state->body.append(data, length);
  return length;
}

// Shared by the callbacks of one download. It borrows the handle, descriptor and observer, which
// must outlive the transfer. `started` makes the status check run once, and `status` is kept for
// the error text.
struct DownloadState {
  CURL* handle = nullptr;
  int fd = -1;
  std::uint64_t max_bytes = 0;
  std::uint64_t written = 0;
  const DownloadObserver* observer = nullptr;
  bool started = false;
  long status = 0;
  Stop stop = Stop::None;
};

// The flag is optional; without one a download cannot be cancelled. It is atomic, so another
// thread may set it.
bool cancelled(const DownloadState& state) {
  return state.observer->cancelled != nullptr && state.observer->cancelled->load();
}

// libcurl gives -1 when the server did not announce a length.
std::optional<std::uint64_t> announced_length(CURL* handle) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(length);
}

// Runs at the first body byte of the final answer (or after an empty one): checks the status
// and the announced length, then reports the start.
bool start_download(DownloadState& state) {
  state.started = true;
  state.status = response_status(state.handle);
  if (state.status != kHttpOk) {
    state.stop = Stop::BadStatus;
    return false;
  }
  const auto length = announced_length(state.handle);
  // Refuses an oversized download before the observer hears of a start or a byte is written.
  if (length && *length > state.max_bytes) {
    state.stop = Stop::TooLarge;
    return false;
  }
  if (state.observer->started) state.observer->started(length);
  return true;
}

// write may accept only part of the data or be interrupted by a signal, so it is repeated from
// where it stopped.
bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(fd, data, length);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    length -= static_cast<std::size_t>(done);
  }
  return true;
}

// Cancellation is checked first, then the status, so the body of an error page never reaches the
// file. The size limit is applied to every chunk because the announced length may be absent. Bytes
// are counted and reported only once fully written.
std::size_t download_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<DownloadState*>(user);
  const std::size_t length = size * count;
  if (cancelled(*state)) {
    state->stop = Stop::Cancelled;
    return 0;
  }
  if (!state->started && !start_download(*state)) return 0;
  if (state->written + length > state->max_bytes) {
    state->stop = Stop::TooLarge;
    return 0;
  }
  if (!write_all(state->fd, data, length)) {
    state->stop = Stop::WriteFailed;
    return 0;
  }
  state->written += length;
  if (state->observer->chunk) state->observer->chunk(length);
  return length;
}

// libcurl calls this even while no data arrives, so a cancellation also takes effect during
// connecting or a stall. A nonzero return aborts the transfer.
int download_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* state = static_cast<DownloadState*>(user);
  if (!cancelled(*state)) return 0;
  state->stop = Stop::Cancelled;
  return 1;
}

}  // namespace

base::Expected<Response, Error> fetch(std::string_view url, const Transport& transport,
                                      std::chrono::milliseconds timeout, std::size_t max_body_bytes) {
  auto handle = make_handle(url, transport, timeout);
  if (!handle) return base::unexpected(handle.error());
  CURL* h = handle->get();
  FetchState state;
  state.max_bytes = max_body_bytes;
  // libcurl does not copy the header list, so it has to live until the transfer ends.
  HeaderList headers(curl_slist_append(nullptr, "Accept: application/json"));
  if (!headers || curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, fetch_write) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &state) != CURLE_OK) {
    return base::unexpected(Error{ErrorKind::Network, "the HTTP client could not be set up"});
  }
  const CURLcode code = curl_easy_perform(h);
  // Status 0 is enough here, as fetch_write never stops with BadStatus. Any HTTP status counts as
  // a completed fetch and is left for the caller to judge.
  if (code != CURLE_OK) return base::unexpected(transfer_error(code, state.stop, 0));
  return Response{response_status(h), std::move(state.body)};
}

// Writes at the descriptor's current position and leaves it open, on failure too, when part of the
// body may already be written. Returns the number of bytes written.
base::Expected<std::uint64_t, Error> download_to(std::string_view url, const Transport& transport,
                                                  std::chrono::milliseconds timeout, std::uint64_t max_bytes,
                                                  int fd, const DownloadObserver& observer) {
  auto handle = make_handle(url, transport, timeout);
  if (!handle) return base::unexpected(handle.error());
  CURL* h = handle->get();
  DownloadState state;
  state.handle = h;
  state.fd = fd;
  state.max_bytes = max_bytes;
  state.observer = &observer;
  if (curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, download_write) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &state) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, download_progress) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) != CURLE_OK ||
      curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes)) != CURLE_OK) {
    return base::unexpected(Error{ErrorKind::Network, "the HTTP client could not be set up"});
  }
  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) return base::unexpected(transfer_error(code, state.stop, state.status));
  // An empty body never triggers the write callback, so the status is checked here. Without this
  // an empty 404 would pass as a download of 0 bytes.
  if (!state.started && !start_download(state)) return base::unexpected(transfer_error(code, state.stop, state.status));
  return state.written;
}

}  // namespace tessavorin::updater
