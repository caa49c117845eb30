/*
 * Writes one UTF-8 line to stderr, prefixed with the tool's name.
 */
#include "toolmessage.h"

#include <cstdio>

void printToolError(const QString &message)
{
    std::fprintf(stderr, "pictoloom-sheet: %s\n", message.toUtf8().constData());
}
