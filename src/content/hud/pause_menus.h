#pragma once
// The race's two pause menus as templates: "UI/GamePause" (phones: control scheme with its
// sensitivity, layout editor, smoke, frame rate and quality) and "UI/GamePausePC" (desktop:
// sound and music, resolution, window mode, the four quality presets). Both have resume,
// restart (not in an online race) and the way back to the garage.

namespace platform {
class GameObject;
}

namespace content {

constexpr const char* kPauseTemplate = "UI/GamePause";
constexpr const char* kPausePCTemplate = "UI/GamePausePC";

// The pause menu of the platform the game runs as (the phone one on a mobile platform).
platform::GameObject* PauseMenuTemplate();
void RegisterPauseMenus();

}  // namespace content
