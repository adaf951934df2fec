#pragma once
// The garage manager: the one object that lives from the garage through every race. It owns
// the credit balance, the selected and shown cars, the control scheme, the garage's wheel and
// paint lists, and the spawning of the car in the garage and on the race's start line. It
// also carries scene-change sequences (GameEnvironment::LoadLevel) and holds the audio
// listener that is on in the garage only.
#include <string>
#include <vector>

#include "garage/wheel.h"
#include "platform/gameobject.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {
class AudioClip;
class AudioListener;
class AudioSource;
class Material;
}  // namespace platform

class GameManager : public platform::Component {
 public:
  SA_COMPONENT(GameManager)
  static GameManager* Instance;  // the first one; a later copy destroys itself

  // A new persistent "GameManager" object (its Awake makes it the instance).
  static GameManager* Create();

  GameManager();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- money ----
  int Player_Money() const { return player_Money; }
  // Animates the balance display from the old to the new value (never on the first
  // assignment), stores the value and refreshes the display.
  void set_Player_Money(int value);
  // Stores the balance (and hands the player's data to the account panel when it exists).
  void Save_Game();

  // ---- the garage's buttons ----
  void Buy_Car();   // the shown car (CarManager::Instance)
  void OpenShop();  // not enough credits: blink the balance, then the deals screen on mobile
  void Select_Car();
  void Controls_UI();             // buttons: scheme 1
  void Controls_Accelerometer();  // tilt: scheme 2
  void Controls_Wheel();          // on-screen wheel: scheme 3
  void PlaySound(platform::AudioClip* clip);

  // ---- spawning ----
  void Main_Menu_1st_Car_Spawn();
  void Main_Menu_Car_Spawn();
  void Spawn_Shown_Car();
  // The selected car on the race's start point, moved by `shift` in the start point's frame.
  void Active_Car_Spawn(platform::Vector3 shift);

  // The start-up work (speed unit, control scheme, balance from the save); also re-run after
  // the account is restored from the online service.
  void Init();

  // The garage listener: on only in the main menu.
  void SetListenerEnabled(bool on);
  bool ListenerEnabled() const;

  int player_Money = 0;                 // the balance in memory (Player_Money reads it)
  int Default_Player_Money = 20000;     // credits of a fresh installation
  int Selected_Car_ID = 0;
  int Shown_Car_ID = 0;
  int Control_Type = 1;  // 1 buttons, 2 tilt, 3 on-screen wheel
  platform::Ref<platform::GameObject> Current_Shown_Car;
  platform::Ref<platform::GameObject> Current_Selected_Car;
  std::vector<Wheel> WheelsList;  // indexed by wheel number
  std::vector<platform::Ref<platform::Material>> Car_Colors;  // paint materials by paint number
  platform::Ref<platform::GameObject> Spawn_Position;
  std::string Selected_Car_String;  // resource path of the car last spawned
  platform::Ref<platform::AudioSource> GUISound;
  platform::Ref<platform::AudioClip> GUIReject, GUIui;  // the garage's reject and click sounds
  platform::Ref<platform::AudioListener> AL;  // the listener on this object

  // The resource path of car `id`'s template.
  static std::string CarPath(int id);
  // The paint material `paintID`, or null when the number is outside the list.
  platform::Material* CarColor(int paintID) const;
  // The wheel `wheelID`, or null when the number is outside the list.
  Wheel* WheelAt(int wheelID);

 private:
  platform::Sequence OpenIAP();
  // Creates car `path` at the pose; null (and a log line) when there is no such template.
  platform::GameObject* SpawnCar(const std::string& path, const platform::Vector3& pos, const platform::Quaternion& rot,
                                 bool showroom);
  void FillListsFromCatalogue();
  bool pm = false;  // the balance has been assigned since start
  int sceneHook_ = 0;
};
