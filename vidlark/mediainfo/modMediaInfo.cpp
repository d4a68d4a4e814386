#include "vidlark/mediainfo/modMediaInfo.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <langinfo.h>

#include <QFile>

namespace vidlark::modMediaInfo {

namespace {

const char* const kLibraryFile = "libmediainfo.so.0";

struct Binding {
    std::mutex mutex;
    QString file;          // empty: kLibraryFile
    void* library = nullptr;
    bool tried = false;
    std::map<std::string, void*> functions;
};

Binding& binding()
{
    static Binding b;
    return b;
}

// The library turns wide file names into bytes by the character type of the
// C locale; without a UTF-8 one, names outside ASCII could not be opened.
void useUtf8FileNames()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

QString TextoDoPonteiro(const wchar_t* pointer)
{
    if (!pointer)
        return QString();
    const size_t n = std::wcslen(pointer);
    return QString::fromWCharArray(pointer, static_cast<qsizetype>(n));
}

void* function(const char* name)
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (!b.tried) {
        b.tried = true;
        const QByteArray file = b.file.isEmpty() ? QByteArray(kLibraryFile) : QFile::encodeName(b.file);
        b.library = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
        if (b.library)
            useUtf8FileNames();
    }
    if (!b.library || !name)
        return nullptr;
    const auto found = b.functions.find(name);
    if (found != b.functions.end())
        return found->second;
    void* symbol = dlsym(b.library, name);
    b.functions.emplace(name, symbol);
    return symbol;
}

void setLibraryFileForTests(const QString& fileName)
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    // The library stays loaded: texts it handed out may still be in use.
    b.file = fileName;
    b.library = nullptr;
    b.tried = false;
    b.functions.clear();
}

} // namespace vidlark::modMediaInfo
