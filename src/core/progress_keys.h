#pragma once
// The one place where the text of every save key is spelled. Fixed keys are constants; keys
// built from pieces are small functions, so "Challenge_12_Normal_Complete_state" and its kin
// are always made the same way. docs/save-format.md lists each key's type, default and meaning.
#include <string>

namespace ProgressKeys {

// ---- written straight to the store, never registered ----
inline constexpr const char* KeysList = "KeysList";
inline constexpr const char* AppVer = "AppVer";
inline constexpr const char* ShowCount = "ShowCount";
inline constexpr const char* ResetBtn = "ResetBtn";
inline constexpr const char* NeedLogin = "NeedLogin";
inline constexpr const char* CurentName = "CurentName";
inline constexpr const char* CurentEmail = "CurentEmail";
inline constexpr const char* CurentPassword = "CurentPassword";
inline constexpr const char* Token = "Token";
// The two hosts the connectivity test resolves (maintainer settings).
inline constexpr const char* NetCheckHost1 = "NetCheckHost1";
inline constexpr const char* NetCheckHost2 = "NetCheckHost2";

// ---- settings ----
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* SoundVolume = "SoundVolume";
inline constexpr const char* GyroSens = "GyroSens";
inline constexpr const char* WheelSens = "WheelSens";
inline constexpr const char* ParticleSetting = "ParticleSetting";
inline constexpr const char* FPSHi = "FPSHi";
inline constexpr const char* QualityHi = "QualityHi";
inline constexpr const char* PCSettings = "PCSettings";
inline constexpr const char* PCResolution = "PCResolution";
inline constexpr const char* PCWinMode = "PCWinMode";
inline constexpr const char* MenuMusicVolume = "Menu_Music_Volume";
inline constexpr const char* RaceMusicVolume = "Race_Music_Volume";
inline constexpr const char* ViginetteEffect = "Viginette_Effect";
inline constexpr const char* MotionBlurEffect = "MotionBlur_Effect";
inline constexpr const char* HUDCamera = "HUDCamera";
inline constexpr const char* ControlType = "Control_Type";
inline constexpr const char* LeftBrake = "LeftBrake";
// Marks the saved position of an on-screen control (the one-time reset looks for it).
inline constexpr const char* SetPosSuffix = "_setPOS";
std::string ControlSetPos(int controlType, const std::string& controlName);  // "Control 2-Gas_setPOS"
std::string ControlDefPos(const std::string& controlName);                   // "Gas_defPOS"
std::string Tutorial(const std::string& id);                                 // "Tutorial drift"

// ---- garage and economy ----
inline constexpr const char* PlayerMoney = "Player_Money";
inline constexpr const char* SelectedCarID = "Selected_Car_ID";
std::string CarOwnedState(int car);  // "Car_ID_5_Owned_State"
std::string CarPaint(int car);       // "Car_ID_5_Paint"
std::string CarWheel(int car);       // "Car_ID_5_Wheel"
std::string CarLivery(int car);      // "Car_ID5 Livery"
std::string CarBodykit(int car);     // "Car_ID5 Bodykit"
std::string CarDirt(int car);        // "Car_ID5 Dirt"
std::string WheelHide(const std::string& wheelId);  // "Wheel_" + Id + "Hide"
std::string TrackLock(int track);                   // "Track_3_Lock"
// New-item markers: the marker's Id followed by "_Show_State".
std::string ShowState(const std::string& markerId);
std::string CarShowState(int car);    // "Car_ID_5_Show_State"
std::string WheelShowState(int wheel);  // "Wheel_ID_5_Show_State"
inline constexpr const char* MainMenuShowState = "MainMenu_Show_State";
inline constexpr const char* MainMenuCustomShowState = "MainMenu_Custom_Show_State";
inline constexpr const char* CustomWheelShowState = "Custom_Wheel_Show_State";

// ---- career and events ----
// level: 0 Easy, 1 Normal, 2 Hard (a RaceChallengetype value); anything else gives "".
std::string ChallengeComplete(int raceId, int level);  // "Challenge_12_Normal_Complete_state"
inline constexpr const char* CurrentWeek = "CurrentWeek";
inline constexpr const char* SaleEnd = "SaleEnd";
std::string Sale(int raceId);  // "Sale_8"

// ---- adverts ----
inline constexpr const char* AdsShowCount = "AdsShowCount";
inline constexpr const char* NextShowAds = "NextShowAds";

}  // namespace ProgressKeys
