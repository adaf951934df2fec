#pragma once
// The publisher's buttons: more games, the privacy policy and the customer-service address.
// Each asks the host whether to show itself when enabled; an answer of "-1" hides it.
#include <string>

#include "platform/gameobject.h"
#include "platform/ui/graphic.h"

class MoreGameManager : public platform::Component {
 public:
  SA_COMPONENT(MoreGameManager)
  std::string TestValue = "-1";
  MoreGameManager();
  void OnEnable() override;
  void setMoreGame(const std::string& value);

 private:
  bool enabledOnce_ = false;
};

class PolicyManager : public platform::Component {
 public:
  SA_COMPONENT(PolicyManager)
  std::string TestValue = "-1";
  PolicyManager();
  void OnEnable() override;
  void setPolicy(const std::string& value);

 private:
  bool enabledOnce_ = false;
};

class EmailManager : public platform::Component {
 public:
  SA_COMPONENT(EmailManager)
  static std::string MailDomain;  // the publisher's mail domain (a setting)
  std::string TestValue = "-1";
  platform::Ref<platform::Text> EmailNum;
  EmailManager();
  void Awake() override;
  void OnEnable() override;
  void setEmail(const std::string& value);
};
