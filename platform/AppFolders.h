#pragma once
// Where the program's shared data and its installed files live.
//
//  ZX50_DATA_DIR     overrides the whole data folder (normally the generic
//                    data location + "/Zentarix5demo/").
//  ZX50_PROGRAM_DIR  overrides the program folder (normally share/zx50 beside
//                    the executable's bin folder, or the executable's folder).
//
// Both returned paths end with "/".

#include <QString>

// The common application-data folder itself (without "Zentarix5demo/").
QString CommonAppDataFolder();
// The data folder of the program: ZX50_DATA_DIR or CommonAppDataFolder() + "Zentarix5demo/".
QString DefaultDataFolder();
// The program folder: ZX50_PROGRAM_DIR, else the installed share folder, else the executable's folder.
QString ProgramFolder();
// The same folder found before the application object exists (from the
// running executable); empty when it cannot be told.
QString ProgramFolderBeforeApplication();
// The program "file" whose extension is replaced for the ini file: ProgramFolder() + "zx50".
QString ProgramFileBase();
// The program's ini file: ProgramFileBase() + ".ini".
QString ProgramIniFile();
// Ends a folder path with "/" unless it is empty.
QString WithSlash(const QString &folder);
