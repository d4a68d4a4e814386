#pragma once
// VL_COMMONDIALOGS: the Open and Save As file dialogs behind a set of
// properties. The caller sets the filter list, the initial folder and the
// flags, calls DialogFile, and reads Cancel, FullPath, Path, FileName,
// FilterIndex and MultipleFiles. Colour, font and printer settings and Max
// are only stored. No member throws.
//
// Paths use "/". Any number of chosen files is returned; FilterIndex is
// checked against the number of filter pairs. The object may be destroyed
// by a handler that runs while DialogFile waits; DialogFile then returns
// without touching it.

#include <array>
#include <cstdint>
#include <memory>

#include <QString>

namespace vellumark {

enum class wModeType : int32_t { OpenFile = 1, SaveFile = 2 };

// The flags of the system's file dialogs (and FILEDEFAULT of the class).
namespace OFNtype {
constexpr int32_t FILEDEFAULT = -1;
constexpr int32_t ALLOWMULTISELECT = 512;
constexpr int32_t CREATEPROMPT = 8192;
constexpr int32_t ENABLEHOOK = 32;
constexpr int32_t ENABLETEMPLATE = 64;
constexpr int32_t ENABLETEMPLATEHANDLE = 128;
constexpr int32_t EXPLORER = 524288;
constexpr int32_t EXTENSIONDIFFERENT = 1024;
constexpr int32_t FILEMUSTEXIST = 4096;
constexpr int32_t HIDEREADONLY = 4;
constexpr int32_t LONGNAMES = 2097152;
constexpr int32_t NOCHANGEDIR = 8;
constexpr int32_t NODEREFERENCELINKS = 1048576;
constexpr int32_t NOLONGNAMES = 262144;
constexpr int32_t NONETWORKBUTTON = 131072;
constexpr int32_t NOREADONLYRETURN = -32768;
constexpr int32_t NOTESTFILECREATE = 65536;
constexpr int32_t NOVALIDATE = 256;
constexpr int32_t OVERWRITEPROMPT = 2;
constexpr int32_t PATHMUSTEXIST = 2048;
constexpr int32_t READONLY = 1;
constexpr int32_t SHAREAWARE = 16384;
constexpr int32_t SHAREFALLTHROUGH = 2;
constexpr int32_t SHARENOWARN = 1;
constexpr int32_t SHAREWARN = 0;
constexpr int32_t SHOWHELP = 16;
} // namespace OFNtype

namespace PrinterConstants {
constexpr int32_t cdlPDAllPages = 0;
constexpr int32_t cdlPDSELECTion = 1;
constexpr int32_t cdlPDPageNums = 2;
constexpr int32_t cdlPDNoSELECTion = 4;
constexpr int32_t cdlPDNoPageNums = 8;
constexpr int32_t cdlPDCollate = 16;
constexpr int32_t cdlPDPrintToFile = 32;
constexpr int32_t cdlPDPrintSetup = 64;
constexpr int32_t cdlPDNoWarning = 128;
constexpr int32_t cdlPDReturnDC = 256;
constexpr int32_t cdlPDReturnIC = 512;
constexpr int32_t cdlPDReturnDefault = 1024;
constexpr int32_t cdlPDHelpButton = 2048;
constexpr int32_t cdlPDUseDevModeCopies = 262144;
constexpr int32_t cdlPDDisablePrintToFile = 524288;
constexpr int32_t cdlPDHidePrintToFile = 1048576;
} // namespace PrinterConstants

// Font-dialog flags and clipboard-format numbers, as published.
namespace CFType {
constexpr int32_t ANSIONLY = 0x400;
constexpr int32_t APPLY = 0x200;
constexpr int32_t BITMAP = 2;
constexpr int32_t PRINTERFONTS = 2;
constexpr int32_t PRIVATEFIRST = 0x200;
constexpr int32_t PRIVATELAST = 0x2FF;
constexpr int32_t RIFF = 11;
constexpr int32_t SCALABLEONLY = 0x20000;
constexpr int32_t SCREENFONTS = 1;
constexpr int32_t BOTH = 3;
constexpr int32_t DIB = 8;
constexpr int32_t DIF = 5;
constexpr int32_t DSPBITMAP = 0x82;
constexpr int32_t DSPENHMETAFILE = 0x8E;
constexpr int32_t DSPMETAFILEPICT = 0x83;
constexpr int32_t DSPTEXT = 0x81;
constexpr int32_t EFFECTS = 0x100;
constexpr int32_t ENABLEHOOK = 8;
constexpr int32_t ENABLETEMPLATE = 0x10;
constexpr int32_t ENABLETEMPLATEHANDLE = 0x20;
constexpr int32_t ENHMETAFILE = 14;
constexpr int32_t FIXEDPITCHONLY = 0x4000;
constexpr int32_t FORCEFONTEXIST = 0x10000;
constexpr int32_t GDIOBJFIRST = 0x300;
constexpr int32_t GDIOBJLAST = 0x3FF;
constexpr int32_t INITTOLOGFONTSTRUCT = 0x40;
constexpr int32_t LIMITSIZE = 0x2000;
constexpr int32_t METAFILEPICT = 3;
constexpr int32_t NOFACESEL = 0x80000;
constexpr int32_t NOVERTFONTS = 0x1000000;
constexpr int32_t NOVECTORFONTS = 0x800;
constexpr int32_t NOOEMFONTS = 0x800;
constexpr int32_t NOSCRIPTSEL = 0x800000;
constexpr int32_t NOSIMULATIONS = 0x1000;
constexpr int32_t NOSIZESEL = 0x200000;
constexpr int32_t NOSTYLESEL = 0x100000;
constexpr int32_t OEMTEXT = 7;
constexpr int32_t OWNERDISPLAY = 0x80;
constexpr int32_t Palette = 9;
constexpr int32_t PENDATA = 10;
constexpr int32_t SCRIPTSONLY = 0x400;
constexpr int32_t SELECTSCRIPT = 0x400000;
constexpr int32_t SHOWHELP = 4;
constexpr int32_t SYLK = 4;
constexpr int32_t Text = 1;
constexpr int32_t TIFF = 6;
constexpr int32_t TTONLY = 0x40000;
constexpr int32_t UNICODETEXT = 13;
constexpr int32_t USESTYLE = 0x80;
constexpr int32_t WAVE = 12;
constexpr int32_t WYSIWYG = -32768;
} // namespace CFType

class VL_COMMONDIALOGS {
public:
    VL_COMMONDIALOGS();
    ~VL_COMMONDIALOGS() { *m_alive = false; }
    VL_COMMONDIALOGS(const VL_COMMONDIALOGS&) = delete;
    VL_COMMONDIALOGS& operator=(const VL_COMMONDIALOGS&) = delete;

    // Shows the Open dialog for Modo 1 and the Save As dialog for any other
    // value; the outcome is read from the properties.
    void DialogFile(int32_t Modo, const QString& TituloDialogo = {});

    bool Cancel() const { return m_cancel; }
    // True when the last DialogFile could not show its dialog (an owner that
    // is no window, no display for it); Cancel is then True as well.
    bool DialogFailed() const { return m_dialogFailed; }
    int32_t Color() const { return m_color; }
    void setColor(int32_t value) { m_color = value; }
    // -1 outside 0 to 15; assignments outside are ignored.
    int32_t CustomColor(int Ind) const;
    void setCustomColor(int Ind, int32_t value);
    QString DefaultEXT() const { return m_defaultExt; }
    void setDefaultEXT(const QString& value) { m_defaultExt = value; }
    int32_t FileFlags() const { return m_fileFlags; }
    void setFileFlags(int32_t value) { m_fileFlags = value; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& value) { m_fileName = value; }
    // Descriptions and patterns in turn, separated by "|".
    void setFilter(const QString& value) { m_filter = value; }
    // The 1-based filter pair as decimal text; a text that is no number is ignored.
    QString FilterIndex() const { return QString::number(m_filterIndex); }
    void setFilterIndex(const QString& value);
    QString Font() const { return m_font; }
    void setFont(const QString& value) { m_font = value; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool value) { m_fontBold = value; }
    int32_t FontFlags() const { return m_fontFlags; }
    void setFontFlags(int32_t value) { m_fontFlags = value; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool value) { m_fontItalic = value; }
    int32_t FontSize() const { return m_fontSize; }
    void setFontSize(int32_t value) { m_fontSize = value; }
    bool FontStrikeThru() const { return false; }
    bool FontUnderline() const { return false; }
    QString FullPath() const { return m_fullPath; }
    // The default printer's name (the PRINTER environment variable, the
    // printer the printing programs use); empty when none is set.
    QString GetDefaultPrinter() const;
    // The owner window (a window handle of the platform layer).
    uint64_t hWnd() const { return m_hWnd; }
    void sethWnd(uint64_t value) { m_hWnd = value; }
    int32_t Max() const { return m_max; }
    void setMax(int32_t value) { m_max = value < 0 ? 0 : value; }
    bool MultipleFiles() const { return m_multipleFiles; }
    QString Path() const { return m_path; }
    void setPath(const QString& value) { m_path = value; }
    int32_t PrinterFlags() const { return m_printerFlags; }
    void setPrinterFlags(int32_t value) { m_printerFlags = value; }

private:
    uint64_t m_hWnd = 0;
    QString m_filter;
    int32_t m_filterIndex = 0;
    QString m_path;
    QString m_fullPath;
    QString m_fileName;
    QString m_defaultExt;
    int32_t m_fileFlags = 0;
    bool m_multipleFiles = false;
    bool m_cancel = false;
    bool m_dialogFailed = false;
    int32_t m_color = 0;
    std::array<int32_t, 16> m_customColors{};
    QString m_font = QStringLiteral("Arial");
    int32_t m_fontSize = 8;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    int32_t m_fontFlags = CFType::BOTH;
    int32_t m_printerFlags = 0;
    int32_t m_max = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vellumark
