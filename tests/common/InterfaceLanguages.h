#pragma once
// Runs a check once in each interface language, with Qt's translations and
// the default locale following it as a change in the options sets them; the
// test run's language and locale come back afterwards.

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

#include "core/hmsg.h"
#include "tests/common/InterfaceLanguage.h"

inline void InEachInterfaceLanguage(const std::function<void(const QLocale &shown)> &check)
{
    for (const TInterfaceLanguage &language : InterfaceLanguages) {
        if (language.ShippedFile) continue;   // the built-in texts: no message file is needed
        SCOPED_TRACE(language.Name);
        const TSpeaking speaking(language, QString());
        const QLocale shown = InterfaceLocale();
        EXPECT_EQ(shown.language(), language.English ? QLocale::English : QLocale::Polish);
        check(shown);
    }
}
