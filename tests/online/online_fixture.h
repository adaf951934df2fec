#pragma once
// The online service against its double: the game's own service object (the "UserService"
// template, pointed at the double as --service does), every callback list heard, and frames
// stepped with real time for the network in between.
#include <functional>
#include <string>
#include <vector>

#include "content/content.h"
#include "online/user_service.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/web_request.h"
#include "platform/run_report.h"
#include "platform/scene.h"
#include "service_double.h"
#include "support/engine_fixture.h"

namespace slipangle_test {

// What the service's callback lists said, in order.
struct Heard {
  std::vector<std::string> errors;
  std::vector<UserService::UserData> registered, loggedIn, changed;
  int gotUserData = 0, mailSent = 0, trackSent = 0, gotSetup = 0;
  std::vector<std::vector<UserService::TopListItem>> topLists;
  std::vector<std::string> ghosts;

  std::size_t total() const {
    return errors.size() + registered.size() + loggedIn.size() + changed.size() + gotUserData + mailSent + trackSent +
           gotSetup + topLists.size() + ghosts.size();
  }
  void Listen() {
    UserService::OnError.Add([this](const std::string& e) { errors.push_back(e); });
    UserService::OnRegister.Add([this](const UserService::UserData& d) { registered.push_back(d); });
    UserService::OnLogin.Add([this](const UserService::UserData& d) { loggedIn.push_back(d); });
    UserService::OnChange.Add([this](const UserService::UserData& d) { changed.push_back(d); });
    UserService::OnGetUserData.Add([this] { ++gotUserData; });
    UserService::OnEMailRestore.Add([this] { ++mailSent; });
    UserService::OnSendTrack.Add([this] { ++trackSent; });
    UserService::OnGetOnlineSetup.Add([this] { ++gotSetup; });
    UserService::OnGetTopList.Add([this](const std::vector<UserService::TopListItem>& t) { topLists.push_back(t); });
    UserService::OnGetGhost.Add([this](const std::string& g) { ghosts.push_back(g); });
  }
};

class OnlineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PrepareClient();
  }
  // The game's content and the test's ears on a fresh engine (again after RestartEngine).
  void PrepareClient() {
    content::RegisterContent();
    // The version text of the examples: Android 1.2.5 sends "$a1.25".
    platform::Application::set_platform(platform::RuntimePlatform::Android);
    platform::Application::set_version("1.2.5");
    heard = Heard{};
    heard.Listen();
    platform::Log::messageReceived().Add(
        [this](const std::string& m, const std::string&, platform::LogType) { logLines.push_back(m); });
  }
  void TearDown() override {
    // Secrets never reach a log line, whatever the test did.
    for (const std::string& line : logLines) {
      for (const char* secret : {kSecretToken, kSecretPassword})
        EXPECT_EQ(line.find(secret), std::string::npos) << "a log line shows a secret: " << line;
    }
    EngineTest::TearDown();
  }

  // The game's service object, made as the boot scene makes it, with --service at the double
  // (or at another service's address).
  UserService* StartService() { return StartServiceAt(service.base()); }
  UserService* StartServiceAt(const std::string& base) {
    platform::LaunchOptions::Current().service = base;
    platform::GameObject* tmpl = platform::Resources::Load(UserService::kTemplate);
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    platform::Instantiate(tmpl)->set_name("UserService");
    Step();  // its Start: it becomes Instance
    EXPECT_NE(UserService::Instance, nullptr);
    return UserService::Instance;
  }

  // Frames with real time for the network between them (a transfer needs the other side to
  // run), until `done` holds or `maxFrames` went by: fewer than the time-out's frames, so a
  // slow machine never turns an answer into a time-out.
  bool StepNetwork(const std::function<bool()>& done, int maxFrames = 120) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      if (auto* net = engine().GetModule<platform::WebRequestModule>()) net->WaitForActivity(0.5);
      Step();
    }
    return done();
  }
  // Until the service said something.
  bool StepUntilHeard(int maxFrames = 120) {
    std::size_t before = heard.total();
    return StepNetwork([&] { return heard.total() > before; }, maxFrames);
  }
  // Until nothing is outstanding (requests refused or never sent settle at once).
  void StepUntilQuiet() {
    StepNetwork([&] {
      auto* net = engine().GetModule<platform::WebRequestModule>();
      return !net || net->outstanding() == 0;
    });
    Step(2);
  }

  static constexpr const char* kSecretToken = "tok-SECRET";
  static constexpr const char* kSecretPassword = "pw-SECRET &=?";
  ServiceDouble service;
  Heard heard;
  std::vector<std::string> logLines;
};

}  // namespace slipangle_test
