#pragma once
// Registers every scene and template builder of the game with the engine.
namespace content {
void RegisterContent();
}
