#pragma once
// The extensions of the 21 kinds, written out once for the tests, by kind
// code: the one each kind is known by (PCU and TCU have their own, whatever
// name the program's lists and templates give them), and the one an
// exercise of the kind is saved under (PCU as ".PHR", TCU as ".TRA", their
// headers keeping the kind).

#include <QString>

inline constexpr const char *KindOwnExtensions[21] = {
    ".MLT", ".MPD", ".DIC", ".DEP", ".WPD", ".FIL", ".PHR", ".FIX", ".QUE", ".TRA", ".STM",
    ".WRD", ".LTE", ".LTM", ".STE", ".LTD", ".PMD", ".DEE", ".PCU", ".TCU", ".STD"};

inline constexpr const char *KindSavedExtensions[21] = {
    ".MLT", ".MPD", ".DIC", ".DEP", ".WPD", ".FIL", ".PHR", ".FIX", ".QUE", ".TRA", ".STM",
    ".WRD", ".LTE", ".LTM", ".STE", ".LTD", ".PMD", ".DEE", ".PHR", ".TRA", ".STD"};

inline QString KindOwnExtension(int kind) { return QString::fromLatin1(KindOwnExtensions[kind]); }
inline QString KindSavedExtension(int kind) { return QString::fromLatin1(KindSavedExtensions[kind]); }
