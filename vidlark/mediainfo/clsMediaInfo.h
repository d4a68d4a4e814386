#pragma once
// The program's binding to libmediainfo: one method per function of the
// library's C interface, under the function's name and with its parameters.
// Texts go to the library as wide texts and come back as copies; numbers are
// signed 32-bit values. No method fails towards its caller: without the
// library (or the function) a number result is 0, a text result empty, a
// handle result 0. Handles are passed on unchecked; callers use a handle
// only between MediaInfo_New and MediaInfo_Delete.

#include <cstdint>

#include <QString>

#include "vidlark/mediainfo/modMediaInfo.h"

namespace vidlark {

// Stream kinds of the library.
enum class StreamKind : int32_t {
    General = 0,
    Video = 1,
    Audio = 2,
    Text = 3,
    Chapters = 4,
    Image = 5,
    Menu = 6,
};

class clsMediaInfo {
public:
    MediaInfoHandle MediaInfo_New();
    MediaInfoHandle MediaInfo_New_Quick(const QString& File, const QString& Options);
    void MediaInfo_Delete(MediaInfoHandle Handle);
    int32_t MediaInfo_Open(MediaInfoHandle Handle, const QString& File);
    // Begin and End_ are the caller's buffers, handed on as given.
    int32_t MediaInfo_Open_Buffer(MediaInfoHandle Handle, const unsigned char* Begin, int32_t Begin_Size,
                                  const unsigned char* End_, int32_t End_Size);
    int32_t MediaInfo_Save(MediaInfoHandle Handle);
    void MediaInfo_Close(MediaInfoHandle Handle);
    QString MediaInfo_Inform(MediaInfoHandle Handle, int32_t Reserved);
    QString MediaInfo_GetI(MediaInfoHandle Handle, int32_t StreamKind, int32_t StreamNumber, int32_t Parameter,
                           int32_t InfoKind);
    // InfoKind 1: the value as text; SearchKind 0: the parameter by its name.
    QString MediaInfo_Get(MediaInfoHandle Handle, int32_t StreamKind, int32_t StreamNumber, const QString& Parameter,
                          int32_t InfoKind, int32_t SearchKind);
    int32_t MediaInfo_SetI(MediaInfoHandle Handle, const QString& ToSet, int32_t StreamKind, int32_t StreamNumber,
                           int32_t Parameter, const QString& OldParameter);
    int32_t MediaInfo_Set(MediaInfoHandle Handle, const QString& ToSet, int32_t StreamKind, int32_t StreamNumber,
                          const QString& Parameter, const QString& OldParameter);
    // With handle 0, "Info_Version" gives the library's version text.
    QString MediaInfo_Option(MediaInfoHandle Handle, const QString& Option_, const QString& Value);
    int32_t MediaInfo_State_Get(MediaInfoHandle Handle);
    int32_t MediaInfo_Count_Get(MediaInfoHandle Handle, int32_t StreamKind, int32_t StreamNumber);
};

} // namespace vidlark
