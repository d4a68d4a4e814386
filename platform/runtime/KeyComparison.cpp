#include "platform/runtime/KeyComparison.h"

#include <optional>

#include <QCollator>
#include <QLocale>

namespace plat {

namespace {

// Making a collator is costly; one per thread is kept until the runtime
// locale changes.
struct CachedCollator {
    QLocale locale;
    std::optional<QCollator> collator;
};

const QCollator& collatorForRuntimeLocale()
{
    thread_local CachedCollator cache;
    const QLocale current;
    if (!cache.collator || cache.locale != current) {
        cache.locale = current;
        cache.collator.emplace(current);
        cache.collator->setCaseSensitivity(Qt::CaseInsensitive);
        cache.collator->setNumericMode(false);
        cache.collator->setIgnorePunctuation(false);
    }
    return *cache.collator;
}

} // namespace

int compareKeys(const QString& a, const QString& b)
{
    const int c = collatorForRuntimeLocale().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace plat
