#include "career/race_block.h"

// Until the career screens exist a block opens nothing.
void RaceBlock::Start() {}
