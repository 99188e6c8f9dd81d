#pragma once
// The SDL2_mixer audio device. Declared without SDL types so that the rest of
// core/ never includes SDL.

#include <memory>
#include <string>

#include "core/audio/Audio.h"

/// Opens the default audio output; nullptr with `error` set when it cannot.
std::unique_ptr<AudioDevice> OpenSdlAudio(std::string* error);
