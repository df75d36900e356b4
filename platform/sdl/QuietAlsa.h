#pragma once

namespace torvek {

// A computer without a sound card is normal for this program: keep ALSA from printing its
// complaints when SDL looks for a device there. Does nothing where ALSA is not built in.
void silenceAlsaDiagnostics();

}  // namespace torvek
