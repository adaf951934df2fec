#pragma once
// The game's side of the publisher's host: named calls out (adverts, publisher pages, leaving
// the game) and the host's answers in, on the persistent "ADSS" object. Outside Android, or
// without a host, a call does nothing and the game goes on as if it had been made; nothing is
// ever granted without the host's answer.
#include <string>

#include "platform/gameobject.h"

class ADSS : public platform::Component {
 public:
  SA_COMPONENT(ADSS)
  static ADSS* Instance;
  static constexpr int kCreditReward = 100000;

  ADSS();
  void Awake() override;
  void OnDestroy() override;

  static void ShowAD(const std::string& method);
  static void ShowAD(const std::string& method, const std::string& objectName, const std::string& callback,
                     const std::string& testValue);

  void ShowDailyActivityAD() { ShowAD("ShowDailyActivityAD"); }
  void ShowCarSelectionAD() { ShowAD("ShowCarSelectionAD"); }
  void ShowCarrerAD() { ShowAD("ShowCarrerAD"); }
  void ShowPracticeModeAD() { ShowAD("ShowPracticeModeAD"); }
  void ShowCustomAD() { ShowAD("ShowCustomAD"); }
  void ShowSpecialPromotionAD() { ShowAD("ShowSpecialPromotionAD"); }
  void ShowCarrerLeagueAD() { ShowAD("ShowCarrerLeagueAD"); }
  void ShowAddCRAD() { ShowAD("ShowAddCRAD"); }
  void ShowDoubleCRAD() { ShowAD("ShowDoubleCRAD"); }
  void GameExit() { ShowAD("GameExit"); }

  // The host's answers.
  void AddCR_CallBack();     // the credit advert was watched
  void DoubleCR_CallBack();  // the double-prize advert was watched
  void DebugName(const std::string& text);
  void EditorCallBack(const std::string& action);
};
