#pragma once

namespace orvalis {

class Engine;
class TrackNames;

// What the program starts before its window runs and shuts down when the window closes,
// so that the window itself starts and frees nothing.

// Starts the engine's clock and opens its audio output (the default device, 44.1 kHz);
// called before the window's frame timer first runs.
void StartSession(Engine& engine);

// The window's close, once playback is stopped: writes the names that changed, then shuts
// the audio output down. A write that fails throws std::runtime_error naming the file
// before the audio is touched, so the window that stays open still plays.
void EndSession(Engine& engine, TrackNames& names);

} // namespace orvalis
