#include "platform/WindowsFonts.h"

#include <QFont>

QList<TFontMapping> WindowsFontMappings()
{
    // Liberation Sans, Serif and Mono keep the widths of Arial, Times New
    // Roman and Courier New. The old dialog faces (MS Sans Serif, Tahoma)
    // were drawn about as wide as Arial at the sizes the windows use.
    // Verdana has no metric twin; DejaVu Sans, of the same wide design,
    // comes closest.
    return {
        {"MS Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Verdana", "DejaVu Sans"},
    };
}

void MapWindowsFonts()
{
    for (const TFontMapping &m : WindowsFontMappings())
        QFont::insertSubstitution(QString::fromLatin1(m.Windows), QString::fromLatin1(m.Installed));
}
