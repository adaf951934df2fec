/*
 * Steps a fixture-built engine three frames, with no expectations of its own.
 */
#include "support/engine_fixture.h"
using slipangle_test::EngineTest;
TEST_F(EngineTest, Boots) { Step(3); }
