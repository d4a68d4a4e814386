// The services' pictures: the checked-in files and the bytes the form files
// hold are what the generator draws, and the animations are GIF files the
// animated-picture control plays frame by frame.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ServicesFixture.h"
#include "testing/CheckedInPicture.h"
#include "vellumark/controls/animatedimage/USAnimatedImage.h"
#include "vidlark/services/artwork/ServicesArtwork.h"

using namespace vidlark::artwork;

namespace {

// Adds nothing to the base; the tests only need its Qt application and window layer, for the
// pictures and the player.
class ServicesArtworkTest : public servicestest::ServicesTest {};

// Reads a property's bytes from the form's JSON: the first control of that name, then properties,
// the property, and "bytes" decoded from base64. A missing file, control or property gives an
// empty array, which shows as a difference in the comparison.
QByteArray formBytes(const QString& form, const QString& control, const QString& property)
{
    QFile file(QStringLiteral(SERVICES_FORMS "/") + form + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& c : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("controls")).toArray())
        if (c.toObject().value(QStringLiteral("name")).toString() == control)
            return QByteArray::fromBase64(
                c.toObject().value(QStringLiteral("properties")).toObject().value(property).toObject().value(QStringLiteral("bytes")).toString().toLatin1());
    return {};
}

} // namespace

TEST_F(ServicesArtworkTest, TheCheckedInPicturesAreWhatTheGeneratorDraws)
{
    for (const PictureFile& picture : pictureFiles())
        EXPECT_EQ(testing_support::checkedInPictureDifference(QStringLiteral(SERVICES_FORMS "/") + picture.file, picture.pixels).toStdString(), "")
            << picture.file.toStdString() << ": build the target services_artwork";
    for (const FormBytes& piece : formBytes()) {
        SCOPED_TRACE(piece.form.toStdString());
        // Two functions share this name: without arguments it is the generator's list of pieces,
        // with three it is the reader above.
        EXPECT_EQ(::formBytes(piece.form, piece.control, piece.property), piece.bytes) << "build the target services_artwork";
    }
}

TEST_F(ServicesArtworkTest, TheAnimationsPlayTheirFrames)
{
    for (const FormBytes& piece : formBytes()) {
        // The list also holds still pictures' bytes under other properties, which the player is
        // not asked to load.
        if (piece.property != u"GIF")
            continue;
        SCOPED_TRACE(piece.form.toStdString());
        vellumark::USAnimatedImage player;
        ASSERT_TRUE(player.LoadAnimatedGIF_Array(piece.bytes));
        // A lower bound, so an animation may gain frames without a change here, while a single
        // still picture fails.
        EXPECT_GE(player.FrameCount(), 8);
    }
}
