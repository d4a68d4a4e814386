#pragma once
// The runtime's error record: the number, source and description of the
// last error raised on this thread, as `Err` holds them. Classes that report
// a refusal without failing their call (they return an empty result) write
// it here; callers read it after the call, and many members clear it again
// before they return. One record per thread; nothing is shared.

#include <cstdint>

#include <QString>

namespace plat {

struct ErrorRecord {
    int32_t Number = 0;
    QString Source;
    QString Description;
};

class Err {
public:
    static int32_t Number() { return record().Number; }
    static QString Source() { return record().Source; }
    static QString Description() { return record().Description; }
    static const ErrorRecord& record();

    static void Raise(int32_t number, const QString& source, const QString& description);
    static void Clear();
};

} // namespace plat
