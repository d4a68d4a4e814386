/*
 * Tests cCDECL, which calls a library function by name, taking its arguments as pointer-sized
 * integers and shaping the result by a kind number. zlib serves as the target because its results
 * are known. CallFunc answers with a QVariant, invalid on refusal, while tryCallFunc returns the
 * error itself. One object keeps its loaded library from call to call, and both tests rely on
 * that.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "vellumark/foundation/cCDECL.h"
#include "vellumark/imaging/ZlibBinding.h"

using namespace vellumark;

namespace {

// The integer does not keep the buffer alive, so the buffer must outlive the call that receives
// it.
intptr_t address(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

// Gives 0 when the call goes through, so a call that should have been refused fails the comparison
// with its error number.
int errorOf(cCDECL& call, const QString& library, int kind, const QString& function, const std::vector<intptr_t>& args)
{
    auto r = call.tryCallFunc(library, kind, function, args);
    return r ? 0 : r.error().number;
}

} // namespace

TEST(cCDECL, CallsZlibByName)
{
    const QString zlib = ZlibBinding::libraryFile();
    cCDECL call;
    const QByteArray check("123456789");
    const QVariant crc = call.CallFunc(zlib, 2, QStringLiteral("crc32"), {0, address(check.constData()), check.size()});
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits. Kind 2 returns it as
    // a signed 32-bit number, which is negative here, hence the cast.
    EXPECT_EQ(crc.toInt(), static_cast<int32_t>(0xCBF43926u));
    EXPECT_EQ(call.LastError(), 0u);
    // The same name in other letters keeps the loaded library (the file
    // name in capitals would not load); other result kinds.
    EXPECT_EQ(call.CallFunc(zlib.toUpper(), 3, QStringLiteral("crc32"),
                            {0, address(check.constData()), check.size()}).toLongLong(), 0xCBF43926LL);
    // Kind 0 keeps only the low byte, so 0xCBF43926 becomes 0x26.
    EXPECT_EQ(call.CallFunc(zlib, 0, QStringLiteral("crc32"), {0, address(check.constData()), check.size()}).toUInt(), 0x26u);
    EXPECT_FALSE(call.CallFunc(zlib, 6, QStringLiteral("crc32"), {0, 0, 0}).isValid());

    const QByteArray data(1000, 'v');
    std::vector<unsigned char> packed(1100);
    // zlib reads this as the room available and overwrites it with the bytes written, so it must
    // be set before the call and passed by address.
    unsigned long packedLength = packed.size();
    EXPECT_EQ(call.CallFunc(zlib, 2, QStringLiteral("compress2"),
                            {address(packed.data()), address(&packedLength), address(data.constData()), data.size(), 9}).toInt(), 0);
    EXPECT_LT(packedLength, 100u);
    std::vector<unsigned char> unpacked(1000);
    unsigned long unpackedLength = unpacked.size();
    EXPECT_EQ(call.CallFunc(zlib, 2, QStringLiteral("uncompress"),
                            {address(unpacked.data()), address(&unpackedLength), address(packed.data()),
                             static_cast<intptr_t>(packedLength)}).toInt(), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(unpacked.data()), static_cast<int>(unpackedLength)), data);
}

TEST(cCDECL, RefusedCallsCallNothing)
{
    const QString zlib = ZlibBinding::libraryFile();
    cCDECL call;
    // With a null buffer crc32 simply returns 0, so these arguments are valid and a refusal below
    // comes from whatever else was changed.
    const std::vector<intptr_t> crcArgs{0, 0, 0};
    // The error numbers have the top bit set and are negative as int, so they cannot be confused
    // with the 0 for success.
    EXPECT_EQ(errorOf(call, QStringLiteral("libno-such-library.so"), 2, QStringLiteral("crc32"), crcArgs), int(0x80040000u));
    EXPECT_EQ(errorOf(call, zlib, 2, QStringLiteral("no_such_function"), crcArgs), int(0x80040001u));
    EXPECT_EQ(errorOf(call, zlib, 2, QStringLiteral("#5"), crcArgs), int(0x80040001u));
    EXPECT_EQ(errorOf(call, zlib, 2, QStringLiteral("zlibVersion"), {}), int(0x80040001u)); // no known signature
    // Seventeen arguments have an error number of their own, while too few share the one for an
    // unusable function.
    EXPECT_EQ(errorOf(call, zlib, 2, QStringLiteral("crc32"), std::vector<intptr_t>(17, 0)), int(0x80040002u));
    EXPECT_EQ(errorOf(call, zlib, 2, QStringLiteral("crc32"), {0, 0}), int(0x80040001u)); // short of arguments
    EXPECT_EQ(errorOf(call, zlib, 7, QStringLiteral("crc32"), crcArgs), int(0x80040004u));
    EXPECT_EQ(errorOf(call, zlib, -1, QStringLiteral("crc32"), crcArgs), int(0x80040004u));
    auto r = call.tryCallFunc(zlib, 9, QStringLiteral("crc32"), crcArgs);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().source, QStringLiteral("cCallFunc2.CallCommon"));
    EXPECT_EQ(r.error().description, QStringLiteral("Unknown return type"));
    // The same refusal through CallFunc shows only as an invalid QVariant.
    EXPECT_FALSE(call.CallFunc(zlib, 7, QStringLiteral("crc32"), crcArgs).isValid());

    // A failed load keeps the library that was loaded.
    EXPECT_EQ(call.CallFunc(zlib, 2, QStringLiteral("crc32"), crcArgs).toInt(), 0);
    EXPECT_EQ(errorOf(call, QStringLiteral("libno-such-library.so"), 2, QStringLiteral("crc32"), crcArgs), int(0x80040000u));
    EXPECT_EQ(call.CallFunc(zlib, 2, QStringLiteral("crc32"), crcArgs).toInt(), 0);
}
