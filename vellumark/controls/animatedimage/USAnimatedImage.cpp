/*
 * Loads, plays and paints an animated GIF inside a windowless control. Each source of data fills
 * m_gifBytes and calls LoadGifData, which parses the stream and has LoadGifFrame decode frame 1;
 * finishLoad then ends the load, at once or after a deferred pass, and may start playback.
 * m_currentFrame is the 1-based frame on show, and 0 means that nothing is loaded. Events and
 * resizing can run host code that loads another GIF or destroys the control, so the loading code
 * and the rewind action compare m_generation or hold a life token.
 */
#include "vellumark/controls/animatedimage/USAnimatedImage.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/Units.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RegularFile.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"

namespace vellumark {

using plat::forms::PictureRef;
using plat::forms::PropertyBag;
using plat::forms::ScaleMode;

namespace {

// Runs during static initialisation, so the control can be created by its class name without other
// code calling in here.
const bool registeredUSAnimatedImage = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USAnimatedImage::ClassName),
                                                                    [] { return std::make_unique<USAnimatedImage>(); });

// A GIF file larger than this is not read into memory.
constexpr qint64 kMaxGifFileBytes = qint64(1) << 29;

// A view, not a copy: it holds only while the array lives unchanged.
std::span<const uint8_t> bytesOf(const QByteArray& b)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
}

// Letter case is ignored, as in ParseGifStream, so both accept the same signatures.
bool isGifSignature(std::span<const uint8_t> b)
{
    if (b.size() < 6)
        return false;
    std::string s(b.begin(), b.begin() + 6);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s == "gif89a" || s == "gif87a";
}

} // namespace

USAnimatedImage::USAnimatedImage() = default;

// The timer ids are made from this object's address, so the timers have to go before the object
// does.
USAnimatedImage::~USAnimatedImage()
{
    killTimers();
}

bool USAnimatedImage::userMode() const
{
    return Ambient().UserMode;
}

int32_t USAnimatedImage::innerWidth() const
{
    return static_cast<int32_t>(std::lround(ScaleWidth()));
}

int32_t USAnimatedImage::innerHeight() const
{
    return static_cast<int32_t>(std::lround(ScaleHeight()));
}

// ---- Lifecycle ----

void USAnimatedImage::UserControl_Initialize()
{
    m_minFrameDelay = 50;
    m_scaleMode = 1;
    m_delayMode = 1;
}

void USAnimatedImage::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    const QByteArray gif = PropBag.readBytes(QStringLiteral("GIF"), {});
    m_gifBytes.assign(gif.begin(), gif.end());
    m_minFrameDelay = PropBag.readInteger(QStringLiteral("Delay"), m_minFrameDelay);
    m_scaleMode = PropBag.readLong(QStringLiteral("Stretch"), 1);
    m_delayMode = PropBag.readLong(QStringLiteral("DelayLoad"), 1);
    // -1 has every bit set, so finishLoad would find the 2 bit in it and hold playback back.
    if (m_delayMode == -1)
        m_delayMode = 1;
    m_mirror = PropBag.readLong(QStringLiteral("Mirror"), 0);
    setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    WindowlessUserControl::setMouseIcon(PropBag.readPicture(QStringLiteral("MouseIcon"), nullptr));
    WindowlessUserControl::setMousePointer(PropBag.readInteger(QStringLiteral("MousePointer"), 0));
    m_backColor = PropBag.readColor(QStringLiteral("BkgFill"), 0x8000000Fu);
    m_backStyle = PropBag.readLong(QStringLiteral("BkgUsed"), 0);
    m_steppedDelay = PropBag.readLong(QStringLiteral("StepDelay"), 0);
    m_offsetX = PropBag.readLong(QStringLiteral("OffsetX"), 0);
    m_offsetY = PropBag.readLong(QStringLiteral("OffsetY"), 0);
    // The load comes after the settings because it already uses the mirror, scale and delay modes.
    // The saved loop count comes after the load, which resets LogicalScreen and takes the count
    // from the file.
    if (LoadGifData()) {
        m_gif.LogicalScreen.Loops = PropBag.readLong(QStringLiteral("Loops"), 0);
        m_loopsRemaining = m_gif.LogicalScreen.Loops;
    }
}

// The defaults here have to match those UserControl_ReadProperties falls back on. At run time
// finishLoad has dropped m_gifBytes, so only the designer has the GIF data to save.
void USAnimatedImage::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("GIF"), QByteArray(reinterpret_cast<const char*>(m_gifBytes.data()), qsizetype(m_gifBytes.size())));
    PropBag.WriteProperty(QStringLiteral("Delay"), m_minFrameDelay, int16_t(50));
    PropBag.WriteProperty(QStringLiteral("Stretch"), m_scaleMode, int32_t(1));
    PropBag.WriteProperty(QStringLiteral("Loops"), m_gif.LogicalScreen.Loops, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("DelayLoad"), m_delayMode, int32_t(1));
    // The mask keeps the internal 0x20 flag out of the saved value.
    PropBag.WriteProperty(QStringLiteral("Mirror"), m_mirror & 3, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("MouseIcon"), MouseIcon(), PictureRef());
    PropBag.WriteProperty(QStringLiteral("MousePointer"), MousePointer(), int16_t(0));
    PropBag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("OffsetX"), m_offsetX, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("OffsetY"), m_offsetY, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("BkgFill"), m_backColor, 0x8000000Fu);
    PropBag.WriteProperty(QStringLiteral("BkgUsed"), m_backStyle, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("StepDelay"), m_steppedDelay, int32_t(0));
}

void USAnimatedImage::UserControl_Show()
{
    // A zero zoom means that no scale has been worked out yet. Only the scale is wanted here, so
    // the proposed size is dropped.
    if (m_gif.LogicalScreen.ZoomX == 0) {
        int32_t w = 0, h = 0;
        m_gif.ComputeGifScale(Stretch(), AutoSize(), innerWidth(), innerHeight(), w, h);
    }
    // Picks up the pause that UserControl_Hide made. A stopped animation has action 0 and stays
    // stopped.
    if (m_action == 2)
        SetFrameTimer(true, false);
}

void USAnimatedImage::UserControl_Hide()
{
    setAction(2);
}

void USAnimatedImage::UserControl_Resize()
{
    resizeStep();
}

void USAnimatedImage::UserControl_Terminate()
{
    ResetAnimation();
}

void USAnimatedImage::UserControl_Paint()
{
    const plat::HDC dc = hDC();
    GifDrawSettings s;
    s.OffsetX = m_offsetX;
    s.OffsetY = m_offsetY;
    s.BackStyle = m_backStyle;
    s.BackColor = m_backColor;
    s.WindowedSurface = m_windowedSurface;
    s.InnerWidth = innerWidth();
    s.InnerHeight = innerHeight();
    if (m_currentFrame)
        m_gif.DrawFrame(m_currentFrame, dc, s);
    if (!userMode()) {
        // The dotted outline that keeps the control visible in the designer.
        const plat::HPEN pen = plat::CreatePen(plat::PS_DOT, 1, plat::GetSysColor(6));
        const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
        // Rectangle also fills its inside with the current brush; the null brush leaves the frame
        // just drawn visible.
        const plat::HGDIOBJ oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_BRUSH));
        plat::Rectangle(dc, 0, 0, s.InnerWidth, s.InnerHeight);
        // The old objects go back first, since a pen must not be deleted while it is selected into
        // a device context.
        plat::SelectObject(dc, oldBrush);
        plat::SelectObject(dc, oldPen);
        plat::DeleteObject(pen);
    }
}

// The position is ignored, so transparent pixels give the same answer as painted ones.
void USAnimatedImage::UserControl_HitTest(float, float, int16_t& HitResult)
{
    HitResult = 3;
}

void USAnimatedImage::UserControl_Click()
{
    Click.raise();
}

// The host gets the position in its container's units, rounded down. x and y are copies, so a
// handler's changes to them are lost, while changes to Button and Shift reach the caller.
void USAnimatedImage::raiseMouseEvent(plat::forms::Event<int16_t&, int16_t&, float&, float&>& event, int16_t& Button, int16_t& Shift, float& X,
                                 float& Y)
{
    float x = std::floor(ScaleX(X, ScaleMode::Pixels, ScaleMode::ContainerPosition));
    float y = std::floor(ScaleY(Y, ScaleMode::Pixels, ScaleMode::ContainerPosition));
    event.raise(Button, Shift, x, y);
}

void USAnimatedImage::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    raiseMouseEvent(MouseDown, Button, Shift, X, Y);
}

void USAnimatedImage::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    raiseMouseEvent(MouseUp, Button, Shift, X, Y);
}

void USAnimatedImage::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    raiseMouseEvent(MouseMove, Button, Shift, X, Y);
}

// The base call asks for a repaint and UpdateWindow makes the container carry it out now. The
// control has no window of its own, hence the container's.
void USAnimatedImage::Refresh()
{
    WindowlessUserControl::Refresh();
    if (const uint64_t window = containerWindow())
        plat::UpdateWindow(window);
}

// ---- Sizing ----

void USAnimatedImage::resizeStep()
{
    // m_resizing stops the recursion: Move changes the size, and UserControl_Resize would lead
    // back here.
    if (!m_currentFrame || m_resizing)
        return;
    const int32_t W = innerWidth(), H = innerHeight();
    int32_t wantW = W, wantH = H;
    m_gif.ComputeGifScale(Stretch(), AutoSize(), W, H, wantW, wantH);
    // When the size already fits there is no Move to bring a repaint about, so it is asked for
    // here.
    if (wantW == W && wantH == H) {
        Refresh();
        return;
    }
    m_resizing = true;
    Move(Left(), Top(), plat::forms::pixelsToTwips(wantW), plat::forms::pixelsToTwips(wantH));
    m_resizing = false;
}

// The unscaled width in container units. It comes from the extent of the frames, so Stretch and
// the control's own size do not affect it.
int32_t USAnimatedImage::ActualWidth() const
{
    return static_cast<int32_t>(std::floor(ScaleX(float(m_gif.LogicalScreen.Width), ScaleMode::Pixels, ScaleMode::ContainerSize)));
}

int32_t USAnimatedImage::ActualHeight() const
{
    return static_cast<int32_t>(std::floor(ScaleY(float(std::abs(m_gif.LogicalScreen.Height)), ScaleMode::Pixels, ScaleMode::ContainerSize)));
}

// ---- Properties ----

void USAnimatedImage::setAutoSize(bool value)
{
    if (value != AutoSize()) {
        // m_scaleMode holds Stretch in its low three bits and AutoSize in bit 8: Stretch 1 with
        // AutoSize is 9. Switching AutoSize off keeps the present size.
        m_scaleMode ^= 8;
        if (value)
            resizeStep();
    }
    PropertyChanged(QStringLiteral("AutoSize"));
}

void USAnimatedImage::setStretch(int32_t value)
{
    if (value < 0 || value > 4)
        return;
    if (value != Stretch()) {
        // Replaces the stretch bits and keeps AutoSize: 9 with a new value of 4 becomes 12.
        m_scaleMode = (m_scaleMode & 8) | value;
        // Playback pauses while the scale changes and then returns to the action it had. In the
        // designer setAction does nothing, and only the resize and the repaint take effect.
        const int32_t remembered = m_action;
        setAction(2);
        resizeStep();
        setAction(remembered);
        if (remembered != 1)
            Refresh();
    }
    PropertyChanged(QStringLiteral("Stretch"));
}

void USAnimatedImage::setMinFrameDelay(int32_t value)
{
    // The upper limit keeps the value within int16_t. The comparison uses the clamped value, so 5
    // is no change when the delay is already 10.
    const int16_t clamped = static_cast<int16_t>(std::clamp(value, 10, 32700));
    if (clamped != m_minFrameDelay) {
        m_minFrameDelay = clamped;
        PropertyChanged(QStringLiteral("Delay"));
    }
}

void USAnimatedImage::setLoops(int32_t value)
{
    if (value == m_gif.LogicalScreen.Loops)
        return;
    // The sign is dropped, so -3 means 3. INT32_MIN has no positive counterpart in 32 bits and
    // becomes INT32_MAX.
    const int32_t loops = value == INT32_MIN ? INT32_MAX : std::abs(value);
    m_gif.LogicalScreen.Loops = loops;
    m_loopsRemaining = loops;
    PropertyChanged(QStringLiteral("Loops"));
}

int32_t USAnimatedImage::LoopsRemaining() const
{
    if (!m_currentFrame)
        return 0;
    // Endless playback has no remaining count, so the largest value stands for it.
    return m_gif.LogicalScreen.Loops == 0 ? INT32_MAX : m_loopsRemaining;
}

void USAnimatedImage::setMirrored(int32_t value)
{
    if (value < 0 || value > 3)
        return;
    // With no frames yet, storing the value is enough: the next load applies it.
    if (!m_currentFrame) {
        m_mirror = value;
        PropertyChanged(QStringLiteral("Mirrored"));
        return;
    }
    if (value == (m_mirror & 3))
        return;
    const int32_t remembered = m_action;
    setAction(2);
    const bool run = userMode();
    // MirrorGifFrames gets both the old and the new setting, so m_mirror must not change before
    // the call.
    m_gif.MirrorGifFrames(m_mirror, value, !run, run);
    // Only the two direction bits are replaced. The 0x20 flag set during a deferred load is
    // carried over.
    m_mirror = value | (m_mirror & 0x20);
    if (remembered == 1)
        setAction(1);
    else
        Refresh();
    PropertyChanged(QStringLiteral("Mirrored"));
}

// LoadGifFrame and finishLoad read this mode, so a change acts on the next load, or on the end of
// a deferred one still under way.
void USAnimatedImage::setDelayAnimation(int32_t value)
{
    if (value < 0 || value > 3 || value == m_delayMode)
        return;
    m_delayMode = value;
    PropertyChanged(QStringLiteral("DelayAnimation"));
}

void USAnimatedImage::setMouseIcon(const PictureRef& icon)
{
    WindowlessUserControl::setMouseIcon(icon);
    // Without an icon the pointer falls back to 0, so that it does not go on asking for a custom
    // cursor.
    if (!icon)
        WindowlessUserControl::setMousePointer(0);
    PropertyChanged(QStringLiteral("MouseIcon"));
}

void USAnimatedImage::setMousePointer(int16_t pointer)
{
    WindowlessUserControl::setMousePointer(pointer);
    PropertyChanged(QStringLiteral("MousePointer"));
}

void USAnimatedImage::setEnabled(bool enabled)
{
    WindowlessUserControl::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
}

void USAnimatedImage::setOffsetX(int32_t value)
{
    m_offsetX = value;
    // A running animation repaints with its next frame, which picks up the new offset; in any
    // other state the repaint is needed here.
    if (!(m_action == 1 && userMode()))
        Refresh();
    PropertyChanged(QStringLiteral("OffsetX"));
}

void USAnimatedImage::setOffsetY(int32_t value)
{
    m_offsetY = value;
    if (!(m_action == 1 && userMode()))
        Refresh();
    PropertyChanged(QStringLiteral("OffsetY"));
}

void USAnimatedImage::setBackColor(uint32_t value)
{
    m_backColor = value;
    // Repaints only in the designer, and only when the colour is in use; at run time the new
    // colour shows with the next paint.
    if (!userMode() && (m_backStyle == 1 || m_windowedSurface))
        Refresh();
    PropertyChanged(QStringLiteral("BackColor"));
}

void USAnimatedImage::setBackStyle(int32_t value)
{
    if (value < 0 || value > 1)
        return;
    m_backStyle = value;
    if (!userMode() && !m_windowedSurface)
        Refresh();
    PropertyChanged(QStringLiteral("BackStyle"));
}

void USAnimatedImage::setSteppedDelay(int32_t value)
{
    // Negative values become 0, which leaves the timing to the frames' own delays.
    m_steppedDelay = std::max(value, 0);
    PropertyChanged(QStringLiteral("SteppedDelay"));
}

// ---- Playback state machine ----

void USAnimatedImage::raiseFrameChanged(int32_t index, bool viaTimer)
{
    // The event passes this flag by reference, so handlers get a local copy, and what they write
    // to it is dropped.
    bool via = viaTimer;
    FrameChanged.raise(index, via);
}

void USAnimatedImage::setAction(int32_t value)
{
    if (!m_currentFrame || !userMode() || value < 0 || value > 4)
        return;
    // Taken before any event is raised, because a handler may destroy the control.
    const std::weak_ptr<void> life = lifeToken();
    if (value != 1 && value != 2 && m_deferredTimer) {
        // The frames still waiting for the deferred decoding are decoded
        // now, so that the stop, step or rewind sees them all and the
        // deferred tick cannot start playback behind the caller's back.
        plat::KillTimer(m_timerWindow, deferredTimerId());
        m_deferredTimer = false;
        // Decoding has to come before finishLoad, which clears the spans and the bytes it reads
        // from. The false argument keeps finishLoad from starting playback, so the requested
        // action decides.
        m_gif.DecodeFrames(m_gifBytes, 2, m_gif.FrameCount());
        finishLoad(false);
    }
    switch (value) {
    case 0:
        SetFrameTimer(false, false);
        m_loopsRemaining = m_gif.LogicalScreen.Loops;
        m_currentFrame = 1;
        Refresh();
        raiseFrameChanged(m_currentFrame, false);
        break;
    case 1:
        // Play starts at frame 1 only from a stop; after a pause it goes on from the frame on
        // show.
        if (m_action == 0)
            m_currentFrame = 1;
        SetFrameTimer(true, false);
        break;
    case 2:
        // Pausing a stopped animation leaves it stopped, so a later play still starts at frame 1.
        if (m_action != 0) {
            SetFrameTimer(false, false);
            m_action = 2;
        }
        break;
    case 3:
        SetFrameTimer(false, false);
        // Stepping wraps around: with 5 frames, 5 is followed by 1. The result is a pause, set
        // before the event so that handlers see it.
        m_currentFrame = m_currentFrame + 1 > m_gif.FrameCount() ? 1 : m_currentFrame + 1;
        m_action = 2;
        Refresh();
        raiseFrameChanged(m_currentFrame, false);
        break;
    case 4: {
        SetFrameTimer(false, false);
        m_loopsRemaining = m_gif.LogicalScreen.Loops;
        m_currentFrame = 1;
        Refresh();
        // A FrameChanged handler may load another GIF or destroy the control, and then playback
        // must not start. The token is tested first, because reading m_generation needs a living
        // object.
        const uint64_t generation = m_generation;
        raiseFrameChanged(m_currentFrame, false);
        if (!life.expired() && generation == m_generation)
            SetFrameTimer(true, false);
        break;
    }
    }
}

// ---- Palettes ----

bool USAnimatedImage::GetPalette(int32_t FrameIndex, std::vector<int32_t>& paletteEntries)
{
    if (!m_currentFrame || FrameIndex < 0)
        return false;
    const bool resume = m_action == 1;
    if (resume)
        setAction(2);
    bool result = false;
    // Index 0 asks for the global table and 1..N for that frame's own. A frame that uses the
    // global table, or an index past the last frame, gives column 0 and the call returns false.
    const int32_t column = FrameIndex == 0 ? 0 : FrameIndex <= m_gif.FrameCount() ? m_gif.Frames[size_t(FrameIndex - 1)].ColorTable : 0;
    if ((FrameIndex == 0 || column != 0) && size_t(column) < m_gif.ColorTables.Table.size()) {
        const auto& table = m_gif.ColorTables.Table[size_t(column)];
        // Element 256 holds the number of entries, not a colour. The clamp keeps the copy within
        // the 256 colours.
        const int32_t n = std::clamp(table[256], 0, 256);
        paletteEntries.assign(table.begin(), table.begin() + n);
        result = true;
    }
    if (resume)
        setAction(1);
    return result;
}

bool USAnimatedImage::SetPalette(int32_t FrameIndex, const std::vector<int32_t>& paletteEntries)
{
    if (!m_currentFrame || FrameIndex < 0)
        return false;
    const bool resume = m_action == 1;
    if (resume)
        setAction(2);
    bool result = false;
    const int32_t column = FrameIndex == 0 ? 0 : FrameIndex <= m_gif.FrameCount() ? m_gif.Frames[size_t(FrameIndex - 1)].ColorTable : 0;
    if ((FrameIndex == 0 || column != 0) && size_t(column) < m_gif.ColorTables.Table.size()) {
        auto& table = m_gif.ColorTables.Table[size_t(column)];
        const int32_t n = std::clamp(table[256], 0, 256);
        // The table keeps its size. For 16 colours, a list of 20 supplies its first 16, and a list
        // of 10 is refused, since copying would read past its end.
        if (paletteEntries.size() >= size_t(n)) {
            std::copy_n(paletteEntries.begin(), n, table.begin());
            m_gif.ColorTables.Current = -1;
            result = true;
        }
    }
    if (resume)
        setAction(1);
    else
        Refresh();
    return result;
}

bool USAnimatedImage::CacheColorTables()
{
    // A non-zero Current in the saved copy marks the cache as taken. A second call is refused, so
    // the tables cached first survive until they are released.
    if (m_gif.SavedColorTables.Current != 0)
        return false;
    m_gif.SavedColorTables = m_gif.ColorTables;
    m_gif.SavedColorTables.Current = 1;
    return true;
}

bool USAnimatedImage::RestoreColorTables(bool bReleaseCache)
{
    if (m_gif.SavedColorTables.Current == 0)
        return false;
    m_gif.ColorTables = m_gif.SavedColorTables;
    // The copy also brought along the cache's own marker of 1; it is replaced with -1, the value
    // SetPalette sets after changing a table.
    m_gif.ColorTables.Current = -1;
    // Without a release the cache stays filled, and the same tables can be restored again.
    if (bReleaseCache)
        m_gif.SavedColorTables = {};
    return true;
}

// ---- Loading ----

void USAnimatedImage::ResetAnimation()
{
    // The timers stop first, so no tick meets a half-cleared animation. The new generation then
    // tells code still running for the old one that it has been replaced. m_gifBytes is left
    // alone, because LoadGifData calls this with the new data already in it.
    killTimers();
    m_action = 0;
    m_currentFrame = 0;
    ++m_generation;
    m_gif.Reset();
}

int32_t USAnimatedImage::LoadGifData()
{
    ResetAnimation();
    // Clears the loop count of the previous GIF; ParseGifStream sets one only when the stream
    // carries it.
    m_gif.LogicalScreen = {};
    int32_t count = 0;
    if (!m_gifBytes.empty()) {
        count = m_gif.ParseGifStream(m_gifBytes);
        if (count) {
            // Read after ResetAnimation has raised it, so a difference later means that another
            // load or reset came in between.
            const uint64_t generation = m_generation;
            const std::weak_ptr<void> life = lifeToken();
            if (!LoadGifFrame(true)) {
                count = 0;
            } else if (life.expired() || generation != m_generation) {
                // A handler loaded something else meanwhile; that load stands.
                return count;
            } else if (userMode() && count == 1) {
                raiseFrameChanged(1, false);
            }
        }
    }
    // The previous animation is gone by now, so data without a usable frame leaves the control
    // empty. The bytes are dropped too, so that the designer does not save them.
    if (!count) {
        m_gifBytes.clear();
        ResetAnimation();
        Refresh();
    }
    return count;
}

bool USAnimatedImage::LoadGifFrame(bool firstPass)
{
    // The second pass decodes frames 2 to N and ends the load. It needs the spans and m_gifBytes
    // from the first pass, so finishLoad must not have run in between.
    if (!firstPass) {
        m_gif.DecodeFrames(m_gifBytes, 2, m_gif.FrameCount());
        finishLoad();
        return true;
    }
    const bool run = userMode();
    const int32_t n = m_gif.FrameCount();
    if (!m_gif.BeginDecoding(m_gifBytes, !run))
        return false;
    m_currentFrame = 1;
    if (run) {
        const uint64_t generation = m_generation;
        resizeStep();
        // Resizing can let a newer load in. True is still returned, because LoadGifData compares
        // the generations itself and must not treat this as a failure.
        if (generation != m_generation)
            return true;
        // Mode 0 decodes everything now, and a single frame has nothing left to decode. Modes 1 to
        // 3 leave the other frames to the deferred timer.
        if (m_delayMode == 0) {
            LoadGifFrame(false);
        } else if (n == 1) {
            finishLoad();
        } else {
            // Frame 1 is shown before the others are decoded, so it is mirrored ahead of them. The
            // 0x20 flag records this, and Mirrored() masks it off.
            m_gif.MirrorGifFrames(m_mirror, 0, true, false);
            m_mirror |= 0x20;
            if (!SetFrameTimer(true, true))
                finishLoad();
        }
    } else {
        // In the designer a new image is sized once with Stretch 4 and no AutoSize, as 4 & 8 is 0.
        // The user's mode is put back without another resize.
        const int32_t kept = m_scaleMode;
        m_scaleMode = 4;
        resizeStep();
        m_scaleMode = kept;
        finishLoad();
    }
    return true;
}

void USAnimatedImage::finishLoad(bool startPlayback)
{
    const bool run = userMode();
    // Spans are offsets into m_gifBytes and are of no use once decoding is over. The bytes stay in
    // the designer, where UserControl_WriteProperties saves them.
    m_gif.Spans.clear();
    m_gif.MirrorGifFrames(m_mirror, 0, !run, false);
    if (!run)
        return;
    m_gifBytes.clear();
    // clear() keeps the capacity, so this asks for the memory itself to be given back.
    m_gifBytes.shrink_to_fit();
    if (!startPlayback) {
        m_loopsRemaining = m_gif.LogicalScreen.Loops;
    } else if ((m_delayMode & 2) == 0) {
        m_loopsRemaining = m_gif.LogicalScreen.Loops;
        SetFrameTimer(true, false);
    } else {
        raiseFrameChanged(1, false);
    }
}

bool USAnimatedImage::LoadAnimatedGIF_File(const QString& FileName)
{
    // An unreadable, oversized or empty file returns before m_gifBytes is touched, so the present
    // animation goes on.
    const std::optional<QByteArray> bytes = plat::readRegularFile(FileName, kMaxGifFileBytes);
    if (!bytes || bytes->isEmpty())
        return false;
    m_gifBytes.assign(bytes->begin(), bytes->end());
    return LoadGifData() != 0;
}

bool USAnimatedImage::LoadAnimatedGIF_Array(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return false;
    m_gifBytes.assign(Bytes.begin(), Bytes.end());
    return LoadGifData() != 0;
}

// The picture holds only the frame on show, encoded anew as a GIF, because at run time the
// original bytes are no longer kept.
PictureRef USAnimatedImage::AnimatedGIF() const
{
    if (!m_currentFrame)
        return nullptr;
    const std::vector<uint8_t> gif = m_gif.EncodeFrameAsGif(m_currentFrame);
    if (gif.empty())
        return nullptr;
    return plat::forms::StdPicture::fromFileBytes(QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size())));
}

void USAnimatedImage::setAnimatedGIF(const PictureRef& picture)
{
    if (userMode())
        return;
    if (picture) {
        const QByteArray& source = picture->sourceBytes();
        m_gifBytes.assign(source.begin(), source.end());
    } else {
        // Empty data makes LoadGifData reset the control, so a null picture removes the animation.
        m_gifBytes.clear();
    }
    LoadGifData();
    PropertyChanged(QStringLiteral("AnimatedGIF"));
}

void USAnimatedImage::AsyncReadProgress(const QString& PropertyName, int32_t StatusCode)
{
    if (StatusCode != 0)
        return;
    m_reader.CancelAsyncRead(PropertyName);
    RemoteLoadFailure.raise();
}

void USAnimatedImage::AsyncReadComplete(const QByteArray& Value, int64_t BytesMax)
{
    (void)BytesMax;
    const std::span<const uint8_t> delivered = bytesOf(Value);
    // Rejecting short data here also keeps the size bytes read below, 6 to 9, within range.
    if (delivered.size() < 15 || !isGifSignature(delivered)) {
        RemoteLoadFailure.raise();
        return;
    }
    // Width and height are stored low byte first: 40 01 is 320. They come from the header, so they
    // can differ from ActualWidth and ActualHeight, which follow the frames.
    const float w = std::floor(ScaleX(float(delivered[6] | (delivered[7] << 8)), ScaleMode::Pixels, ScaleMode::ContainerSize));
    const float h = std::floor(ScaleY(float(delivered[8] | (delivered[9] << 8)), ScaleMode::Pixels, ScaleMode::ContainerSize));
    bool cancel = false;
    const std::weak_ptr<void> life = lifeToken();
    RemoteLoadComplete.raise(w, h, cancel);
    // The handler may have destroyed the control, so the token is tested before any member is
    // used. A cancelled load leaves the present animation untouched.
    if (life.expired() || cancel)
        return;
    m_gifBytes.assign(delivered.begin(), delivered.end());
    LoadGifData();
}

void USAnimatedImage::LoadAnimatedGIF_Remote(const QString& RemotePath)
{
    if (RemotePath.isEmpty())
        return;
    // The callbacks may run after the control is gone; they test the token before they use this.
    const std::weak_ptr<void> life = lifeToken();
    const bool started = m_reader.AsyncRead(RemotePath, QStringLiteral("remoteGIF"),
                                   [this, life](const QString& name, int32_t status) {
                                       if (!life.expired())
                                           AsyncReadProgress(name, status);
                                   },
                                   [this, life](const QByteArray& value, int64_t announced) {
                                       if (!life.expired())
                                           AsyncReadComplete(value, announced);
                                   });
    if (!started)
        RemoteLoadFailure.raise();
}

} // namespace vellumark
