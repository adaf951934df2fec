/*
 * Looks up the object tagged "Player" again on every update.
 */
#include "garage/premium_manager.h"

using namespace platform;

void Premium_Manager::Update() { Current_Car = Ref<GameObject>(GameObject::FindWithTag("Player")); }
