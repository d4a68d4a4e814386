/*
 * Holds one media file open in the library and answers questions about its streams. OpenFile
 * creates the library object and opens the file, the getters then read from it, and CloseFile or
 * the destructor releases it. Each getter is a stream kind plus a parameter name, handed to text,
 * which does the asking; number and wholeNumberText build on text and convert its answer. All of
 * them share m_handle: while it is null, text gives an empty string without calling the library,
 * so getters may be called before OpenFile or after CloseFile.
 */
#include "vidlark/mediainfo/clsMediaInfoFile.h"

#include <cmath>

#include "platform/runtime/Numbers.h"

namespace vidlark {

// Releases the library object through CloseFile, which returns at once if it was already closed,
// so an explicit CloseFile beforehand does no harm.
clsMediaInfoFile::~clsMediaInfoFile()
{
    CloseFile();
}

void clsMediaInfoFile::OpenFile(const QString& Arquivo)
{
    // A file still open is released first: no library object is left behind.
    CloseFile();
    // A null handle, as when the library is not there, leaves the object in its closed state.
    // Otherwise the handle is kept whatever MediaInfo_Open returns: a non-null m_handle says that
    // a library object exists, not that the file could be read.
    m_handle = m_mediaInfo.MediaInfo_New();
    if (m_handle)
        m_mediaInfo.MediaInfo_Open(m_handle, Arquivo);
}

void clsMediaInfoFile::CloseFile()
{
    // Makes repeated calls harmless; OpenFile and the destructor both rely on this and call
    // without checking.
    if (!m_handle)
        return;
    // The order matters: the file is closed while the object still exists, and the handle is dead
    // once MediaInfo_Delete has run.
    m_mediaInfo.MediaInfo_Close(m_handle);
    m_mediaInfo.MediaInfo_Delete(m_handle);
    // Clearing the handle keeps text from using the deleted object and a second CloseFile from
    // deleting it again.
    m_handle = nullptr;
}

// The single way from the getters to the library. It gives the value as the library words it, with
// no trimming or conversion.
QString clsMediaInfoFile::text(StreamKind kind, const QString& parameter) const
{
    if (!m_handle)
        return QString();
    // The 0 after the kind is the stream number, so the answer describes the first stream of that
    // kind: for a file with two audio tracks, Audio_Format tells about the first one. The library
    // answers with an empty text if there is no such stream or parameter.
    return m_mediaInfo.MediaInfo_Get(m_handle, static_cast<int32_t>(kind), 0, parameter, 1, 0);
}

double clsMediaInfoFile::number(StreamKind kind, const QString& parameter) const
{
    const double value = plat::Val(text(kind, parameter));
    // Infinity and NaN become 0.0, so callers can calculate with the result without testing it.
    return std::isfinite(value) ? value : 0.0;
}

// Gives a number as plain digits, or an empty text where there is none, so that a missing value
// stays distinct from a real 0.
QString clsMediaInfoFile::wholeNumberText(StreamKind kind, const QString& parameter) const
{
    bool ok = false;
    const double value = text(kind, parameter).trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    const auto whole = plat::roundToInt64(value);
    // The test is for the presence of a result, not for its value, so a whole number of 0 gives
    // "0". No result gives an empty text.
    return whole ? QString::number(*whole) : QString();
}

QString clsMediaInfoFile::General_CompleteFileName() const
{
    // The full path with folder; General_FileName asks for the name part alone.
    return text(StreamKind::General, QStringLiteral("CompleteName"));
}

double clsMediaInfoFile::General_VideoCount() const
{
    return number(StreamKind::General, QStringLiteral("VideoCount"));
}

double clsMediaInfoFile::General_AudioCount() const
{
    return number(StreamKind::General, QStringLiteral("AudioCount"));
}

double clsMediaInfoFile::General_SubtitlesCount() const
{
    // The library files subtitles under its "Text" kind, hence the parameter name.
    return number(StreamKind::General, QStringLiteral("TextCount"));
}

double clsMediaInfoFile::General_ChaptersCount() const
{
    return number(StreamKind::General, QStringLiteral("ChaptersCount"));
}

double clsMediaInfoFile::General_VideoFormatList() const
{
    return number(StreamKind::General, QStringLiteral("Video_Format_List"));
}

double clsMediaInfoFile::General_VideoCodecList() const
{
    return number(StreamKind::General, QStringLiteral("Video_Codec_List"));
}

double clsMediaInfoFile::General_VideoLanguageList() const
{
    return number(StreamKind::General, QStringLiteral("Video_Language_List"));
}

double clsMediaInfoFile::General_AudioFormatList() const
{
    return number(StreamKind::General, QStringLiteral("Audio_Format_List"));
}

double clsMediaInfoFile::General_AudioCodecList() const
{
    return number(StreamKind::General, QStringLiteral("Audio_Codec_List"));
}

double clsMediaInfoFile::General_AudioLanguageList() const
{
    return number(StreamKind::General, QStringLiteral("Audio_Language_List"));
}

double clsMediaInfoFile::General_SubtitleFormatList() const
{
    return number(StreamKind::General, QStringLiteral("Text_Format_List"));
}

double clsMediaInfoFile::General_SubtitleCodecList() const
{
    return number(StreamKind::General, QStringLiteral("Text_Codec_List"));
}

double clsMediaInfoFile::General_SubtitleLanguageList() const
{
    return number(StreamKind::General, QStringLiteral("Text_Language_List"));
}

QString clsMediaInfoFile::General_FileName() const
{
    return text(StreamKind::General, QStringLiteral("FileName"));
}

QString clsMediaInfoFile::General_FileSize() const
{
    // The size in bytes as bare digits, with no unit.
    return text(StreamKind::General, QStringLiteral("FileSize"));
}

QString clsMediaInfoFile::General_FileExtension() const
{
    return text(StreamKind::General, QStringLiteral("FileExtension"));
}

QString clsMediaInfoFile::General_DurationMS() const
{
    // Milliseconds as digits, for calculating; General_Duration gives the same length as a clock
    // time. 5025000 here is "01:23:45.000" there.
    return text(StreamKind::General, QStringLiteral("Duration"));
}

QString clsMediaInfoFile::General_Duration() const
{
    return text(StreamKind::General, QStringLiteral("Duration/String3"));
}

QString clsMediaInfoFile::General_CodecExtensions() const
{
    return text(StreamKind::General, QStringLiteral("Codec/Extensions"));
}

QString clsMediaInfoFile::General_FormatExtensions() const
{
    // The extensions usual for the detected format, which need not include the one the file
    // carries; that one comes from General_FileExtension.
    return text(StreamKind::General, QStringLiteral("Format/Extensions"));
}

QString clsMediaInfoFile::General_Format() const
{
    return text(StreamKind::General, QStringLiteral("Format"));
}

QString clsMediaInfoFile::General_FormatInfo() const
{
    return text(StreamKind::General, QStringLiteral("Format/Info"));
}

QString clsMediaInfoFile::General_Lyrics() const
{
    return text(StreamKind::General, QStringLiteral("Lyrics"));
}

QString clsMediaInfoFile::Video_Count() const
{
    return text(StreamKind::Video, QStringLiteral("Count"));
}

QString clsMediaInfoFile::Video_Format() const
{
    return text(StreamKind::Video, QStringLiteral("Format"));
}

QString clsMediaInfoFile::Video_FormatInfo() const
{
    return text(StreamKind::Video, QStringLiteral("Format/Info"));
}

QString clsMediaInfoFile::Video_FormatProfile() const
{
    // Profile and level within the format, such as "High@L4" for AVC video.
    return text(StreamKind::Video, QStringLiteral("Format_Profile"));
}

QString clsMediaInfoFile::Video_CodecID() const
{
    // The identifier used by the container, so the same codec can read differently by file type:
    // AVC is "avc1" in MP4 and "V_MPEG4/ISO/AVC" in Matroska.
    return text(StreamKind::Video, QStringLiteral("CodecID"));
}

QString clsMediaInfoFile::Video_Duration() const
{
    return text(StreamKind::Video, QStringLiteral("Duration/String3"));
}

QString clsMediaInfoFile::Video_DurationMS() const
{
    return text(StreamKind::Video, QStringLiteral("Duration"));
}

QString clsMediaInfoFile::Video_BitRateMode() const
{
    return text(StreamKind::Video, QStringLiteral("BitRate_Mode/String"));
}

QString clsMediaInfoFile::Video_BitRate() const
{
    // The "/String" forms are worded for display, with a unit and grouped digits, and are not fit
    // for number or wholeNumberText.
    return text(StreamKind::Video, QStringLiteral("BitRate/String"));
}

QString clsMediaInfoFile::Video_Resolution() const
{
    const QString width = text(StreamKind::Video, QStringLiteral("Width"));
    // Without a width there is no video size to show; leaving here keeps a file without video from
    // giving a bare "x". With "1920" and "1080" the result is "1920x1080".
    if (width.isEmpty())
        return QString();
    return width + QLatin1Char('x') + text(StreamKind::Video, QStringLiteral("Height"));
}

QString clsMediaInfoFile::Video_Width() const
{
    // Goes through wholeNumberText, so the caller gets either whole digits or an empty text, never
    // other wording.
    return wholeNumberText(StreamKind::Video, QStringLiteral("Width"));
}

QString clsMediaInfoFile::Video_Height() const
{
    return wholeNumberText(StreamKind::Video, QStringLiteral("Height"));
}

QString clsMediaInfoFile::Video_AspectRatio() const
{
    // The ratio of the picture as shown, such as "16:9", which can differ from width to height
    // when the pixels are not square.
    return text(StreamKind::Video, QStringLiteral("DisplayAspectRatio/String"));
}

QString clsMediaInfoFile::Video_FrameRate() const
{
    return text(StreamKind::Video, QStringLiteral("FrameRate/String"));
}

double clsMediaInfoFile::Video_FrameCount() const
{
    // Read as a number because the raw parameter is a plain count without a unit.
    return number(StreamKind::Video, QStringLiteral("FrameCount"));
}

QString clsMediaInfoFile::Video_Standard() const
{
    return text(StreamKind::Video, QStringLiteral("Standard"));
}

QString clsMediaInfoFile::Video_StreamSize() const
{
    return text(StreamKind::Video, QStringLiteral("StreamSize/String"));
}

QString clsMediaInfoFile::Video_Language() const
{
    // The language written out, such as "English"; the menu, subtitle, chapter and image getters
    // ask for the raw "Language" instead, which is usually a code such as "en".
    return text(StreamKind::Video, QStringLiteral("Language/String"));
}

QString clsMediaInfoFile::Video_Title() const
{
    return text(StreamKind::Video, QStringLiteral("Title"));
}

double clsMediaInfoFile::Audio_Count() const
{
    return number(StreamKind::Audio, QStringLiteral("Count"));
}

QString clsMediaInfoFile::Audio_Format() const
{
    return text(StreamKind::Audio, QStringLiteral("Format"));
}

QString clsMediaInfoFile::Audio_FormatInfo() const
{
    return text(StreamKind::Audio, QStringLiteral("Format/Info"));
}

QString clsMediaInfoFile::Audio_FormatProfile() const
{
    return text(StreamKind::Audio, QStringLiteral("Format_Profile"));
}

QString clsMediaInfoFile::Audio_CodecID() const
{
    return text(StreamKind::Audio, QStringLiteral("CodecID"));
}

QString clsMediaInfoFile::Audio_Duration() const
{
    return text(StreamKind::Audio, QStringLiteral("Duration/String3"));
}

QString clsMediaInfoFile::Audio_DurationMS() const
{
    return text(StreamKind::Audio, QStringLiteral("Duration"));
}

QString clsMediaInfoFile::Audio_BitRateMode() const
{
    return text(StreamKind::Audio, QStringLiteral("BitRate_Mode/String"));
}

QString clsMediaInfoFile::Audio_BitRate() const
{
    return text(StreamKind::Audio, QStringLiteral("BitRate/String"));
}

QString clsMediaInfoFile::Audio_Channels() const
{
    // The brackets belong to the library's parameter name and must stay; the name is matched as
    // text.
    return text(StreamKind::Audio, QStringLiteral("Channel(s)"));
}

QString clsMediaInfoFile::Audio_SamplingRate() const
{
    // The raw rate in hertz, such as "48000", unlike the bit rate above, which is worded for
    // display.
    return text(StreamKind::Audio, QStringLiteral("SamplingRate"));
}

QString clsMediaInfoFile::Audio_StreamSize() const
{
    return text(StreamKind::Audio, QStringLiteral("StreamSize/String"));
}

QString clsMediaInfoFile::Audio_Title() const
{
    return text(StreamKind::Audio, QStringLiteral("Title"));
}

double clsMediaInfoFile::Menu_Count() const
{
    return number(StreamKind::Menu, QStringLiteral("Count"));
}

QString clsMediaInfoFile::Menu_StreamCount() const
{
    // The number of menu streams in the file, as text; it is the same whichever stream of the kind
    // is asked.
    return text(StreamKind::Menu, QStringLiteral("StreamCount"));
}

QString clsMediaInfoFile::Menu_Format() const
{
    return text(StreamKind::Menu, QStringLiteral("Format"));
}

QString clsMediaInfoFile::Menu_Title() const
{
    return text(StreamKind::Menu, QStringLiteral("Title"));
}

QString clsMediaInfoFile::Menu_Language() const
{
    return text(StreamKind::Menu, QStringLiteral("Language"));
}

double clsMediaInfoFile::Subtitle_Count() const
{
    return number(StreamKind::Text, QStringLiteral("Count"));
}

QString clsMediaInfoFile::Subtitle_StreamCount() const
{
    // Subtitles are StreamKind::Text throughout, which is unrelated to the text method.
    return text(StreamKind::Text, QStringLiteral("StreamCount"));
}

QString clsMediaInfoFile::Subtitle_Format() const
{
    return text(StreamKind::Text, QStringLiteral("Format"));
}

QString clsMediaInfoFile::Subtitle_Duration() const
{
    // A clock time; Subtitle_DurationMS gives the same length in milliseconds.
    return text(StreamKind::Text, QStringLiteral("Duration/String3"));
}

QString clsMediaInfoFile::Subtitle_DurationMS() const
{
    return text(StreamKind::Text, QStringLiteral("Duration"));
}

QString clsMediaInfoFile::Subtitle_Title() const
{
    return text(StreamKind::Text, QStringLiteral("Title"));
}

QString clsMediaInfoFile::Subtitle_Language() const
{
    return text(StreamKind::Text, QStringLiteral("Language"));
}

double clsMediaInfoFile::Chapter_Count() const
{
    return number(StreamKind::Chapters, QStringLiteral("Count"));
}

QString clsMediaInfoFile::Chapter_StreamCount() const
{
    // Chapters are a kind of their own here, separate from StreamKind::Menu.
    return text(StreamKind::Chapters, QStringLiteral("StreamCount"));
}

QString clsMediaInfoFile::Chapter_Format() const
{
    return text(StreamKind::Chapters, QStringLiteral("Format"));
}

QString clsMediaInfoFile::Chapter_Total() const
{
    return text(StreamKind::Chapters, QStringLiteral("Total"));
}

QString clsMediaInfoFile::Chapter_Title() const
{
    return text(StreamKind::Chapters, QStringLiteral("Title"));
}

QString clsMediaInfoFile::Chapter_Language() const
{
    return text(StreamKind::Chapters, QStringLiteral("Language"));
}

double clsMediaInfoFile::Image_Count() const
{
    return number(StreamKind::Image, QStringLiteral("Count"));
}

QString clsMediaInfoFile::Image_StreamCount() const
{
    return text(StreamKind::Image, QStringLiteral("StreamCount"));
}

QString clsMediaInfoFile::Image_Format() const
{
    return text(StreamKind::Image, QStringLiteral("Format"));
}

QString clsMediaInfoFile::Image_Width() const
{
    // Passes the library's text on unchanged, while Video_Width goes through wholeNumberText.
    return text(StreamKind::Image, QStringLiteral("Width"));
}

QString clsMediaInfoFile::Image_Height() const
{
    return text(StreamKind::Image, QStringLiteral("Height"));
}

QString clsMediaInfoFile::Image_Resolution() const
{
    return text(StreamKind::Image, QStringLiteral("Resolution"));
}

QString clsMediaInfoFile::Image_Title() const
{
    return text(StreamKind::Image, QStringLiteral("Title"));
}

QString clsMediaInfoFile::Image_Language() const
{
    // Empty when the first image carries no language.
    return text(StreamKind::Image, QStringLiteral("Language"));
}

} // namespace vidlark
