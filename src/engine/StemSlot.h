#pragma once

#include <cstdint>

namespace orvalis {

class TVoice;

// The cell through which scripts, pickers and a voice follow one stem: idle, a start
// requested, the stem's loop just came round, or the live voice that plays it.
class StemSlot {
public:
  static constexpr uint32_t kIdle = 0;
  static constexpr uint32_t kRequested = 2;
  static constexpr uint32_t kLoopPassed = 3;

  bool IsIdle() const { return kind_ == Kind::Idle; }
  bool IsRequested() const { return kind_ == Kind::Requested; }
  bool IsLoopPassed() const { return kind_ == Kind::LoopPassed; }
  bool HoldsVoice() const { return kind_ == Kind::Voice; }
  TVoice* Voice() const { return kind_ == Kind::Voice ? voice_ : nullptr; }

  void SetIdle() { Set(Kind::Idle, nullptr); }
  void Request() { Set(Kind::Requested, nullptr); }
  void SetLoopPassed() { Set(Kind::LoopPassed, nullptr); }
  void SetVoice(TVoice* voice) { Set(Kind::Voice, voice); }

  // The slot's code (0, 2 or 3) as a gate compares it; a live voice is a value that no
  // gate can match.
  uint32_t GateValue() const {
    switch (kind_) {
    case Kind::Idle:
      return kIdle;
    case Kind::Requested:
      return kRequested;
    case Kind::LoopPassed:
      return kLoopPassed;
    case Kind::Voice:
      break;
    }
    return kVoiceGateValue;
  }

private:
  static constexpr uint32_t kVoiceGateValue = 0xFFFFFFFFu;
  enum class Kind : uint8_t { Idle, Requested, LoopPassed, Voice };
  void Set(Kind kind, TVoice* voice) {
    kind_ = kind;
    voice_ = voice;
  }

  Kind kind_ = Kind::Idle;
  TVoice* voice_ = nullptr;
};

} // namespace orvalis
