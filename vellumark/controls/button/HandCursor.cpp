/*
 * Loads the hand icon on the first call and hands the same picture reference to later callers,
 * even a null one after a failed load.
 */
#include "vellumark/controls/button/HandCursor.h"

#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

plat::forms::PictureRef handCursor()
{
    static const plat::forms::PictureRef hand = [] {
        plat::forms::PictureRef p =
            plat::forms::StdPicture::loadFile(ResourceFolder() + QStringLiteral("/USBUTTON/hand.png"), plat::forms::PictureType::Icon);
        if (p)
            p->setHotSpot(12, 1);
        return p;
    }();
    return hand;
}

} // namespace vellumark
