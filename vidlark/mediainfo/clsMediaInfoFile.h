#pragma once
// The properties of one media file, read from libmediainfo through
// clsMediaInfo: create, OpenFile, read, CloseFile. Every read asks the
// library again (nothing is cached) and always reads the first stream of its
// kind. Before OpenFile, after CloseFile, and for a file the library cannot
// read, text properties are empty and number properties 0. Numbers are the
// leading number of the library's text (a point as decimal separator).
//
// One library object per open file, released exactly once: by CloseFile, by
// a second OpenFile (which closes the first), or by the end of the object.

#include <QString>

#include "vidlark/mediainfo/clsMediaInfo.h"

namespace vidlark {

class clsMediaInfoFile {
public:
    clsMediaInfoFile() = default;
    ~clsMediaInfoFile();
    clsMediaInfoFile(const clsMediaInfoFile&) = delete;
    clsMediaInfoFile& operator=(const clsMediaInfoFile&) = delete;

    void OpenFile(const QString& Arquivo);
    void CloseFile();

    QString General_CompleteFileName() const;
    double General_VideoCount() const;
    double General_AudioCount() const;
    double General_SubtitlesCount() const;
    double General_ChaptersCount() const;
    double General_VideoFormatList() const;
    double General_VideoCodecList() const;
    double General_VideoLanguageList() const;
    double General_AudioFormatList() const;
    double General_AudioCodecList() const;
    double General_AudioLanguageList() const;
    double General_SubtitleFormatList() const;
    double General_SubtitleCodecList() const;
    double General_SubtitleLanguageList() const;
    QString General_FileName() const;
    QString General_FileSize() const;
    QString General_FileExtension() const;
    QString General_DurationMS() const;
    QString General_Duration() const;
    QString General_CodecExtensions() const;
    // The extensions the container format is known by, most specific first
    // (for containers whose codec extensions the library leaves empty).
    QString General_FormatExtensions() const;
    QString General_Format() const;
    QString General_FormatInfo() const;
    QString General_Lyrics() const;
    QString Video_Count() const;
    QString Video_Format() const;
    QString Video_FormatInfo() const;
    QString Video_FormatProfile() const;
    QString Video_CodecID() const;
    QString Video_Duration() const;
    QString Video_DurationMS() const;
    QString Video_BitRateMode() const;
    QString Video_BitRate() const;
    // Width + "x" + Height; empty when there is no width.
    QString Video_Resolution() const;
    QString Video_Width() const;
    QString Video_Height() const;
    QString Video_AspectRatio() const;
    QString Video_FrameRate() const;
    double Video_FrameCount() const;
    QString Video_Standard() const;
    QString Video_StreamSize() const;
    QString Video_Language() const;
    QString Video_Title() const;
    double Audio_Count() const;
    QString Audio_Format() const;
    QString Audio_FormatInfo() const;
    QString Audio_FormatProfile() const;
    QString Audio_CodecID() const;
    QString Audio_Duration() const;
    QString Audio_DurationMS() const;
    QString Audio_BitRateMode() const;
    QString Audio_BitRate() const;
    QString Audio_Channels() const;
    QString Audio_SamplingRate() const;
    QString Audio_StreamSize() const;
    QString Audio_Title() const;
    double Menu_Count() const;
    QString Menu_StreamCount() const;
    QString Menu_Format() const;
    QString Menu_Title() const;
    QString Menu_Language() const;
    double Subtitle_Count() const;
    QString Subtitle_StreamCount() const;
    QString Subtitle_Format() const;
    QString Subtitle_Duration() const;
    QString Subtitle_DurationMS() const;
    QString Subtitle_Title() const;
    QString Subtitle_Language() const;
    double Chapter_Count() const;
    QString Chapter_StreamCount() const;
    QString Chapter_Format() const;
    QString Chapter_Total() const;
    QString Chapter_Title() const;
    QString Chapter_Language() const;
    double Image_Count() const;
    QString Image_StreamCount() const;
    QString Image_Format() const;
    QString Image_Width() const;
    QString Image_Height() const;
    QString Image_Resolution() const;
    QString Image_Title() const;
    QString Image_Language() const;

private:
    QString text(StreamKind kind, const QString& parameter) const;
    double number(StreamKind kind, const QString& parameter) const;
    QString wholeNumberText(StreamKind kind, const QString& parameter) const;

    mutable clsMediaInfo m_mediaInfo;
    MediaInfoHandle m_handle = nullptr;
};

} // namespace vidlark
