#pragma once
// The error idiom of the whole system.
//
// 1. No exception leaves a public member of the control library, the plug-in
//    or an engine. A member that fails returns its documented failure value
//    (an empty text, False, 0, an empty list) and raises the events its
//    contract names; it never reports a failure as success.
// 2. "Skip the failing step and go on" is written as explicit checks, step by
//    step. Every index, length and offset that comes from a file, a network
//    reply or the user is checked before use.
// 3. Where the caller needs the reason (the main program's error handler
//    wants a number and a description), the member returns Result<T>: either
//    the value or an Error with one of the numbers below.
// 4. At a public boundary over code that may throw (allocation, the standard
//    library), wrap the body in guard(): it turns any exception into the
//    documented failure value.
//
//     QString VL::VL_Algo(const QString& s)
//     {
//         return plat::guard(QString(), [&] { return algo(s); });
//     }

#include <utility>
#include <variant>

#include <QString>

namespace plat {

// Error numbers of the runtime, as callers and saved reports know them.
enum class ErrorNumber : int {
    None = 0,
    InvalidCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DiskFull = 61,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccessError = 75,
    PathNotFound = 76,
    ComponentMissing = 339,
    PropertyNotFound = 372,
    CannotCreateObject = 429,
};

struct Error {
    int number = 0;
    QString description;
    QString source;

    Error() = default;
    Error(int n, QString text, QString from = {}) : number(n), description(std::move(text)), source(std::move(from)) {}
    Error(ErrorNumber n, QString text, QString from = {}) : Error(static_cast<int>(n), std::move(text), std::move(from)) {}
};

template <typename T>
class Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T& value() const& { return std::get<T>(m_data); }
    T& value() & { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    // Only on failure.
    const Error& error() const { return std::get<Error>(m_data); }

    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_data;
};

template <typename T, typename F>
T guard(T failureValue, F&& body) noexcept
{
    try {
        return std::forward<F>(body)();
    } catch (...) {
        return failureValue;
    }
}

} // namespace plat
