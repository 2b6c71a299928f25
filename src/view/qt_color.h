#pragma once
// The runtime's colours (0x00BBGGRR) as the toolkit's.
#include <QColor>

#include "forms/control.h"

namespace forms::qt {

inline QColor toQColor(Color c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace forms::qt
