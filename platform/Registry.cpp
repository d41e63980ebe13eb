/*
 * Opens the program's INI settings through QSettings, for the user or for the whole machine, under
 * the same organisation and application names.
 */
#include "platform/Registry.h"

std::unique_ptr<QSettings> OpenUserRegistry()
{
    // The caller owns the returned settings.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("BorvekSoft"), QStringLiteral("zxr50demo"));
}

std::unique_ptr<QSettings> OpenMachineRegistry()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope,
                                       QStringLiteral("BorvekSoft"), QStringLiteral("zxr50demo"));
}
