#pragma once
// Sizes and places are stored in twips, as the layouts and window positions were written: 15 twips a
// pixel at 96 dpi. Rounds to the nearest pixel, the same way on both sides of zero (a window may sit
// left of or above the primary screen).
inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(long twips) {
    return int(twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                          : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel));
}
inline int PixelsToTwips(int px) { return px * kTwipsPerPixel; }
