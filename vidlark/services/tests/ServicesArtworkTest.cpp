// The services' pictures: the checked-in files and the bytes the form files
// hold are what the generator draws, and the animations are GIF files the
// animated-picture control plays frame by frame.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ServicesFixture.h"
#include "platform/forms/PictureCodec.h"
#include "vellumark/controls/animatedimage/USAnimatedImage.h"
#include "vidlark/services/artwork/ServicesArtwork.h"

using namespace vidlark::artwork;

namespace {

class ServicesArtworkTest : public servicestest::ServicesTest {};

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
    for (const PictureFile& picture : pictureFiles()) {
        SCOPED_TRACE(picture.file.toStdString());
        QFile file(QStringLiteral(SERVICES_FORMS "/") + picture.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "build the target services_artwork";
        // Both through the same PNG round trip (alpha is kept premultiplied).
        const auto decoded = plat::forms::decodePictureFile(file.readAll());
        const auto drawn = plat::forms::decodePictureFile(plat::forms::encodePng(picture.pixels));
        ASSERT_TRUE(decoded && drawn);
        ASSERT_EQ(decoded->width(), drawn->width());
        ASSERT_EQ(decoded->height(), drawn->height());
        for (int y = 0; y < drawn->height(); ++y)
            for (int x = 0; x < drawn->width(); ++x)
                ASSERT_EQ(decoded->pixel(x, y), drawn->pixel(x, y)) << x << "," << y;
    }
    for (const FormBytes& piece : formBytes()) {
        SCOPED_TRACE(piece.form.toStdString());
        EXPECT_EQ(::formBytes(piece.form, piece.control, piece.property), piece.bytes) << "build the target services_artwork";
    }
}

TEST_F(ServicesArtworkTest, TheAnimationsPlayTheirFrames)
{
    for (const FormBytes& piece : formBytes()) {
        if (piece.property != u"GIF")
            continue;
        SCOPED_TRACE(piece.form.toStdString());
        vellumark::USAnimatedImage player;
        ASSERT_TRUE(player.LoadAnimatedGIF_Array(piece.bytes));
        EXPECT_GE(player.FrameCount(), 8);
    }
}
