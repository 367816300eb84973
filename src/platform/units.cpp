/*
 * Converts between twips and screen pixels at the fixed ratio of kTwipsPerPixel.
 */
#include "platform/units.h"

#include <cmath>

namespace platform {

int twipsToPixels(int twips)
{
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace platform
