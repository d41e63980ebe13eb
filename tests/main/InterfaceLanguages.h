#pragma once
// Runs a check once in each interface language, with Qt's translations and
// the default locale following it as a change in the options sets them; the
// test run's language and locale come back afterwards.

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

#include "core/cfg.h"
#include "core/hmsg.h"

inline void InEachInterfaceLanguage(const std::function<void(const QLocale &shown)> &check)
{
    const QLocale locale;
    const QString name = ZXOptions.Language.Name;
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Polish");
        ZXOptions.Language.Name = english ? EnglishLanguageName : QStringLiteral("Polski");
        LoadQtTranslations();
        const QLocale shown = InterfaceLocale();
        EXPECT_EQ(shown.language(), english ? QLocale::English : QLocale::Polish);
        check(shown);
    }
    ZXOptions.Language.Name = name;
    LoadQtTranslations();
    QLocale::setDefault(locale);
}
