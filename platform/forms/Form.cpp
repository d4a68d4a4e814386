/*
 * Carries a form from its definition to a live window and back. Load() reads the definition,
 * creates the window and then the controls; Show() places and activates the window and, for a
 * modal form, runs a nested loop until it is gone, hidden or told to end. The window's messages
 * reach handleMessage(), which turns them into the form's handlers, with keys going through
 * routeKey() first. Many handlers may unload the form, so methods keep the handle in a local and
 * test IsWindow() and m_loaded after calling them. Unload() and a window destroyed from outside
 * both end in forgetWindow(), which hands the controls over for later deletion.
 */
#include "platform/forms/Form.h"

#include <algorithm>
#include <unordered_map>

#include "platform/forms/ControlLoader.h"
#include "platform/forms/FormFile.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Menu.h"
#include "platform/forms/MouseEvents.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/forms/ToolTipWindow.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/Units.h"
#include "platform/forms/WindowlessUserControl.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/DropFiles.h"
#include "platform/win/EndSignals.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "platform/win/WorkStack.h"

namespace plat::forms {

namespace {

const QString FormWindowClass = QStringLiteral("PlatFormsForm");

// The arguments of a drop event at client pixels; whether the form takes drops now.
bool formTakesDrop(Form& form, int16_t shift, int x, int y, DropEventArgs& args)
{
    // Only three members are given, so Effect and Button keep their defaults of 1. The arguments
    // are filled in even when the answer is false.
    args = {shift, form.surface().ScaleX(static_cast<float>(x), ScaleMode::Pixels, ScaleMode::User),
            form.surface().ScaleY(static_cast<float>(y), ScaleMode::Pixels, ScaleMode::User)};
    // A window held off by a modal form is disabled, so it takes no drops either.
    return form.OLEDropMode() == 1 && IsWindowEnabled(form.hWnd());
}

std::vector<Form*>& loadedForms()
{
    // One list for the whole program, in the order of loading. It holds plain pointers, so
    // forgetWindow() and the destructor must take a form out before it goes.
    static std::vector<Form*> forms;
    return forms;
}

// The windows that modal forms hold off, each with the number of forms
// that hold it: a window is enabled again when the last of them ends,
// whichever ends first, and only when it was enabled before the first.
struct ModalHold {
    int count = 0;
    bool enableAfter = false;
};

std::unordered_map<HWND, ModalHold>& modalHolds()
{
    static std::unordered_map<HWND, ModalHold> holds;
    return holds;
}

void holdOff(HWND window)
{
    ModalHold& hold = modalHolds()[window];
    // If A shows B modally and B shows C, A is held twice. The end of C brings its count to 1, and
    // only the end of B brings it to 0 and enables it.
    if (hold.count++ == 0) {
        hold.enableAfter = IsWindowEnabled(window);
        if (hold.enableAfter)
            EnableWindow(window, false);
    }
}

void letGo(HWND window)
{
    const auto it = modalHolds().find(window);
    // The test also does the counting down: the rest runs only for the last holder. A window that
    // is not in the map is ignored.
    if (it == modalHolds().end() || --it->second.count > 0)
        return;
    // Copied out first, since erasing the entry makes the iterator invalid.
    const bool enable = it->second.enableAfter;
    modalHolds().erase(it);
    if (enable && IsWindow(window))
        EnableWindow(window, true);
}

void registerFormClass()
{
    if (IsClassRegistered(FormWindowClass))
        return;
    WindowClass c;
    c.name = FormWindowClass;
    // Without this style the window gets no double-click messages, which handleMessage() has cases
    // for.
    c.style = CS_DBLCLKS;
    RegisterClass(c);
}

DWORD styleFor(int16_t borderStyle)
{
    // Styles 0, 1, 3 and 4 cannot be sized by the user; 2, 5 and unknown values get the full
    // sizable frame. What sets 4 and 5 apart is the tool window bit, which createWindow() and
    // applyStyles() add.
    switch (borderStyle) {
    case 0:
        return WS_POPUP | WS_CLIPCHILDREN;
    case 1:
    case 3:
    case 4:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    default:
        return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    }
}

bool sameName_Form(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<Form*> Forms()
{
    // Returns a copy, so a caller can unload forms while walking it. The pointers in the copy are
    // not updated when a form goes.
    return loadedForms();
}

Form::Form(QString formFile, const ControlRegistry& registry) : m_file(std::move(formFile)), m_registry(registry) {}

Form::Form(FormDefinition definition, const ControlRegistry& registry) : m_registry(registry), m_definition(std::move(definition)) {}

Form::~Form()
{
    if (m_loaded) {
        // A form that goes away unloads without asking.
        m_loaded = false;
        auto& forms = loadedForms();
        forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
        destroyControls();
        if (m_hwnd && IsWindow(m_hwnd)) {
            // The window's procedure captures this object. It is replaced first, because
            // DestroyWindow sends messages at once and they must not reach a form that is being
            // destroyed.
            SetWindowProc(m_hwnd, makeWindowProc([](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }));
            DestroyWindow(m_hwnd);
        }
    }
    // Whatever the queue still holds, the controls go with their form: a
    // program that ends without pumping again frees them before it ends,
    // while the layer they release their resources to is still there.
    m_unloadedControls.reset();
}

// ---- Loading ----

bool Form::Load()
{
    // Loading a loaded form does nothing and counts as success, so Form_Load does not run a second
    // time.
    if (m_loaded)
        return true;
    m_loadError = {};
    // The file is read again at each load, so a form loaded after an unload starts from its stored
    // values.
    if (!m_file.isEmpty()) {
        auto definition = FormFile::read(m_file);
        if (!definition) {
            m_loadError = definition.error();
            return false;
        }
        m_definition = std::move(definition).value();
    }
    // Runs once for the object, not once per load, and only after the file could be read.
    if (!m_initialized) {
        m_initialized = true;
        Form_Initialize();
    }
    const PropertyBag& p = m_definition.properties;
    m_name = m_definition.name;
    m_caption = p.readString(QStringLiteral("Caption"), m_name);
    m_borderStyle = p.readInteger(QStringLiteral("BorderStyle"), 2);
    m_showInTaskbar = p.readBoolean(QStringLiteral("ShowInTaskbar"), true);
    m_startUpPosition = p.readInteger(QStringLiteral("StartUpPosition"), 3);
    m_windowState = p.readInteger(QStringLiteral("WindowState"), 0);
    m_keyPreview = p.readBoolean(QStringLiteral("KeyPreview"), false);
    m_oleDropMode = p.readInteger(QStringLiteral("OLEDropMode"), 0);
    m_icon = p.readPicture(QStringLiteral("Icon"));
    m_left = p.readLong(QStringLiteral("Left"), 0);
    m_top = p.readLong(QStringLiteral("Top"), 0);
    m_width = p.readLong(QStringLiteral("Width"), 4800);
    m_height = p.readLong(QStringLiteral("Height"), 3600);
    m_surface.setFont(p.readFont(QStringLiteral("Font"), StdFont::create()));
    m_surface.setBackColor(p.readColor(QStringLiteral("BackColor"), 0x8000000Fu));
    m_surface.setForeColor(p.readColor(QStringLiteral("ForeColor"), 0x80000012u));
    m_surface.setScaleMode(static_cast<ScaleMode>(p.readInteger(QStringLiteral("ScaleMode"), 1)));
    // The surface has no window yet. createWindow() attaches it, and setWindow() then brings the
    // persistent image to the client size.
    m_surface.setAutoRedraw(p.readBoolean(QStringLiteral("AutoRedraw"), false));
    m_surface.setPicture(p.readPicture(QStringLiteral("Picture")));
    if (!createWindow()) {
        m_loadError = plat::Error(plat::ErrorNumber::OutOfMemory, QStringLiteral("Cannot create the window"), m_name);
        return false;
    }
    // Set only after the window exists: messages that arrive during creation find it false, so
    // they raise no Form_Resize or Form_Activate.
    m_loaded = true;
    loadedForms().push_back(this);

    for (const ControlDefinition& d : m_definition.controls) {
        // The container is looked up among the controls sited so far, so it has to come before its
        // contents in the definition.
        Control* container = d.container.isEmpty() ? nullptr : m_controls.findDisplayName(d.container);
        // A name and index already in use count as a failure here, just like a class the registry
        // cannot create.
        std::unique_ptr<Control> control = m_controls.find(d.name, d.index) ? nullptr : m_registry.create(d.className);
        if (!control) {
            const QString display = d.index >= 0 ? QStringLiteral("%1(%2)").arg(d.name).arg(d.index) : d.name;
            // Each failure replaces the one before, so the last is what remains. Load() still
            // returns true, and a caller that cares has to look at the error as well.
            m_loadError = plat::Error(plat::ErrorNumber::CannotCreateObject,
                                      QStringLiteral("Cannot create %1 (%2)").arg(display, d.className), m_name);
            continue; // the rest of the form still loads
        }
        loadControl(std::move(control), d, container);
    }
    // Docking needs all the controls in place, and the events are connected before Form_Load,
    // whose code may already raise them.
    arrangeDocked();
    connectEvents();
    Form_Load();
    // Not simply true: Form_Load may have unloaded the form again.
    return m_loaded;
}

void Form::setOLEDropMode(int16_t mode)
{
    m_oleDropMode = mode;
    // Without a window the mode is only stored, and createWindow() applies it.
    if (m_hwnd)
        DragAcceptFiles(m_hwnd, mode == 1);
}

bool Form::createWindow()
{
    registerFormClass();
    CreateWindowOptions o;
    o.className = FormWindowClass;
    o.text = m_caption;
    o.style = styleFor(m_borderStyle);
    o.exStyle = m_showInTaskbar ? WS_EX_APPWINDOW : 0;
    if (m_borderStyle == 4 || m_borderStyle == 5)
        o.exStyle |= WS_EX_TOOLWINDOW;
    o.x = twipsToPixels(m_left);
    o.y = twipsToPixels(m_top);
    o.width = twipsToPixels(m_width);
    o.height = twipsToPixels(m_height);
    // The procedure holds a plain pointer to the form. It must be replaced before the form goes,
    // which forgetWindow() and the destructor do.
    o.procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Messages of the creation come before CreateWindowEx returns the handle.
        if (!m_hwnd)
            m_hwnd = h;
        return handleMessage(m, w, l);
    };
    m_hwnd = CreateWindowEx(o);
    if (!m_hwnd)
        return false;
    // Also gives the surface its client size, which arrangeDocked() reads later.
    m_surface.setWindow(m_hwnd);
    if (m_oleDropMode == 1)
        DragAcceptFiles(m_hwnd, true);
    if (m_icon)
        SetWindowIcon(m_hwnd, m_icon->pixels());
    return true;
}

Control* Form::siteControl(std::unique_ptr<Control> control, const ControlDefinition& d, Control* container)
{
    return siteInto(m_controls, std::move(control), d, this, container);
}

Control* Form::loadControl(std::unique_ptr<Control> control, const ControlDefinition& d, Control* container)
{
    Control* sited = siteControl(std::move(control), d, container);
    if (!sited)
        return nullptr;
    plat::Error failure;
    try {
        // The properties are read after siting, so a control that fails here is already part of
        // the form and has to be taken out again below.
        sited->ReadProperties(d.properties);
        return sited;
    } catch (const std::bad_alloc&) {
        failure = plat::Error(plat::ErrorNumber::OutOfMemory, QStringLiteral("Out of memory"), m_name);
    } catch (...) {
        // Whatever else was thrown is reported with this general text; its own message is not
        // kept.
        failure = plat::Error(plat::ErrorNumber::InvalidCall, QStringLiteral("Invalid property value"), m_name);
    }
    // One control that cannot be restored does not stop the form: it is left out.
    failure.description = QStringLiteral("Cannot load %1 (%2): %3").arg(sited->displayName(), d.className, failure.description);
    m_loadError = failure;
    // The order matters: the form's plain pointers to the control are cleared first, then it is
    // hidden and detached, and only then taken out of the collection and deleted.
    forgetControl(sited);
    sited->setVisible(false);
    sited->detach();
    m_controls.take(sited).reset();
    return nullptr;
}

// ---- Showing ----

void Form::placeOnFirstShow()
{
    // Once per load: forgetWindow() clears the flag, so a form loaded again is placed again, while
    // hiding and showing leaves it where the user moved it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    RECT r;
    GetWindowRect(m_hwnd, &r);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Position 1 centres on the owner and 2 on the screen. Any other value, and 1 without an owner
    // that has a window, keeps Left and Top.
    if (m_startUpPosition == 1 && m_owner && m_owner->hWnd())
        GetWindowRect(m_owner->hWnd(), &area);
    else if (m_startUpPosition != 2)
        return;
    // A 320x240 form on a 1920x1080 screen goes to (800, 420). An owner's own position is added
    // through the area's left and top.
    MoveWindow(m_hwnd, area.left + (area.width() - r.width()) / 2, area.top + (area.height() - r.height()) / 2, r.width(),
               r.height(), true);
}

void Form::setOwnerWindow(uint64_t owner)
{
    m_ownerWindow = owner;
    // Kept apart from the handle, so that a chosen 0 also counts: Show() then does not fall back
    // to the active window as owner.
    m_ownerWindowChosen = true;
}

void Form::Show(int modal, Form* owner)
{
    // Also ends here when Form_Load unloaded the form.
    if (!Load())
        return;
    // The owner is remembered for later calls that name none; a form cannot own itself.
    if (owner && owner != this)
        m_owner = owner;
    placeOnFirstShow();
    // Handlers that run below may unload the form, which sets m_hwnd to 0. The local handle still
    // tells whether this window exists.
    const HWND self = m_hwnd;
    // Without an owner, a modal form gives the activation back to the window
    // that had it, as closing the active window does on the desktop: a box
    // opened over another box leaves the older one ready for its keys.
    const HWND activeBefore = GetActiveWindow();
    // An owned form stays above its owner on the desktop; a modal form shown
    // without one belongs to the window it holds off, the active one,
    // unless its owner was chosen by handle.
    HWND ownerWindow = m_owner && m_owner->isLoaded() ? m_owner->hWnd() : 0;
    // The order of preference is a loaded owner form, then a window chosen by handle, then, for a
    // modal form without a choice, the active window.
    if (!ownerWindow && m_ownerWindowChosen && m_ownerWindow != self && IsWindow(m_ownerWindow))
        ownerWindow = m_ownerWindow;
    if (!ownerWindow && !m_ownerWindowChosen && modal == vbModal && activeBefore != self)
        ownerWindow = activeBefore;
    if (ownerWindow)
        SetWindowLongPtr(self, GWL_HWNDPARENT, static_cast<LONG_PTR>(ownerWindow));
    ShowWindow(self, m_windowState == 1 ? SW_MINIMIZE : m_windowState == 2 ? SW_MAXIMIZE : SW_SHOW);
    // ShowWindow sends messages before it returns, and the handlers they run may have closed the
    // window.
    if (!IsWindow(self))
        return;
    for (Control* c : Controls())
        c->formShown(true);
    if (!IsWindow(self))
        return;
    SetActiveWindow(self);
    // A form shown over another starts with its first control ready for the
    // keys, not with the focus left in the window below.
    if (m_loaded && !holdsFocus())
        focusFirst();
    // Form_Activate or a focus handler may have unloaded the form, and then there is nothing to
    // wait for.
    if (modal != vbModal || !m_loaded)
        return;

    // The other forms wait while this one is shown; a modal form that other
    // work (WorkStack.h) shows meanwhile waits for its own answer, and
    // neither holds the other off.
    m_shownModal = true;
    m_modalWork = CurrentWork();
    // Handles are kept, not Form pointers, because forms may go while the loop runs; letGo() copes
    // with a window that no longer exists. A form loaded during the loop is not in this list.
    std::vector<HWND> held;
    for (Form* f : loadedForms())
        if (f != this && f->hWnd() && !(f->m_shownModal && f->m_modalWork != m_modalWork)) {
            holdOff(f->hWnd());
            held.push_back(f->hWnd());
        }
    ModalLoopOptions options;
    options.window = self;
    // Hiding or destroying the window ends the loop. modalShowEnds() is asked only while this is
    // still the form's window, since the form may have been unloaded and loaded again with another
    // one.
    options.done = [this, self] { return !IsWindow(self) || !IsWindowVisible(self) || (m_hwnd == self && modalShowEnds()); };
    RunModalLoop(options);
    m_shownModal = false;
    // The windows are enabled before one is activated below, because a disabled window could not
    // take the user's input.
    for (HWND h : held)
        letGo(h);
    // With a loaded owner the activation goes there. Otherwise the window active before gets it
    // back, but only if no third window has become active meanwhile and it can still be used.
    if (m_owner && m_owner->isLoaded() && m_owner->hWnd())
        SetActiveWindow(m_owner->hWnd());
    else if (activeBefore && activeBefore != self && (GetActiveWindow() == 0 || GetActiveWindow() == self)
             && IsWindow(activeBefore) && IsWindowVisible(activeBefore) && IsWindowEnabled(activeBefore))
        SetActiveWindow(activeBefore);
    // Ended by the session's end: closed as if cancelled, as the close
    // unloads every form.
    if (sessionEnding() && m_loaded && m_hwnd == self)
        Unload();
}

void Form::Hide()
{
    if (!m_hwnd)
        return;
    // The form stays loaded with its controls. If it was shown modally, its loop sees the hidden
    // window and Show() returns.
    ShowWindow(m_hwnd, SW_HIDE);
    for (Control* c : Controls())
        c->formShown(false);
}

bool Form::Unload(int16_t unloadMode)
{
    // Unloading what is not loaded counts as done, so a caller need not test first.
    if (!m_loaded)
        return true;
    int16_t cancel = 0;
    int16_t mode = unloadMode;
    // Both handlers can refuse by setting a nonzero value. A refusal here means that Form_Unload
    // does not run at all.
    Form_QueryUnload(cancel, mode);
    if (cancel != 0)
        return false;
    Form_Unload(cancel);
    // The handler may itself have unloaded the form; the teardown is then already done and must
    // not run twice.
    if (cancel != 0 || !m_loaded)
        return cancel == 0;
    // The form lets go of the window before it is destroyed, so the WM_DESTROY that follows goes
    // to the default procedure and does not raise Form_Unload again.
    const HWND h = forgetWindow();
    // Closing the active window (or one of its own boxes being active)
    // activates the owner; a form closed while another window is active
    // leaves that one active (the last of several dialogs it opened).
    bool wasActive = false;
    // Walks up the owner chain: with a message box of this form active, the first step finds the
    // box, the second the form.
    for (HWND a = GetActiveWindow(); a && !wasActive; a = GetWindow(a, GW_OWNER))
        wasActive = a == h;
    if (h && IsWindow(h))
        DestroyWindow(h);
    if (wasActive && m_owner && m_owner->isLoaded() && m_owner->hWnd() && IsWindowVisible(m_owner->hWnd()))
        SetActiveWindow(m_owner->hWnd());
    return true;
}

uint64_t Form::forgetWindow()
{
    // The flag and the list come first, so code that runs while the controls are detached already
    // sees the form as unloaded.
    m_loaded = false;
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    destroyControls();
    const HWND h = m_hwnd;
    m_hwnd = 0;
    // The tooltip window was created with the form's window as its owner and is destroyed along
    // with it.
    m_toolTip = 0;
    // Makes the surface drop its DC on the window and stop invalidating it.
    m_surface.setWindow(0);
    m_activeControl = nullptr;
    m_shownAsDefault = nullptr;
    m_shownOnce = false;
    m_shownModal = false;
    // What the window still hears goes to the default handling.
    if (h && IsWindow(h))
        SetWindowProc(h, makeWindowProc([](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }));
    // Destroying the window is left to the caller: Unload() does it, while in WM_DESTROY it is
    // already under way.
    return h;
}

void Form::destroyControls()
{
    // A control's own handler may be running (a timer unloading its form):
    // the objects go once the loop is back at the top, or with the form if
    // that comes first. The task holds them weakly: the form owns them.
    std::vector<std::unique_ptr<Control>> detached = m_controls.detachAll();
    // These are plain pointers into the controls just detached.
    m_runtimeElements.clear();
    if (!m_unloadedControls)
        m_unloadedControls = std::make_shared<std::vector<std::unique_ptr<Control>>>();
    // One task is enough: a list that is not empty already has one waiting. It is posted before
    // the list is filled, but it runs later and finds everything added up to then.
    if (m_unloadedControls->empty())
        PostTask([weak = std::weak_ptr(m_unloadedControls)] {
            // Out of the form's list first: a destructor may unload again.
            std::vector<std::unique_ptr<Control>> doomed;
            if (const auto graveyard = weak.lock())
                doomed.swap(*graveyard);
        });
    for (auto& c : detached)
        m_unloadedControls->push_back(std::move(c));
}

// ---- Properties ----

void Form::setCaption(const QString& caption)
{
    m_caption = caption;
    // A form made from a definition reads its caption there when it loads, so before that the new
    // one has to be stored there too.
    if (!m_hwnd)
        m_definition.properties.WriteProperty(QStringLiteral("Caption"), caption);
    if (m_hwnd)
        SetWindowText(m_hwnd, caption);
}

void Form::setIcon(const PictureRef& icon)
{
    m_icon = icon;
    if (m_hwnd)
        SetWindowIcon(m_hwnd, m_icon ? m_icon->pixels() : plat::Surface());
}

void Form::setBorderStyle(int16_t style)
{
    m_borderStyle = style;
    applyStyles();
}

void Form::setShowInTaskbar(bool show)
{
    m_showInTaskbar = show;
    applyStyles();
}

void Form::applyStyles()
{
    if (!m_hwnd)
        return;
    // The style is written as a whole, so a visible window would lose its visible bit if it were
    // not carried over.
    const DWORD visible = IsWindowVisible(m_hwnd) ? WS_VISIBLE : 0;
    SetWindowLongPtr(m_hwnd, GWL_STYLE, styleFor(m_borderStyle) | visible);
    // Only these two bits are cleared and set anew; the other extended bits stay as they are.
    LONG_PTR ex = GetWindowLongPtr(m_hwnd, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
    if (m_showInTaskbar)
        ex |= WS_EX_APPWINDOW;
    if (m_borderStyle == 4 || m_borderStyle == 5)
        ex |= WS_EX_TOOLWINDOW;
    SetWindowLongPtr(m_hwnd, GWL_EXSTYLE, ex);
}

int16_t Form::WindowState() const
{
    // The user can minimize or maximize the window, so a live one is asked; the stored value
    // serves only while there is none.
    if (m_hwnd) {
        if (IsIconic(m_hwnd))
            return 1;
        if (IsZoomed(m_hwnd))
            return 2;
        return 0;
    }
    return m_windowState;
}

void Form::setWindowState(int16_t state)
{
    m_windowState = state;
    // While the window is hidden the state is only stored, and Show() applies it.
    if (m_hwnd && IsWindowVisible(m_hwnd))
        ShowWindow(m_hwnd, state == 1 ? SW_MINIMIZE : state == 2 ? SW_MAXIMIZE : SW_RESTORE);
}

bool Form::Visible() const
{
    return m_hwnd && IsWindowVisible(m_hwnd);
}

bool Form::Enabled() const
{
    return m_hwnd && IsWindowEnabled(m_hwnd);
}

void Form::setEnabled(bool enabled)
{
    if (m_hwnd)
        EnableWindow(m_hwnd, enabled);
}

int32_t Form::Left() const
{
    RECT r;
    // The user may have moved the window, so its real place is read. The stored value answers
    // without a window or when the call fails.
    return m_hwnd && GetWindowRect(m_hwnd, &r) ? pixelsToTwips(r.left) : m_left;
}

int32_t Form::Top() const
{
    RECT r;
    return m_hwnd && GetWindowRect(m_hwnd, &r) ? pixelsToTwips(r.top) : m_top;
}

int32_t Form::Width() const
{
    RECT r;
    return m_hwnd && GetWindowRect(m_hwnd, &r) ? pixelsToTwips(r.width()) : m_width;
}

int32_t Form::Height() const
{
    RECT r;
    return m_hwnd && GetWindowRect(m_hwnd, &r) ? pixelsToTwips(r.height()) : m_height;
}

void Form::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    m_left = left;
    m_top = top;
    // A negative size means that it stays as it is.
    if (width >= 0)
        m_width = width;
    if (height >= 0)
        m_height = height;
    if (!m_hwnd) {
        // Before loading: the place the form will load at.
        PropertyBag& p = m_definition.properties;
        p.WriteProperty(QStringLiteral("Left"), m_left);
        p.WriteProperty(QStringLiteral("Top"), m_top);
        p.WriteProperty(QStringLiteral("Width"), m_width);
        p.WriteProperty(QStringLiteral("Height"), m_height);
    }
    // A size not given comes from Width() or Height(), which read the live window, because m_width
    // and m_height miss what the user changed.
    if (m_hwnd)
        MoveWindow(m_hwnd, twipsToPixels(m_left), twipsToPixels(m_top), twipsToPixels(width >= 0 ? width : Width()),
                   twipsToPixels(height >= 0 ? height : Height()), true);
}

void Form::setBackColor(OleColor color)
{
    m_surface.setBackColor(color);
    // The controls are told after the surface has the new colour, so one that reads it in response
    // gets the new value.
    for (Control* c : Controls())
        c->ambientChanged(QStringLiteral("BackColor"));
}

void Form::setFont(const FontRef& font)
{
    if (!font)
        return;
    m_surface.setFont(font);
    for (Control* c : Controls())
        c->ambientChanged(QStringLiteral("Font"));
}

void Form::assignTabIndex(Control* control, int32_t index)
{
    std::vector<Control*> order;
    for (Control* c : m_controls.all())
        if (c != control)
            order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    // An index beyond the end means last and a negative one first. With A, B, C at 0, 1, 2, giving
    // C index 0 puts it before A and B.
    const size_t at = static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(order.size())));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), control);
    // Every control is numbered anew, so the indexes run from 0 without gaps or duplicates.
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->storeTabIndex(static_cast<int32_t>(i));
}

void Form::arrangeDocked()
{
    // Docking moves controls, which may lead back here; the flag drops such a nested call. The
    // surface must already have the new client size.
    if (m_arranging || !m_hwnd)
        return;
    m_arranging = true;
    m_controls.arrangeDocked(nullptr, pixelsToTwips(m_surface.widthPixels()), pixelsToTwips(m_surface.heightPixels()));
    m_arranging = false;
}

void Form::toolTipTextChanged(Control* control)
{
    if (control && control->hWnd())
        setWindowToolTip(control->hWnd(), control->ToolTipText());
}

void Form::setWindowToolTip(uint64_t window, const QString& text)
{
    if (!window || !m_hwnd || !m_loaded)
        return;
    // The tooltip window is made at the first text that is not empty, and again if it was
    // destroyed. Removing a text when there is no window needs nothing.
    if (!m_toolTip || !IsWindow(m_toolTip)) {
        if (text.isEmpty())
            return;
        RegisterToolTipClass();
        CreateWindowOptions o;
        o.className = TOOLTIPS_CLASS;
        o.style = WS_POPUP | TTS_ALWAYSTIP;
        o.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        o.parent = m_hwnd;
        m_toolTip = CreateWindowEx(o);
        if (!m_toolTip)
            return;
    }
    TOOLINFO tool;
    tool.hwnd = m_hwnd;
    tool.uId = window;
    tool.text = text;
    // An empty text takes the tool away. SendMessage returns only after the message is handled, so
    // passing the address of a local is fine.
    SendMessage(m_toolTip, tool.text.isEmpty() ? TTM_DELTOOL : TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::relayToolTipMessage(uint64_t hwnd, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (!m_toolTip)
        return;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendMessage(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// ---- Controls ----

std::vector<Control*> Form::Controls() const
{
    return m_controls.all();
}

Control* Form::control(const QString& name, int32_t index) const
{
    return m_controls.find(name, index);
}

Control* Form::ControlsAdd(const QString& className, const QString& name, Control* container)
{
    // A name already in use is refused here; elements of a control array are added through
    // LoadElement().
    if (!m_loaded || name.isEmpty() || control(name))
        return nullptr;
    std::unique_ptr<Control> c = m_registry.create(className);
    if (!c)
        return nullptr;
    ControlDefinition d;
    d.className = className;
    d.name = name;
    // The control starts hidden, and the caller makes it visible once it is set up.
    d.extender.WriteProperty(QStringLiteral("Visible"), false, true);
    Control* sited = siteControl(std::move(c), d, container);
    // A new control has no stored properties, so it sets its own starting values instead of
    // reading them.
    sited->InitProperties();
    return sited;
}

Control* Form::LoadElement(const QString& name, int32_t index)
{
    if (!m_loaded || index < 0 || index > 32767 || control(name, index))
        return nullptr;
    // The element with the lowest index serves as the model for definition, class and container:
    // with 0 and 3 present, a new 5 is made after 0. Without any element there is nothing to copy
    // from.
    Control* model = m_controls.lowestElement(name);
    if (!model)
        return nullptr;
    const ControlDefinition d = elementDefinition(*model, index);
    std::unique_ptr<Control> c = m_registry.create(model->className());
    if (!c)
        return nullptr;
    Control* sited = loadControl(std::move(c), d, model->Container());
    // Noted so that UnloadElement() can tell these from the elements of the definition, and
    // describe() can leave them out.
    if (sited)
        m_runtimeElements.push_back(sited);
    return sited;
}

bool Form::UnloadElement(const QString& name, int32_t index)
{
    Control* target = control(name, index);
    auto rt = std::find(m_runtimeElements.begin(), m_runtimeElements.end(), target);
    // Elements that came with the form's definition cannot be unloaded this way.
    if (!target || rt == m_runtimeElements.end())
        return false;
    m_runtimeElements.erase(rt);
    // Before the control is unloaded, as the form would otherwise keep pointers to it.
    forgetControl(target);
    return m_controls.unload(target);
}

void Form::forgetControl(const Control* control)
{
    if (m_activeControl == control)
        m_activeControl = nullptr;
    if (m_shownAsDefault == control)
        m_shownAsDefault = nullptr;
}

FormDefinition Form::describe() const
{
    FormDefinition d;
    d.name = m_name;
    d.properties = m_definition.properties;
    for (Control* c : m_controls.all())
        if (std::find(m_runtimeElements.begin(), m_runtimeElements.end(), c) == m_runtimeElements.end())
            d.controls.push_back(describeControl(*c));
    return d;
}

// ---- Focus and keys ----

std::vector<Control*> Form::focusable(bool withTabStopOnly) const
{
    std::vector<Control*> order;
    for (Control* c : m_controls.all())
        if (c->canFocus() && (c->TabStop() || !withTabStopOnly) && c->isEffectivelyVisible() && c->isEffectivelyEnabled())
            order.push_back(c);
    // The stable sort keeps controls with equal indexes in the collection's order.
    std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    return order;
}

std::vector<Control*> Form::tabOrder() const
{
    return focusable(true);
}

bool Form::holdsFocus() const
{
    const HWND focus = GetFocus();
    return focus && (focus == m_hwnd || IsChild(m_hwnd, focus));
}

void Form::focusFirst()
{
    // The control that had the focus last gets it back if it can take it. With no candidate the
    // form's own window takes it, so that keys still arrive in handleMessage().
    if (m_activeControl && m_activeControl->SetFocus())
        return;
    const auto order = tabOrder();
    if (!order.empty())
        order.front()->SetFocus();
    else if (m_hwnd)
        plat::SetFocus(m_hwnd);
}

void Form::navigate(bool forward)
{
    const auto order = tabOrder();
    if (order.empty())
        return;
    auto it = std::find(order.begin(), order.end(), m_activeControl);
    size_t i = 0;
    // The active control may be missing here, being hidden, disabled or without a tab stop; moving
    // forward then starts at the first control and backward at the last.
    if (it == order.end())
        i = forward ? 0 : order.size() - 1;
    else if (forward)
        i = (static_cast<size_t>(it - order.begin()) + 1) % order.size();
    else
        i = (static_cast<size_t>(it - order.begin()) + order.size() - 1) % order.size();
    order[i]->SetFocus();
}

void Form::focusNextAfter(const Control* after)
{
    // Controls without a tab stop count here too. The search does not start over at the beginning,
    // and a control that refuses the focus passes it on to the next.
    for (Control* c : focusable(false))
        if (c->TabIndex() > after->TabIndex() && c->SetFocus())
            return;
}

void Form::noteFocus(Control* control)
{
    // A constituent's focus is its user control's, as far as the form goes.
    while (control && control->Host())
        control = control->Host();
    Control* before = m_activeControl;
    // Already the new control when the validate handler runs, and the default button follows it at
    // once.
    m_activeControl = control;
    updateDisplayAsDefault();
    // Whether the old control validates depends on the new one: moving to a control that does not
    // cause validation, such as a Cancel button may be, skips it.
    if (!before || !control || before == control || !control->CausesValidation() || m_validating)
        return;
    // The control left validates now; a cancel takes the focus back to it
    // (and a focus change its handler makes validates nothing more).
    m_validating = true;
    bool cancel = false;
    before->validate(cancel);
    m_validating = false;
    // The handler may have unloaded controls, so the old pointer is only compared with a fresh
    // list before it is used.
    const std::vector<Control*> all = m_controls.all();
    if (cancel && std::find(all.begin(), all.end(), before) != all.end())
        before->SetFocus();
}

void Form::updateDisplayAsDefault()
{
    const std::vector<Control*> all = m_controls.all();
    // A focused button has the default look; otherwise the first control marked Default gets it.
    // routeKey() sends Enter to the same control.
    Control* next = m_activeControl && m_activeControl->isButton() ? m_activeControl : nullptr;
    for (auto it = all.begin(); !next && it != all.end(); ++it)
        if ((*it)->Default())
            next = *it;
    if (next == m_shownAsDefault)
        return;
    Control* before = m_shownAsDefault;
    // Stored before either control is told, so that both find the new state when they ask.
    m_shownAsDefault = next;
    if (before && std::find(all.begin(), all.end(), before) != all.end())
        before->ambientChanged(QStringLiteral("DisplayAsDefault"));
    // The first notice may have led to another change, and then this control is no longer the one
    // to tell.
    if (next && m_shownAsDefault == next)
        next->ambientChanged(QStringLiteral("DisplayAsDefault"));
}

void Form::focusNextNamed(std::vector<Control*> named)
{
    // Several controls share the key: it moves the focus to the next of
    // them in tab order after the focused control, round, and presses none.
    std::stable_sort(named.begin(), named.end(), [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
    // With tab indexes 1, 4 and 7 and the focus at 4, the order becomes 7, 1, 4. At 7 nothing lies
    // after it, so the list stays 1, 4, 7 and the focus goes round to 1.
    const int32_t from = m_activeControl ? m_activeControl->TabIndex() : -1;
    const auto after = std::find_if(named.begin(), named.end(), [from](const Control* c) { return c->TabIndex() > from; });
    std::rotate(named.begin(), after, named.end());
    const HWND self = m_hwnd;
    for (Control* c : named) {
        // One that cannot take the focus passes it on to the next; a handler
        // of the focus change may unload the form.
        const Control* before = m_activeControl;
        c->focusByAccessKey();
        // A changed active control is the sign that the focus moved; otherwise the next one is
        // tried.
        if (!IsWindow(self) || !m_loaded || m_activeControl != before)
            return;
    }
}

bool Form::dropDownOpenAt(const Control* source) const
{
    // Starts at the control and climbs through its hosts, so an open list in a user control counts
    // for the boxes inside it. A null source gives false.
    for (const Control* c = source; c; c = c->Host())
        if (c->dropDownOpen())
            return true;
    return false;
}

bool Form::routeKey(Control* source, uint32_t message, uint64_t wParam, int64_t lParam)
{
    (void)lParam;
    // Returns true when the key is used up and the caller must not handle it further. The
    // character of a key press comes as a separate message later, so m_eatChar carries the
    // decision over to it.
    int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        shift |= vbShiftMask;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        shift |= vbCtrlMask;
    if (GetKeyState(VK_MENU) & 0x8000)
        shift |= vbAltMask;
    const HWND self = m_hwnd;
    auto gone = [&] { return !IsWindow(self) || !m_loaded; };

    switch (message) {
    case WM_KEYDOWN: {
        int16_t code = static_cast<int16_t>(wParam);
        // An open drop-down closes on Esc and nothing else happens: neither
        // the form's preview nor its Cancel control hears the key.
        if (code == VK_ESCAPE && dropDownOpenAt(source)) {
            m_eatChar = false;
            return false;
        }
        if (m_keyPreview) {
            // The handler gets the code by reference: 0 swallows the key, and another value is
            // what the tests for Tab, Enter and Esc below look at.
            Form_KeyDown(code, shift);
            if (gone())
                return true;
            if (code == 0) {
                return true;
            }
        }
        const bool ctrl = (shift & vbCtrlMask) != 0;
        // Ctrl+Tab does not move the focus, and a control that wants Tab for itself keeps it.
        if (code == VK_TAB && !ctrl && !(source && source->wantsKey(VK_TAB))) {
            m_eatChar = true;
            navigate((shift & vbShiftMask) == 0);
            return true;
        }
        if ((code == VK_RETURN || code == VK_ESCAPE) && !(source && source->wantsKey(code))) {
            const bool cancelKey = code == VK_ESCAPE;
            // Enter goes to the button showing the default look.
            // Only while it is still one of the form's controls.
            if (Control* shown = m_shownAsDefault; !cancelKey && shown && m_controls.contains(shown) && shown->isEffectivelyVisible()
                                                   && shown->isEffectivelyEnabled()) {
                m_eatChar = true;
                shown->defaultAction(false);
                return true;
            }
            // Reached for Esc, and for Enter when no usable control shows the default look. The
            // first visible and enabled match takes the key.
            for (Control* c : m_controls.all()) {
                if ((cancelKey ? c->Cancel() : c->Default()) && c->isEffectivelyVisible() && c->isEffectivelyEnabled()) {
                    m_eatChar = true;
                    c->defaultAction(cancelKey);
                    return true;
                }
            }
        }
        // An ordinary key: its character has to get through, so a flag left from an earlier key is
        // cleared.
        m_eatChar = false;
        return false;
    }
    case WM_CHAR: {
        if (m_eatChar) {
            m_eatChar = false;
            return true;
        }
        if (m_keyPreview) {
            int16_t ascii = static_cast<int16_t>(wParam);
            Form_KeyPress(ascii);
            if (gone() || ascii == 0)
                return true;
        }
        return false;
    }
    case WM_KEYUP: {
        if (m_keyPreview) {
            int16_t code = static_cast<int16_t>(wParam);
            Form_KeyUp(code, shift);
            if (gone() || code == 0)
                return true;
        }
        return false;
    }
    case WM_SYSKEYDOWN: {
        const QChar key = QChar(static_cast<char16_t>(wParam)).toLower();
        if (!key.isLetterOrNumber())
            return false;
        std::vector<Control*> named;
        for (Control* c : m_controls.all())
            if (c->isEffectivelyVisible() && c->isEffectivelyEnabled() && c->accessKeys().contains(key))
                named.push_back(c);
        // No control answers to the key, so it stays unhandled and handleMessage() gives it to the
        // default procedure.
        if (named.empty())
            return false;
        m_eatChar = true;
        if (named.size() == 1)
            named.front()->accessKeyPressed(key);
        else
            focusNextNamed(named);
        return true;
    }
    case WM_SYSCHAR:
        if (m_eatChar) {
            m_eatChar = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- Painting and the mouse ----

void Form::PopupMenu(Menu* menu, int flags, float x, float y)
{
    (void)flags;
    if (!menu || !m_loaded)
        return;
    const HWND self = m_hwnd;
    POINT at{};
    // A negative coordinate means that none was given, and the menu opens at the mouse pointer.
    // Otherwise the point goes from scale units to client pixels and then to the screen.
    if (x < 0 || y < 0) {
        GetCursorPos(&at);
    } else {
        at = {m_surface.toPixelsX(x), m_surface.toPixelsY(y)};
        ClientToScreen(self, &at);
    }
    recordPopupMenuRequest(menu->displayName());
    recordPopupMenuPlacement({menu->displayName(), x, y, at.x, at.y});
    // The form hears the menu loop start and end, as around any popup menu.
    SendMessage(self, WM_ENTERMENULOOP, 1, 0);
    Menu* chosen = nullptr;
    QString answer;
    // An answer prepared beforehand stands in for the user. Without one a headless display opens
    // no menu, so nothing is chosen and no click follows.
    if (takePopupMenuAnswer(&answer)) {
        for (Menu* item : menu->items()) {
            // The top menu of a popup is usually hidden: only the entry's own state counts.
            if (sameName_Form(item->displayName(), answer) && item->Visible() && item->Enabled() && !item->isSeparator())
                chosen = item;
        }
    } else if (!dynamic_cast<HeadlessDisplay*>(CurrentDisplayBackend())) {
        chosen = runPopupMenu(menu, self, at.x, at.y);
    }
    // The menu runs while other messages are handled, so the form's window may be gone by now.
    if (IsWindow(self))
        SendMessage(self, WM_EXITMENULOOP, 1, 0);
    // The choice is handled before PopupMenu returns.
    if (chosen)
        chosen->Click.raise();
}

void Form::setWindowlessFocus(WindowlessUserControl* control)
{
    m_windowlessFocus = control;
    // The control is held by a plain pointer, and the weak token tells windowlessFocus() whether
    // it still lives.
    m_windowlessFocusLife = control ? control->lifeToken() : std::weak_ptr<void>();
    // A windowless control cannot receive keys itself, so the form's window takes the real focus
    // and handleMessage() passes them on.
    if (control && m_hwnd && GetFocus() != m_hwnd)
        plat::SetFocus(m_hwnd);
}

WindowlessUserControl* Form::windowlessFocus() const
{
    // The token is tested before the pointer is followed. A disabled control keeps its place but
    // is not given as the focused one.
    if (!m_windowlessFocus || m_windowlessFocusLife.expired() || !m_windowlessFocus->isEffectivelyEnabled())
        return nullptr;
    return m_windowlessFocus;
}

int64_t Form::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    const HWND self = m_hwnd;
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased, since WM_PAINT paints the back colour or the
        // persistent image itself.
        return 1;
    case WM_PAINT: {
        const bool painted = paint::paintWindow(self, [this](paint::Dc dc) {
            // The background goes first, because the windowless controls are drawn on top of it in
            // the same DC.
            m_surface.paintBackground(dc);
            m_controls.paintWindowless(nullptr, dc);
        });
        if (!painted)
            return 0;
        // With AutoRedraw the image already holds the drawing. Without it the handler draws again
        // after each repaint, on the window itself.
        if (!m_surface.AutoRedraw())
            Form_Paint();
        return 0;
    }
    case WM_SIZE: {
        // The client size itself: the message's 16-bit halves cut sizes beyond 65535.
        RECT client;
        GetClientRect(self, &client);
        // The surface comes first because arrangeDocked() takes the client size from it, and
        // Form_Resize last so that its code finds the docked controls in place.
        m_surface.resized(client.width(), client.height());
        arrangeDocked();
        if (m_loaded)
            Form_Resize();
        return 0;
    }
    case WM_ACTIVATE:
        if (!m_loaded)
            return 0;
        if (LOWORD(wParam) == WA_INACTIVE) {
            Form_Deactivate();
        } else {
            Form_Activate();
            // The handler may have unloaded the form or set the focus itself; a control that
            // already has it is left alone.
            if (IsWindow(self) && m_loaded && (GetFocus() == self || !holdsFocus()))
                focusFirst();
        }
        return 0;
    case WM_SETFOCUS:
        return 0;
    case WM_CLOSE:
        // The message does not go on to the default procedure, which would destroy the window even
        // when a handler refuses to unload.
        Unload(vbFormControlMenu);
        return 0;
    case WM_DESTROY:
        // The window goes without the form unloading it: its owner went and
        // took it along. The form unloads with it and has no say.
        if (m_loaded) {
            int16_t cancel = 0;
            Form_Unload(cancel);
            // The handler may have unloaded the form itself. The cancel value is not looked at, as
            // the window is going anyway.
            if (m_loaded)
                forgetWindow();
            m_owner = nullptr;
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR: {
        // The form itself has the focus (no control takes it).
        if (routeKey(nullptr, message, wParam, lParam))
            return 0;
        // A focused windowless control gets what routeKey() left over, and the form's own key
        // events are then not raised. Alt combinations pass it by.
        if (WindowlessUserControl* focused = windowlessFocus(); focused && message != WM_SYSKEYDOWN && message != WM_SYSCHAR) {
            int16_t shift = 0;
            if (GetKeyState(VK_SHIFT) & 0x8000)
                shift |= vbShiftMask;
            if (GetKeyState(VK_CONTROL) & 0x8000)
                shift |= vbCtrlMask;
            focused->keyEvent(message, wParam, shift);
            return 0;
        }
        // With key preview on, routeKey() has already raised these events; raising them here as
        // well would report each key twice.
        if (!m_keyPreview) {
            int16_t shift = 0;
            int16_t code = static_cast<int16_t>(wParam);
            if (message == WM_KEYDOWN)
                Form_KeyDown(code, shift);
            else if (message == WM_KEYUP)
                Form_KeyUp(code, shift);
            else if (message == WM_CHAR)
                Form_KeyPress(code);
        }
        // The default procedure still has to see these, as it handles system keys such as Alt+F4.
        if (message == WM_SYSKEYDOWN || message == WM_SYSCHAR)
            return DefWindowProc(self, message, wParam, lParam);
        return 0;
    }
    case WM_DROPFILES:
        dropOnWindowless({&m_controls}, nullptr, static_cast<HDROP>(wParam), [this](DataObject& data, int16_t shift, int x, int y) {
            DropEventArgs a;
            // Here the form answers for itself; its handler is raised only when its drop mode and
            // enabled state allow it.
            if (formTakesDrop(*this, shift, x, y, a))
                Form_OLEDragDrop(data, a.Effect, a.Button, a.Shift, a.X, a.Y);
        });
        return 0;
    case WM_DRAGFILES:
        return dragOverWindowless({&m_controls}, nullptr, m_hwnd, static_cast<HDROP>(wParam),
                                  [this](DataObject& data, int16_t shift, int x, int y, int16_t state) -> int32_t {
                                      DropEventArgs a;
                                      if (!formTakesDrop(*this, shift, x, y, a))
                                          return 0;
                                      Form_OLEDragOver(data, a.Effect, a.Button, a.Shift, a.X, a.Y, state);
                                      return a.Effect;
                                  });
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: {
        message = pressOfDoubleClick(message);
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        int16_t button = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK ? vbLeftButton
                         : message == WM_MOUSEMOVE                                                              ? 0
                                                                                                                : vbRightButton;
        int16_t shift = 0;
        if (GetKeyState(VK_SHIFT) & 0x8000)
            shift |= vbShiftMask;
        if (GetKeyState(VK_CONTROL) & 0x8000)
            shift |= vbCtrlMask;
        // Comes before the search for the control under the pointer, so one that the pointer has
        // left hears of it first.
        m_controls.windowlessLeave(nullptr, x, y);
        // A windowless control at the point takes the event in the form's client pixels, and the
        // form's own mouse handlers are not called.
        if (Control* child = m_controls.windowlessAt(nullptr, x, y)) {
            child->mouseEvent(message, button, shift, x, y);
            return 0;
        }
        const float fx = m_surface.ScaleX(static_cast<float>(x), ScaleMode::Pixels, ScaleMode::User);
        const float fy = m_surface.ScaleY(static_cast<float>(y), ScaleMode::Pixels, ScaleMode::User);
        switch (message) {
        case WM_MOUSEMOVE:
            Form_MouseMove(button, shift, fx, fy);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Remembered for the release: a press that went to a windowless control does not set
            // it, so letting go over the form afterwards is no click.
            m_pressedButton = button;
            Form_MouseDown(button, shift, fx, fy);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            Form_MouseUp(button, shift, fx, fy);
            // The click follows the mouse-up event and needs the same button for press and
            // release. The handler just run may have closed the window, hence the test.
            if (IsWindow(self) && m_pressedButton == button)
                Form_Click();
            m_pressedButton = 0;
            break;
        case WM_LBUTTONDBLCLK:
            Form_DblClick();
            break;
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(self, message, wParam, lParam);
}

} // namespace plat::forms
