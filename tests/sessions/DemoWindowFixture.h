/*
 * Helpers and a fixture that open demo exercises in real session windows, using one language's
 * demo interface archive and message files. MakeSessionWindow picks the window class from a kind
 * number. VisibleControls and InWindow let tests measure named controls in window coordinates.
 * DemoWindowTest expects UseLanguage to be called before OpenDemo when the language resources are
 * wanted; TearDown then frees the messages and puts the interface archive path back.
 */
#pragma once
// A session window of any kind on a demo exercise, in the demo interface
// archive and the demo language and message files of one language.

#include "tests/sessions/WindowFixture.h"

#include "core/hmsg.h"
#include "sessions/LTDTest.h"
#include "sessions/LTETest.h"
#include "sessions/PMDTest.h"
#include "sessions/STDTest.h"
#include "sessions/STMTest.h"
#include "sessions/WRDTest.h"

#include <QDir>
#include <QTest>

inline const QString &DemoProgramDir()
{
    // Built once on the first call; the trailing slash lets callers append file names directly.
    static const QString dir = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");
    return dir;
}

// The window of any kind with the opener's own fields of its kind.
inline TSessionFrm *MakeSessionWindow(quint8 kind)
{
    // Kinds that share a window class differ only in GapKind: 10 and 13 use chosen gaps, 14 and 12
    // typed ones.
    switch (kind) {
    case 10: case 14: {
        auto *w = new TSTMTestFrm;
        w->GapKind = kind == 10 ? ChosenGaps : TypedGaps;
        return w;
    }
    case 12: case 13: {
        auto *w = new TLTETestFrm;
        w->GapKind = kind == 13 ? ChosenGaps : TypedGaps;
        return w;
    }
    case 11: return new TWRDTestFrm;
    case 15: return new TLTDTestFrm;
    case 16: return new TPMDTestFrm;
    case 20: return new TSTDTestFrm;
    // Every other kind goes to the single-kind factory.
    default: return MakeSingleKindWindow(kind);
    }
}

// Controls with a name of their own: a widget's inner parts are not counted.
inline QList<QWidget *> VisibleControls(QWidget &window)
{
    QList<QWidget *> list;
    for (QWidget *w : window.findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && w->objectName() != QLatin1String("MainIMG") && w->isVisibleTo(&window) &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            list << w;
    return list;
}

// The widget's rectangle in the window's coordinates, so controls nested under different parents
// can be compared.
inline QRect InWindow(QWidget *w, QWidget &window) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

class DemoWindowTest : public WindowTest {
protected:
    // "pl" or "en".
    void UseLanguage(const QString &language)
    {
        // Saves the current archive path before overriding it, so TearDown can restore it.
        OldInterface = InterfacePackFile;
        InterfacePackFile = DemoProgramDir() + QStringLiteral("res/interface.res");
        LoadMessages(DemoProgramDir() + QStringLiteral("zx50") + language + QStringLiteral(".msg"));
        ZXOptions.Language.FileName = DemoProgramDir() + QStringLiteral("zx50") + language + QStringLiteral(".lng");
        ZXOptions.Language.Name = language == QLatin1String("en") ? EnglishLanguageName : QStringLiteral("Polski");
        ZXOptions.Intensity = 1;
        // Set last, so that TearDown frees messages only after they have been loaded.
        LanguageSet = true;
    }
    void TearDown() override
    {
        // The base fixture is torn down first, and the language state is restored after it.
        WindowTest::TearDown();
        if (!LanguageSet) return;
        FreeMessages();
        InterfacePackFile = OldInterface;
    }

    TSessionFrm &OpenDemo(const QString &fileName, quint8 mode)
    {
        const QString file = QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(fileName);
        TDrill header;
        // The file is loaded here only to read its kind, which chooses the window class; the
        // window then receives the path through SetOpenerFields.
        header.LoadFromFile(file, QString());
        const quint8 kind = quint8(header.Header.FileType);
        TSessionFrm *form = MakeSessionWindow(kind);
        // The fixture's Window takes the form, so it is destroyed with the fixture.
        Window.reset(form);
        form->SetOpenerFields(true, kind, mode, file);
        form->show();
        // Waits for the window to be exposed, so that the geometry the test reads is the laid-out
        // one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return *form;
    }

private:
    QString OldInterface;
    bool LanguageSet = false;
};
