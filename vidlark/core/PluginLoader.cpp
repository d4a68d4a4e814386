/*
 * Opens a shared library, calls its factory function and hands out the object in a shared pointer
 * whose deleter also gives back the library reference. Each failing step releases what was opened
 * before it and reports through one helper.
 */
#include "vidlark/core/PluginLoader.h"

#include <dlfcn.h>

#include <QFile>

#include "platform/win/MessageLoop.h"

namespace vidlark {

std::shared_ptr<linkwell::IPlugin> PluginLoader::CreatePlugin(const QString& libraryPath, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::shared_ptr<linkwell::IPlugin> {
        if (errorText)
            *errorText = why;
        return nullptr;
    };
    if (libraryPath.isEmpty())
        return fail(QStringLiteral("no library path"));

    // RTLD_NOW resolves the library's functions at once, so a missing one fails here with a
    // message and not in a later call.
    void* library = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        const char* why = dlerror();
        return fail(QString::fromLocal8Bit(why ? why : "dlopen failed"));
    }
    auto create = reinterpret_cast<linkwell::CreatePluginFunction>(dlsym(library, linkwell::kCreatePluginSymbol));
    if (!create) {
        dlclose(library);
        return fail(QStringLiteral("the library has no %1").arg(QLatin1String(linkwell::kCreatePluginSymbol)));
    }
    const linkwell::PluginHost host{[] { plat::DoEvents(); }};
    linkwell::IPlugin* plugin = create(&host);
    if (!plugin) {
        dlclose(library);
        return fail(QStringLiteral("the plug-in could not be created"));
    }
    if (errorText)
        errorText->clear();
    // The object is deleted before the reference is dropped, as its destructor may be the
    // library's own code.
    return std::shared_ptr<linkwell::IPlugin>(plugin, [library](linkwell::IPlugin* p) {
        delete p;
        dlclose(library); // only drops the reference: the library stays mapped
    });
}

} // namespace vidlark
