/*
 * Performs one HTTPS request per call with libcurl and collects status, headers and body into an
 * Answer. get and post only fill in a Call; send does the transfer, with the two write callbacks
 * storing what arrives. Unless the call is raw, send then reports redirects and malformed error
 * bodies as test failures by itself, and appends each error answer to a process-wide list guarded
 * by a mutex.
 */
#include "https_client.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "backend_error_body.h"

namespace tessavorin::sync_service::testing {
namespace {

std::mutex seen_mutex;
std::vector<std::pair<long, std::string>> seen;

// libcurl may deliver the body in several pieces, so each is appended. Returning a count other
// than the one received would abort the transfer.
size_t write_body(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Called once per header line. "Cache-Control: no-store\r\n" is stored as "cache-control" with
// "no-store"; the status line and the closing blank line normally have no colon and are skipped. A
// repeated name keeps its last value.
size_t write_header(char* data, size_t size, size_t count, void* target) {
  std::string line(data, size * count);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ')) value.erase(value.begin());
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    static_cast<std::map<std::string, std::string>*>(target)->insert_or_assign(name, value);
  }
  return size * count;
}

}  // namespace

nlohmann::json Answer::json() const { return nlohmann::json::parse(body, nullptr, false); }

// The name must be given in lower case. The pointer refers into this Answer and is valid only
// while it lives.
const std::string* Answer::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? nullptr : &found->second;
}

Answer HttpsClient::send(const Call& call) const {
  Answer answer;
  CURL* curl = curl_easy_init();
  const std::string url = base_ + call.path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca_.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // Keeps libcurl from using signals for timeouts, which matters because tests send from several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: application/json");
  if (call.body) {
    // libcurl keeps this pointer without copying, so the body must outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body->size()));
    headers = curl_slist_append(headers, ("Content-Type: " + call.content_type).c_str());
  }
  if (call.bearer) headers = curl_slist_append(headers, ("Authorization: Bearer " + *call.bearer).c_str());
  for (const auto& header : call.headers) headers = curl_slist_append(headers, header.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, write_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
  const CURLcode result = curl_easy_perform(curl);
  // A failed transfer leaves status at 0, which passes the checks below; the calling test has to
  // notice it.
  if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (call.raw) return answer;
  if (answer.status >= 300 && answer.status < 400) ADD_FAILURE() << "redirect " << answer.status << " for " << call.path;
  if (answer.status >= 400) {
    const auto parsed = answer.json();
    if (parsed.is_discarded()) {
      ADD_FAILURE() << "error answer without JSON for " << call.path << ": " << answer.body;
    } else if (const auto refusal = check_backend_error_body(error_member_or_body(parsed))) {
      ADD_FAILURE() << "error body the page refuses (" << *refusal << "): " << answer.body;
    }
    std::lock_guard lock(seen_mutex);
    seen.emplace_back(answer.status, answer.body);
  }
  return answer;
}

Answer HttpsClient::get(const std::string& path, std::optional<std::string> bearer) const {
  Call call;
  call.path = path;
  call.bearer = std::move(bearer);
  return send(call);
}

Answer HttpsClient::post(const std::string& path, const nlohmann::json& body, std::optional<std::string> bearer) const {
  Call call;
  call.method = "POST";
  call.path = path;
  call.body = body.dump();
  call.bearer = std::move(bearer);
  return send(call);
}

// Returns the live list without taking the lock, so read it only when no other thread is sending.
const std::vector<std::pair<long, std::string>>& seen_error_bodies() { return seen; }

}  // namespace tessavorin::sync_service::testing
