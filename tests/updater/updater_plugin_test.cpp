#include "shell/updater_plugin.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "config/app_config.h"
#include "shell/plugins.h"
#include "shell/shell.h"
#include "test_server.h"
#include "test_signer.h"
#include "updater/platform_key.h"

namespace tessavorin::shell {

using command_protocol::CommandReply;

namespace {

using namespace std::chrono_literals;

constexpr gulong kIdleWaitMicroseconds = 1000;

config::AppContext context_with_endpoint(std::string endpoint) {
  config::AppConfig config = config::built_in_config();
  config.updater.endpoints = {std::move(endpoint)};
  return config::AppContext{std::move(config), config::resolved_permission_table(), config::AssetTable({}), {}};
}

// Invokes `command` as the page in "main" does and runs the main context until it answers.
CommandReply invoke(Shell& shell, std::string_view command, nlohmann::json args) {
  std::optional<CommandReply> answer;
  shell.invoke(command, std::move(args), "main", "tessavorin://localhost/",
               [&answer](CommandReply reply) { answer = std::move(reply); });
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(kIdleWaitMicroseconds);
  }
  EXPECT_TRUE(answer) << command;
  return answer.value_or(CommandReply::refusal("no answer"));
}

TEST(UpdaterPlugin, RunsTheInstallerPassively) {
  EXPECT_EQ(installer_arguments("passive"), (std::vector<std::string>{"--passive"}));
  EXPECT_FALSE(installer_arguments("interactive"));
}

TEST(UpdaterPlugin, ACheckAgainstAPlainHttpEndpointFails) {
  Shell shell(context_with_endpoint("http://127.0.0.1:9/updates.json"));
  install_updater_plugin(shell);
  const CommandReply reply = invoke(shell, "plugin:updater|check", {{"timeout", 15000}});
  EXPECT_EQ(reply.kind, CommandReply::Kind::ErrorValue);
  EXPECT_EQ(reply.json, R"("an update endpoint is not https")");
}

TEST(UpdaterPlugin, TrustsOnlyTheSystemsCertificates) {
  updater::test_support::TestServer server;
  ASSERT_EQ(server.failure(), "");
  server.put("manifest.json", R"({"version":"9.0.0","platforms":{}})");
  Shell shell(context_with_endpoint(server.url("/files/manifest.json")));
  install_updater_plugin(shell);
  const CommandReply reply = invoke(shell, "plugin:updater|check", {{"timeout", 15000}});
  EXPECT_EQ(reply.kind, CommandReply::Kind::ErrorValue);
  EXPECT_TRUE(reply.json.starts_with(R"("the request failed)")) << reply.json;
}

// A manifest of the running program's platform naming `installer` signed by `key` (or by
// `signed_content` when that differs, as for a file changed after signing).
std::string manifest(const std::string& version, const std::string& url, const updater::test_support::TestKey& key,
                     const std::string& signed_content) {
  const std::string signature = updater::test_support::sign(key, signed_content, "timestamp:1767225600\tfile:installer");
  return nlohmann::json{{"version", version},
                        {"notes", "修复"},
                        {"platforms", {{updater::platform_key(), {{"url", url}, {"signature", updater::test_support::base64(signature)}}}}}}
      .dump();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST(UpdaterPlugin, ChecksDownloadsVerifiesAndInstallsThroughTheConfiguredTrustAndKey) {
  updater::test_support::TestServer server;
  ASSERT_EQ(server.failure(), "");
  const std::filesystem::path folder = updater::test_support::make_temporary_folder();
  ::setenv("TMPDIR", folder.c_str(), 1);
  const std::filesystem::path ran = folder / "ran.txt";
  const std::string installer = "#!/bin/sh\nprintf '%s' \"$*\" > '" + ran.string() + ".part'\nmv '" + ran.string() +
                                ".part' '" + ran.string() + "'\n";
  const auto key = updater::test_support::make_key();
  server.put("installer", installer);
  server.put("tampered", installer + "rm -rf \"$HOME\"\n");

  config::AppContext context = context_with_endpoint(server.url("/files/manifest.json"));
  context.config.updater.pubkey = updater::test_support::public_key_base64(key);
  context.config.updater.ca_file = server.ca_file();
  Shell shell(std::move(context));
  install_updater_plugin(shell);

  // A version not above the running one is no update.
  server.put("manifest.json", manifest("0.0.1", server.url("/files/installer"), key, installer));
  CommandReply reply = invoke(shell, "plugin:updater|check", {{"timeout", 15000}});
  ASSERT_EQ(reply.kind, CommandReply::Kind::Value) << reply.json;
  EXPECT_EQ(reply.json, "null");

  // A file changed after signing is refused and cannot be installed.
  server.put("manifest.json", manifest("99.0.0", server.url("/files/tampered"), key, installer));
  reply = invoke(shell, "plugin:updater|check", {{"timeout", 15000}});
  ASSERT_EQ(reply.kind, CommandReply::Kind::Value) << reply.json;
  const auto refused = nlohmann::json::parse(reply.json).at("rid").get<std::int64_t>();
  EXPECT_EQ(invoke(shell, "plugin:updater|download", {{"rid", refused}}).kind, CommandReply::Kind::ErrorValue);
  reply = invoke(shell, "plugin:updater|install", {{"rid", refused}});
  EXPECT_EQ(reply.json, R"("the update has not been downloaded")");
  EXPECT_EQ(invoke(shell, "plugin:resources|close", {{"rid", refused}}).kind, CommandReply::Kind::Value);

  // The signed file: offered with its notes, downloaded, verified and run passively.
  server.put("manifest.json", manifest("99.0.0", server.url("/files/installer"), key, installer));
  reply = invoke(shell, "plugin:updater|check", {{"timeout", 15000}});
  ASSERT_EQ(reply.kind, CommandReply::Kind::Value) << reply.json;
  const auto offered = nlohmann::json::parse(reply.json);
  EXPECT_EQ(offered.at("version"), "99.0.0");
  EXPECT_EQ(offered.at("currentVersion"), shell.context().config.identity.version);
  EXPECT_EQ(offered.at("body"), "修复");
  const auto rid = offered.at("rid").get<std::int64_t>();
  EXPECT_EQ(invoke(shell, "plugin:updater|download", {{"rid", rid}}).kind, CommandReply::Kind::Value);
  EXPECT_FALSE(std::filesystem::exists(ran));
  EXPECT_EQ(invoke(shell, "plugin:updater|install", {{"rid", rid}}).kind, CommandReply::Kind::Value);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!std::filesystem::exists(ran) && std::chrono::steady_clock::now() < deadline) g_usleep(kIdleWaitMicroseconds);
  EXPECT_EQ(read_file(ran), "--passive");
  // The installer consumed the update.
  EXPECT_EQ(invoke(shell, "plugin:resources|close", {{"rid", rid}}).kind, CommandReply::Kind::ErrorValue);

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST(UpdaterPlugin, RefusesBadArgumentsAndUnknownUpdates) {
  Shell shell(context_with_endpoint("https://127.0.0.1:9/updates.json"));
  install_updater_plugin(shell);
  for (const nlohmann::json& timeout : {nlohmann::json(0), nlohmann::json(1.5), nlohmann::json("15000"),
                                        nlohmann::json(3'600'001)}) {
    EXPECT_EQ(invoke(shell, "plugin:updater|check", {{"timeout", timeout}}).kind, CommandReply::Kind::Refusal)
        << timeout;
  }
  for (const char* command : {"plugin:updater|download", "plugin:updater|install", "plugin:resources|close"}) {
    EXPECT_EQ(invoke(shell, command, nlohmann::json::object()).kind, CommandReply::Kind::Refusal) << command;
    EXPECT_EQ(invoke(shell, command, {{"rid", 41}}).kind, CommandReply::Kind::ErrorValue) << command;
  }
}

}  // namespace
}  // namespace tessavorin::shell
