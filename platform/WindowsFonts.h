#pragma once
// The windows name the font families of the Windows program they continue
// ("MS Sans Serif", "Arial", "Verdana", ...). Linux machines rarely have
// those, and fontconfig then picks whatever sans font is at hand, so the
// same label is wider on one machine than on the next. Each such name is
// mapped once, at start, to a family the program's font packages install:
// metric-compatible where one exists.

#include <QList>

struct TFontMapping {
    const char *Windows;     // the family a window or a language file names
    const char *Installed;   // the family drawn in its place
};

// The whole table, in one place.
QList<TFontMapping> WindowsFontMappings();

// Registers the table with Qt's font substitutions. Call once, after the
// application object exists and before the first window.
void MapWindowsFonts();
