#pragma once

#include <cstdint>
#include <vector>

// Finds where a sound that dies away stops being heard, so its play can end there instead of
// at the last sample a decaying tail leaves far below hearing. Frames that must play whatever
// they hold are passed through; after them, quiet frames are held back until louder sound
// follows (then they play, in order) or until they have stayed quiet for the hold (then they
// are dropped, and the sound ends with its last frame above the level). Memory stays at the
// hold plus one block.
class TAudibleEnd {
 public:
  // A frame is quiet when no channel's sample is above `level`.
  TAudibleEnd(int channels, float level, std::int64_t holdFrames);

  // Frames that play as they are: they only count toward the quiet stretch.
  void Pass(const float* interleaved, std::int64_t frames);
  // Frames that play only if louder sound follows them before the hold is over.
  void Hold(const float* interleaved, std::int64_t frames);
  // Copies out up to `frames` held frames that are cleared to play; returns how many.
  std::int64_t TakeCleared(float* interleaved, std::int64_t frames);
  // The sound has stayed quiet for the hold and every frame cleared to play has been taken.
  bool Ended() const;
  // Forgets everything: a new sound starts.
  void Reset();

 private:
  // The frame's index in `frames`, counted from 0, of the last frame above the level; -1 when
  // all are quiet.
  std::int64_t LastLoudFrame(const float* interleaved, std::int64_t frames) const;
  // Counts `frames` more frames and where the last loud one of them was.
  void Count(std::int64_t frames, std::int64_t lastLoud);

  int channels_;
  float level_;
  std::int64_t holdFrames_;
  std::int64_t quietFrames_ = 0;    // since the last loud frame, passed or held
  std::vector<float> held_;         // interleaved
  std::int64_t clearedFrames_ = 0;  // at the front of held_
};
