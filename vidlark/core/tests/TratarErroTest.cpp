/*
 * Checks where a reported error ends up. Without a handler, TratarErro writes to standard error
 * and ends the program with code 1; with one, the handler gets the values and the caller
 * continues. Exceptions are first turned into a number. The handler is global state, so each test
 * that installs one puts the previous one back.
 */
#include "vidlark/core/TratarErro.h"

#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

using vidlark::TratarErro;

TEST(TratarErro, WithoutAHandlerReportsOnStandardErrorAndEndsTheProgram)
{
    // EXPECT_EXIT runs the call in a child process, so the test program survives the exit.
    EXPECT_EXIT(TratarErro(QStringLiteral("modGeneral"), QStringLiteral("CarregarPropriedade(4)"), 53,
                           QStringLiteral("Arquivo não encontrado"), 12),
                ::testing::ExitedWithCode(1), "53.*modGeneral.*CarregarPropriedade\\(4\\).*12.*Arquivo");
}

TEST(TratarErro, AnInstalledHandlerGetsTheFiveValuesAndTheCallerGoesOn)
{
    std::vector<QString> seen;
    const auto previous = vidlark::setErrorHandler(
        [&](const QString& m, const QString& p, int32_t n, const QString& d, int32_t l) {
            seen.push_back(QStringLiteral("%1|%2|%3|%4|%5").arg(m, p).arg(n).arg(d).arg(l));
        });
    TratarErro(QStringLiteral("modGeneral"), QStringLiteral("ExtensaoArquivo(a.flv)"), 5, QStringLiteral("x"), 3);
    // Restored before the checks, because the handler holds a reference to the local vector.
    vidlark::setErrorHandler(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QStringLiteral("modGeneral|ExtensaoArquivo(a.flv)|5|x|3"));
}

TEST(TratarErro, AnExceptionStandsForItsErrorNumber)
{
    std::vector<int32_t> numbers;
    const auto previous = vidlark::setErrorHandler(
        [&](const QString&, const QString&, int32_t n, const QString&, int32_t) { numbers.push_back(n); });
    TratarErro(QStringLiteral("m"), QStringLiteral("p()"), std::bad_alloc());
    TratarErro(QStringLiteral("m"), QStringLiteral("p()"), std::runtime_error("x"));
    TratarErro(QStringLiteral("m"), QStringLiteral("p()"), vidlark::ErroPrograma(429, QStringLiteral("sem plug-in")));
    TratarErro(QStringLiteral("m"), QStringLiteral("p()"), std::make_exception_ptr(42));
    TratarErro(QStringLiteral("m"), QStringLiteral("p()"), std::exception_ptr());
    vidlark::setErrorHandler(previous);
    // Five calls give four numbers: the empty exception_ptr reports nothing, and the thrown int
    // counts as 5 like the runtime_error.
    EXPECT_EQ(numbers, (std::vector<int32_t>{7, 5, 429, 5}));
}
