#include "platform/sdl/QuietAlsa.h"

#ifdef TORVEK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace torvek {

#ifdef TORVEK_HAVE_ALSA
namespace {
void ignoreAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// SDL loads the same libasound.so.2, so the handler set here is the one it reports through.
void silenceAlsaDiagnostics() {
    snd_lib_error_set_handler(ignoreAlsaDiagnostic);
}
#else
void silenceAlsaDiagnostics() {}
#endif

}  // namespace torvek
