// The head of an image-list stream: the collection checks it, adds the list
// under its key made unique and lets the list's store read the body.
#include "platform/runtime/ErrorRecord.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/ImageListStream.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"

namespace vellumark {

using namespace imagelists;

// Checks the whole head before anything is added, then adds the list, lets its store read the
// body, and takes the list out again if that fails. Apart from a version that is too new, a
// refusal returns null and records no error.
std::shared_ptr<cImageList> cImageLists::ImportImageList(const QByteArray& inData, QString* Key)
{
    const int64_t length = inData.size();
    int32_t magic = 0, version = 0, T = 0, E = 0, K = 0, V = 0;
    // With at least 21 bytes present, the four reads below stay inside the data.
    if (length < 21 || !readInt32(inData, 0, magic) || uint32_t(magic) != kStreamMagic)
        return nullptr;
    readInt32(inData, 4, version);
    readInt32(inData, 8, T);
    readInt32(inData, 12, E);
    readInt32(inData, 16, K);
    // T is the 1-based place of a 4-byte trailer, so its offset is T - 1 and T may be at most
    // length - 3. The trailer must equal E - T. Bytes past E are tolerated.
    if (length < E || T < 1 || T > length - 3 || !readInt32(inData, int64_t(T) - 1, V) || int64_t(V) != int64_t(E) - T)
        return nullptr;
    // The key and the body's 16 fixed bytes must lie before the trailer.
    if (K < 0 || (K & 1) || 20 + int64_t(K) + 16 > int64_t(T) - 1)
        return nullptr;
    if (version > kStreamVersion) {
        plat::Err::Raise(InvalidStreamVersion, QStringLiteral("ImageLists.ImportImageList"),
                         QStringLiteral("Invalid ImageList Version. Update your ImageList classes/control"));
        return nullptr;
    }
    if (version < 1)
        return nullptr;
    // K counts bytes and is even here: two for each UTF-16 unit, low byte first.
    QString key(K / 2, Qt::Uninitialized);
    for (int32_t i = 0; i < K / 2; ++i)
        key[i] = QChar(uint16_t(uint8_t(inData[20 + 2 * i]) | (uint8_t(inData[21 + 2 * i]) << 8)));

    QString candidate = key;
    KeySearch s = FindKeyPosition(candidate, Count());
    // If Icons and Icons(1) are taken, the list gets Icons(2). The search that ends the loop also
    // gives the slot for the insertion.
    for (int32_t n = 1; !s.isNew; ++n) {
        candidate = key + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
        s = FindKeyPosition(candidate, Count());
    }
    auto list = std::make_shared<cImageList>();
    m_lists.push_back(list);
    m_listKeys.insert(m_listKeys.begin() + (s.position - 1), KeyEntry{candidate, list->identity()});
    list->InitImageList(0, 0, 0, shared_from_this());
    if (!list->Images()->ReadImageBlock(inData, 20 + K, T, version)) {
        // The new list was added at the end and its key at s.position, so both are taken out by
        // place.
        m_lists.pop_back();
        m_listKeys.erase(m_listKeys.begin() + (s.position - 1));
        plat::Err::Clear();
        return nullptr;
    }
    if (Key)
        *Key = candidate;
    return list;
}

bool cImageLists::ExportImageList(const QVariant& Index, QByteArray& outData)
{
    int32_t idx = 0;
    auto list = LocateList(Index, idx);
    if (!list) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("ImageLists.ExportImageList"), invalidKeyOrIndexText());
        return false;
    }
    // An empty list has no stream: it is left out, and nothing is reported.
    if (list->Images()->Count() == 0)
        return false;
    QByteArray body;
    int32_t trailerOffset = 0;
    // Cleared first so that a number found after a failure comes from this write; if none was set,
    // ExportFailed is used.
    plat::Err::Clear();
    if (!list->Images()->WriteImageBlock(body, trailerOffset, m_compression)) {
        const int32_t number = plat::Err::Number() ? plat::Err::Number() : int32_t(ExportFailed);
        plat::Err::Raise(number, QStringLiteral("ImageLists.ExportImageList"),
                         QStringLiteral("Error exporting image list. Ensure enough disk space and valid write-permissions"));
        return false;
    }
    const QString key = list->Key();
    const int32_t S = 20 + 2 * static_cast<int32_t>(key.size());
    // For the key ab and a trailerOffset of 100, S is 24, T is 125 and E is 128. The import then
    // looks for the trailer at offset 124 and expects 3 in it.
    const int32_t T = S + trailerOffset + 1;
    QByteArray out(S, '\0');
    writeInt32(out, 0, static_cast<int32_t>(kStreamMagic));
    writeInt32(out, 4, kStreamVersion);
    writeInt32(out, 8, T);
    writeInt32(out, 12, T + 3);
    writeInt32(out, 16, S - 20);
    for (qsizetype i = 0; i < key.size(); ++i) {
        out[20 + 2 * i] = char(key[i].unicode() & 0xFF);
        out[21 + 2 * i] = char(key[i].unicode() >> 8);
    }
    outData = out + body;
    return true;
}

} // namespace vellumark
