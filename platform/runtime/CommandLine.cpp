/*
 * Splits a command text in one pass from left to right, with one flag for being inside quotes and
 * one for an argument having begun.
 */
#include "CommandLine.h"

namespace plat {

QStringList splitCommandLine(const QString& commandText)
{
    QStringList args;
    QString current;
    bool inArgument = false; // something (even an empty quoted stretch) was seen
    bool quoted = false;
    const qsizetype n = commandText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = commandText[i];
        if (quoted) {
            if (c == u'"') {
                // The pair is consumed whole and the stretch goes on: "a""b" gives a"b.
                if (i + 1 < n && commandText[i + 1] == u'"') {
                    current.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current.append(c);
            }
        } else if (c == u' ' || c == u'\t') {
            // The flag is down after the first blank, so a run adds no empty arguments.
            if (inArgument) {
                args.append(current);
                current.clear();
                inArgument = false;
            }
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    // No blank follows the last argument, so it is added here.
    if (inArgument)
        args.append(current);
    return args;
}

} // namespace plat
