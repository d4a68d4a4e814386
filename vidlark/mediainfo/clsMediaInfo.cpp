/*
 * Each method here turns its arguments into the C types of the library, calls the function of the
 * same name through call or callVoid, and turns the result back. The functions are looked up by
 * name at run time through modMediaInfo, so nothing here links to the library directly. Texts go
 * out through wide and come back through TextoDoPonteiro, and sizes pass through toSize and
 * fromSize. The class keeps no state of its own; what is open lives behind the handle the caller
 * passes in.
 */
#include "vidlark/mediainfo/clsMediaInfo.h"

#include <cstddef>
#include <string>

namespace vidlark {

namespace {

// The library's own types: sizes and positions are size_t, kinds are enums
// (int), texts wide.
using Size = size_t;
using Text = const wchar_t*;

// Calls the bound function, or gives `fallback` when there is none.
template <typename R, typename... Args>
R call(const char* name, R fallback, Args... args)
{
    // The function type is built from the types of the arguments as passed, with no header of the
    // library to check it against. Each call site must therefore hand over exactly the types of
    // the C signature: an int where the library takes a size_t would call through the wrong type
    // and still compile.
    auto* f = reinterpret_cast<R (*)(Args...)>(modMediaInfo::function(name));
    return f ? f(args...) : fallback;
}

// Separate from call because a void function has no result to replace; without the function
// nothing happens.
template <typename... Args>
void callVoid(const char* name, Args... args)
{
    auto* f = reinterpret_cast<void (*)(Args...)>(modMediaInfo::function(name));
    if (f)
        f(args...);
}

// A signed number as the library's size (-1 stays "all").
Size toSize(int32_t value)
{
    // The sign is extended to the full width of Size: on a 64-bit build -1 becomes
    // 0xFFFFFFFFFFFFFFFF, not 4294967295.
    return static_cast<Size>(static_cast<std::ptrdiff_t>(value));
}

int32_t fromSize(Size value)
{
    // Keeps the low 32 bits, so a Size with all bits set comes back as -1.
    return static_cast<int32_t>(value);
}

// A wide copy that lives for the call.
std::wstring wide(const QString& text)
{
    // wchar_t is 16 bits wide on Windows and usually 32 elsewhere; toStdWString picks the matching
    // encoding.
    return text.toStdWString();
}

} // namespace

MediaInfoHandle clsMediaInfo::MediaInfo_New()
{
    return call<void*>("MediaInfo_New", nullptr);
}

MediaInfoHandle clsMediaInfo::MediaInfo_New_Quick(const QString& File, const QString& Options)
{
    // The named strings own the characters behind c_str() and must outlive the call.
    const std::wstring file = wide(File), options = wide(Options);
    return call<void*>("MediaInfo_New_Quick", nullptr, file.c_str(), options.c_str());
}

void clsMediaInfo::MediaInfo_Delete(MediaInfoHandle Handle)
{
    // The handle comes in by value, so the caller's copy still holds the old pointer afterwards
    // and has to be cleared there.
    callVoid("MediaInfo_Delete", Handle);
}

int32_t clsMediaInfo::MediaInfo_Open(MediaInfoHandle Handle, const QString& File)
{
    const std::wstring file = wide(File);
    // 0 stands both for a file the library did not open and for a missing function.
    return fromSize(call<Size>("MediaInfo_Open", 0, Handle, file.c_str()));
}

int32_t clsMediaInfo::MediaInfo_Open_Buffer(MediaInfoHandle Handle, const unsigned char* Begin, int32_t Begin_Size,
                                            const unsigned char* End_, int32_t End_Size)
{
    return fromSize(call<Size>("MediaInfo_Open_Buffer", 0, Handle, Begin, toSize(Begin_Size), End_, toSize(End_Size)));
}

int32_t clsMediaInfo::MediaInfo_Save(MediaInfoHandle Handle)
{
    return fromSize(call<Size>("MediaInfo_Save", 0, Handle));
}

void clsMediaInfo::MediaInfo_Close(MediaInfoHandle Handle)
{
    callVoid("MediaInfo_Close", Handle);
}

QString clsMediaInfo::MediaInfo_Inform(MediaInfoHandle Handle, int32_t Reserved)
{
    // The library's pointer is turned into a QString before returning, so it never reaches the
    // caller.
    return modMediaInfo::TextoDoPonteiro(call<Text>("MediaInfo_Inform", nullptr, Handle, toSize(Reserved)));
}

QString clsMediaInfo::MediaInfo_GetI(MediaInfoHandle Handle, int32_t StreamKind, int32_t StreamNumber, int32_t Parameter,
                                     int32_t InfoKind)
{
    // Kinds go as int and positions as Size, matching the C signature; the parameter is chosen by
    // its index here, by its name in MediaInfo_Get.
    return modMediaInfo::TextoDoPonteiro(call<Text>("MediaInfo_GetI", nullptr, Handle, static_cast<int>(StreamKind),
                                                    toSize(StreamNumber), toSize(Parameter), static_cast<int>(InfoKind)));
}

QString clsMediaInfo::MediaInfo_Get(MediaInfoHandle Handle, int32_t StreamKind, int32_t StreamNumber,
                                    const QString& Parameter, int32_t InfoKind, int32_t SearchKind)
{
    const std::wstring parameter = wide(Parameter);
    return modMediaInfo::TextoDoPonteiro(call<Text>("MediaInfo_Get", nullptr, Handle, static_cast<int>(StreamKind),
                                                    toSize(StreamNumber), parameter.c_str(),
                                                    static_cast<int>(InfoKind), static_cast<int>(SearchKind)));
}

int32_t clsMediaInfo::MediaInfo_SetI(MediaInfoHandle Handle, const QString& ToSet, int32_t StreamKind,
                                     int32_t StreamNumber, int32_t Parameter, const QString& OldParameter)
{
    const std::wstring toSet = wide(ToSet), old = wide(OldParameter);
    return fromSize(call<Size>("MediaInfo_SetI", 0, Handle, toSet.c_str(), static_cast<int>(StreamKind),
                               toSize(StreamNumber), toSize(Parameter), old.c_str()));
}

int32_t clsMediaInfo::MediaInfo_Set(MediaInfoHandle Handle, const QString& ToSet, int32_t StreamKind,
                                    int32_t StreamNumber, const QString& Parameter, const QString& OldParameter)
{
    const std::wstring toSet = wide(ToSet), parameter = wide(Parameter), old = wide(OldParameter);
    return fromSize(call<Size>("MediaInfo_Set", 0, Handle, toSet.c_str(), static_cast<int>(StreamKind),
                               toSize(StreamNumber), parameter.c_str(), old.c_str()));
}

QString clsMediaInfo::MediaInfo_Option(MediaInfoHandle Handle, const QString& Option_, const QString& Value)
{
    const std::wstring option = wide(Option_), value = wide(Value);
    return modMediaInfo::TextoDoPonteiro(call<Text>("MediaInfo_Option", nullptr, Handle, option.c_str(), value.c_str()));
}

int32_t clsMediaInfo::MediaInfo_State_Get(MediaInfoHandle Handle)
{
    return fromSize(call<Size>("MediaInfo_State_Get", 0, Handle));
}

int32_t clsMediaInfo::MediaInfo_Count_Get(MediaInfoHandle Handle, int32_t StreamKind, int32_t StreamNumber)
{
    // A StreamNumber of -1 asks for the number of streams of the kind; any other value asks for
    // the number of parameters in that stream.
    return fromSize(call<Size>("MediaInfo_Count_Get", 0, Handle, static_cast<int>(StreamKind), toSize(StreamNumber)));
}

} // namespace vidlark
