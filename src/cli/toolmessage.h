#pragma once

#include <QString>

// An error on stderr, after the tool's name, as every message of the tool starts.
void printToolError(const QString &message);
