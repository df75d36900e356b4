#pragma once

namespace torvek::qt {

// The windows draw fixed red and blue texts that a dark desktop palette would swallow, so under
// a dark palette the program keeps a light one of its own, as fixed-colour Qt tools commonly do.
void keepLightPalette();

}  // namespace torvek::qt
