#pragma once
// QSettings stands in for the registry: the current user's key
// Software\BorvekSoft\zxr50demo is the user scope of organisation
// "BorvekSoft", application "zxr50demo"; the local machine's subkey "Setup"
// is the system scope of the same names, group "Setup".

#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> OpenUserRegistry();
std::unique_ptr<QSettings> OpenMachineRegistry();
