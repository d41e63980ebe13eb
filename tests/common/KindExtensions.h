#pragma once
// The extension each of the 21 kinds is known by, written out once for the
// tests, by kind code: PCU and TCU have their own, whatever name the
// program's lists and templates give them.

#include <QString>

inline constexpr const char *KindOwnExtensions[21] = {
    ".MLT", ".MPD", ".DIC", ".DEP", ".WPD", ".FIL", ".PHR", ".FIX", ".QUE", ".TRA", ".STM",
    ".WRD", ".LTE", ".LTM", ".STE", ".LTD", ".PMD", ".DEE", ".PCU", ".TCU", ".STD"};

inline QString KindOwnExtension(int kind) { return QString::fromLatin1(KindOwnExtensions[kind]); }
