// Twips to pixels, as the windows are drawn.
#include "windows/twips.h"

namespace tala {

int toPixels(int twips)
{
    // Half a pixel goes in before truncation: 22 gives 1, 23 gives 2.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect toPixels(const TwipsRect &r)
{
    return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)};
}

QSize toPixels(QSize twips)
{
    return {toPixels(twips.width()), toPixels(twips.height())};
}

} // namespace tala
