#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/modParsers.h"

#include <gtest/gtest.h>

using vellumark::ZlibBinding;
using vellumark::modParsers::IsDLLFunctionAvailable;

TEST(IsDLLFunctionAvailable, NeedsBothTheLibraryAndTheExport)
{
    EXPECT_TRUE(IsDLLFunctionAvailable(QStringLiteral("libz.so.1"), QStringLiteral("crc32")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QStringLiteral("libz.so.1"), QStringLiteral("no_such_export")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QStringLiteral("libnosuchlibrary.so.9"), QStringLiteral("crc32")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QString(), QStringLiteral("crc32")));
    EXPECT_FALSE(IsDLLFunctionAvailable(QStringLiteral("libz.so.1"), QString()));
}

TEST(ZlibBinding, CompressesAndChecksumsAndCanBeSwitchedOff)
{
    const ZlibBinding* zlib = ZlibBinding::get();
    ASSERT_NE(zlib, nullptr);
    const QByteArray text = QByteArray("abc").repeated(1000);
    EXPECT_EQ(zlib->crc32(0, reinterpret_cast<const unsigned char*>("abc"), 3), 0x352441C2ul);

    QByteArray packed(int(text.size()) + 64, '\0');
    unsigned long packedSize = packed.size();
    ASSERT_EQ(zlib->compress2(reinterpret_cast<unsigned char*>(packed.data()), &packedSize,
                              reinterpret_cast<const unsigned char*>(text.constData()), text.size(), 9),
              0);
    EXPECT_LT(packedSize, 100ul);
    QByteArray back(text.size(), '\0');
    unsigned long backSize = back.size();
    ASSERT_EQ(zlib->uncompress(reinterpret_cast<unsigned char*>(back.data()), &backSize,
                               reinterpret_cast<const unsigned char*>(packed.constData()), packedSize),
              0);
    EXPECT_EQ(back, text);

    ZlibBinding::setAbsentForTests(true);
    EXPECT_EQ(ZlibBinding::get(), nullptr);
    ZlibBinding::setAbsentForTests(false);
    qputenv("VIDLARK_ZLIB", "off");
    EXPECT_FALSE(ZlibBinding::available());
    qunsetenv("VIDLARK_ZLIB");
    EXPECT_TRUE(ZlibBinding::available());
}
