#pragma once

#include "compose/extraoptions.h"

#include <QString>

// The text of the line under a thumbnail of the picture at path: its file
// name, the name without its last extension, or when it was taken as
// "yyyy-MM-dd HH:mm" (empty when that cannot be told). Empty for
// CaptionKind::None.
QString CaptionText(const QString &path, CaptionKind kind);
