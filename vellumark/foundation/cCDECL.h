#pragma once
// Calls into libraries loaded at run time by name: CallFunc loads the
// library (dlopen), finds the function by name (dlsym) and calls it. A call
// needs the function's signature, so only the functions of a table of known
// signatures can be called: zlib's crc32, compress2, uncompress and
// compressBound, with pointer-sized arguments (addresses passed as values).
//
// Errors never reach the caller: CallFunc gives an empty value. tryCallFunc
// gives the error instead, with the numbers of the table below (source
// "cCallFunc2.<member>"):
//   0x80040000 "DLL failed load"      0x80040001 "Function not found"
//   0x80040002 "Too many parameters"  0x80040004 "Unknown return type"
// Functions by ordinal ("#5") do not exist here: they are not found.

#include <cstdint>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/runtime/Errors.h"

namespace vellumark {

// The result kinds' selector values; CallFunc takes the kind number 0-6
// (Return Byte ... Return Sub) in this order.
enum class ENUM_RETURN_TYPE : int32_t {
    Return_Byte = 0,
    Return_Integer = 4,
    Return_Long = 9,
    Return_Int64 = 13,
    Return_Single = 20,
    Return_Double = 24,
    Return_Sub = 26,
};

class cCDECL {
public:
    static constexpr int MaxArguments = 16;

    cCDECL() = default;
    ~cCDECL();
    cCDECL(const cCDECL&) = delete;
    cCDECL& operator=(const cCDECL&) = delete;

    // errno as the most recent call left it (0 when it set none).
    uint32_t LastError() const { return m_lastError; }

    // ResultKind 0 byte, 1 16-bit, 2 32-bit, 3 64-bit, 4 single, 5 double, 6 none.
    QVariant CallFunc(const QString& LibraryName, int32_t ResultKind, const QString& FunctionName,
                      const std::vector<intptr_t>& Arguments = {});
    plat::Result<QVariant> tryCallFunc(const QString& LibraryName, int32_t ResultKind, const QString& FunctionName,
                                       const std::vector<intptr_t>& Arguments = {});

private:
    using Invoker = intptr_t (*)(void* function, const intptr_t* arguments);
    struct Signature {
        const char* name;
        size_t argumentCount;
        Invoker invoke;
    };
    static const Signature* knownSignature(const QString& name);

    plat::Result<QVariant> CallCommon(int32_t ResultKind, const std::vector<intptr_t>& block);

    void* m_library = nullptr;
    QString m_libraryName;
    QString m_functionName;
    void* m_function = nullptr;
    const Signature* m_signature = nullptr;
    uint32_t m_lastError = 0;
};

} // namespace vellumark
