#pragma once
// Twips, in which the office's layouts are stored.

namespace platform {

inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

} // namespace platform
