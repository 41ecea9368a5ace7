#include "shell/updater_plugin.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "config/app_config.h"
#include "shell/plugins.h"
#include "shell/shell.h"
#include "test_server.h"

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
