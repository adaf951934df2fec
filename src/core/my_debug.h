#pragma once
// The in-game debug console: captures every log message and shows them on a panel, opened
// with F12 on desktop or four fingers on a phone.
#include <string>
#include <vector>

#include "platform/gameobject.h"
#include "platform/log.h"

namespace platform {
class Text;
}

class MyDebug : public platform::Component {
 public:
  SA_COMPONENT(MyDebug)
  static constexpr const char* kTemplate = "MyDebug";
  // Oldest messages are dropped beyond this many, so a long session cannot exhaust memory.
  static constexpr std::size_t kMaxMessages = 2000;

  std::vector<std::string> LogMsg;
  platform::Ref<platform::Text> LogTxt;
  platform::Ref<platform::GameObject> Panel;

  MyDebug();
  // The console; made from the "MyDebug" template when there is none.
  static MyDebug* Instance();
  static MyDebug* instance;
  // The log callback: appends to the running console's list (type and trace are dropped).
  static void Log(const std::string& msg, const std::string& stackTrace, platform::LogType type);
  static void Show();
  static void Hide();

  void CloseBtn();
  void ClearBtn();
  void UpdateBtn();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowPanel();
  void HidePanel();
};
