/*
 * Resolves a library and a function by name, keeps both for the next call, and sends the arguments
 * through a small adapter that restores the real parameter types. tryCallFunc brings the handle,
 * the address and the signature up to date and checks the argument count; CallCommon then makes
 * the call and narrows the result. Because these members survive between calls, repeating a call
 * to the same function skips dlopen and dlsym.
 */
#include "vellumark/foundation/cCDECL.h"

#include <cerrno>
#include <dlfcn.h>

#include "vellumark/imaging/ZlibBinding.h"

namespace vellumark {

namespace {

// 0x80040000 is above the largest int, so the cast makes it negative. Adding a small n still
// counts up the low bits: n = 4 gives 0x80040004.
constexpr int ErrorBase = static_cast<int>(0x80040000u);

plat::Error callError(int n, const char* text, const char* member)
{
    return plat::Error(ErrorBase + n, QString::fromLatin1(text), QStringLiteral("cCallFunc2.%1").arg(QLatin1String(member)));
}

template <typename Fn>
Fn as(void* function)
{
    return reinterpret_cast<Fn>(function);
}

// Like the other adapters, this reads fixed slots of a without a check; tryCallFunc has compared
// the argument count with the table before any adapter runs.
intptr_t callCrc32(void* f, const intptr_t* a)
{
    return static_cast<intptr_t>(as<ZlibBinding::Crc32Fn>(f)(static_cast<unsigned long>(a[0]),
                                                             reinterpret_cast<const unsigned char*>(a[1]),
                                                             static_cast<unsigned int>(a[2])));
}

// a[1] is the address of an unsigned long, not a length: zlib reads the room in the target buffer
// from it and writes the compressed size back. The caller's variable must therefore outlive the
// call.
intptr_t callCompress2(void* f, const intptr_t* a)
{
    return as<ZlibBinding::Compress2Fn>(f)(reinterpret_cast<unsigned char*>(a[0]), reinterpret_cast<unsigned long*>(a[1]),
                                           reinterpret_cast<const unsigned char*>(a[2]), static_cast<unsigned long>(a[3]),
                                           static_cast<int>(a[4]));
}

intptr_t callUncompress(void* f, const intptr_t* a)
{
    return as<ZlibBinding::UncompressFn>(f)(reinterpret_cast<unsigned char*>(a[0]), reinterpret_cast<unsigned long*>(a[1]),
                                            reinterpret_cast<const unsigned char*>(a[2]), static_cast<unsigned long>(a[3]));
}

intptr_t callCompressBound(void* f, const intptr_t* a)
{
    return static_cast<intptr_t>(as<ZlibBinding::CompressBoundFn>(f)(static_cast<unsigned long>(a[0])));
}

} // namespace

// The table is static, so the returned pointer stays valid and can be kept in m_signature. Names
// are compared with case, unlike library names.
const cCDECL::Signature* cCDECL::knownSignature(const QString& name)
{
    static const Signature table[] = {
        {"crc32", 3, callCrc32},
        {"compress2", 5, callCompress2},
        {"uncompress", 4, callUncompress},
        {"compressBound", 1, callCompressBound},
    };
    for (const Signature& s : table)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

cCDECL::~cCDECL()
{
    if (m_library)
        dlclose(m_library);
}

QVariant cCDECL::CallFunc(const QString& LibraryName, int32_t ResultKind, const QString& FunctionName,
                          const std::vector<intptr_t>& Arguments)
{
    return tryCallFunc(LibraryName, ResultKind, FunctionName, Arguments).valueOr(QVariant());
}

plat::Result<QVariant> cCDECL::tryCallFunc(const QString& LibraryName, int32_t ResultKind, const QString& FunctionName,
                                           const std::vector<intptr_t>& Arguments)
{
    // 1. The library, kept while the name stays the same (any case).
    bool libraryChanged = false;
    if (!m_library || LibraryName.compare(m_libraryName, Qt::CaseInsensitive) != 0) {
        // The new library is opened before the old one is closed, so a failed load leaves the
        // earlier library and function ready for later calls. An empty name counts as a failed
        // load.
        void* handle = LibraryName.isEmpty() ? nullptr : dlopen(LibraryName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return callError(0, "DLL failed load", "CallFunc");
        if (m_library)
            dlclose(m_library);
        m_library = handle;
        m_libraryName = LibraryName;
        // The old library's function is gone with it.
        m_function = nullptr;
        m_signature = nullptr;
        libraryChanged = true;
    }

    // 2. The function, by name only, and only with a known signature.
    if (libraryChanged || FunctionName != m_functionName || !m_function) {
        const Signature* signature = FunctionName.startsWith(QLatin1Char('#')) ? nullptr : knownSignature(FunctionName);
        void* function = signature ? dlsym(m_library, signature->name) : nullptr;
        if (!function)
            return callError(1, "Function not found", "CallFunc");
        // Set together, and only after both lookups succeeded. If a name is not found in an
        // unchanged library, the earlier function stays callable; after a library change
        // m_function is still null, which forces a new lookup next time.
        m_function = function;
        m_signature = signature;
        m_functionName = FunctionName;
    }

    // 3. The arguments.
    if (Arguments.size() > MaxArguments)
        return callError(2, "Too many parameters", "CallFunc");
    // Calling with another count than the function takes would hand it
    // missing arguments: that call does not exist.
    if (Arguments.size() != m_signature->argumentCount)
        return callError(1, "Function not found", "CallFunc");
    return CallCommon(ResultKind, Arguments);
}

plat::Result<QVariant> cCDECL::CallCommon(int32_t ResultKind, const std::vector<intptr_t>& block)
{
    // Checked before the call, so an unknown kind never runs the function.
    if (ResultKind < 0 || ResultKind > 6)
        return callError(4, "Unknown return type", "CallCommon");
    // Functions usually leave errno alone when they succeed, so without this reset an older value
    // would be taken for the result of this call.
    errno = 0;
    const intptr_t r = m_signature->invoke(m_function, block.data());
    m_lastError = static_cast<uint32_t>(errno);
    switch (ResultKind) {
    case 0:
        return QVariant(static_cast<uint>(static_cast<uint8_t>(r)));
    case 1:
        return QVariant(static_cast<int>(static_cast<int16_t>(r)));
    case 2:
        // The low 32 bits are read as signed: a crc32 of 0xCBF43926 comes out as -873187034 here,
        // but as 3421780262 with kind 3.
        return QVariant(static_cast<int>(static_cast<int32_t>(r)));
    case 3:
        return QVariant(static_cast<qlonglong>(r));
    case 4:
        // Kinds 4 and 5 convert the integer's value and do not reinterpret its bits: 3 becomes
        // 3.0.
        return QVariant(static_cast<float>(r));
    case 5:
        return QVariant(static_cast<double>(r));
    // Kind 6: the call was made and its result is dropped. CallFunc also gives an empty value on
    // an error, so only tryCallFunc tells the two apart.
    default:
        return QVariant();
    }
}

} // namespace vellumark
