#pragma once
// Sessions of the choice, word, picture and phrase windows driven offscreen
// with the fake services of the frame's tests.

#include "tests/sessions/SessionFixture.h"

#include "core/kinds.h"
#include "core/resources.h"
#include "sessions/DICTest.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/WPDTest.h"

#include <QDir>
#include <QImage>

// One item of a test exercise of any kind.
using TKindItem = TTestItem;

// The window of a choice, word, picture, phrase or given-word kind.
inline TSessionFrm *MakeSingleKindWindow(quint8 kind)
{
    switch (kind) {
    case 0: return new TMLTTestFrm;
    case 1: return new TMPDTestFrm;
    case 2: case 3: case 17: return new TDICTestFrm;
    case 4: return new TWPDTestFrm;
    case 7: return new TFIXTestFrm;
    default: return new TPHRTestFrm;
    }
}

class WindowTest : public SessionTest {
protected:
    void TearDown() override
    {
        Window.reset();
        SetLookupFolders(nullptr);
        SessionTest::TearDown();
    }

    QString WriteKind(quint8 kind, const QList<TKindItem> &items, quint16 wordField2 = 100)
    {
        return TDrillBuilder(kind).WordField2(wordField2).Items(items).SaveTo(
            Folders.DataDir() + QStringLiteral("kind%1").arg(kind) + FileTypeExt(kind));
    }

    template <class T>
    T &OpenWindow(quint8 kind, quint8 mode, const QString &file)
    {
        auto form = std::make_unique<T>();
        T &ref = *form;
        Window = std::move(form);
        ref.FeedbackOn = true;
        ref.KindCode = kind;
        ref.Mode = mode;
        ref.ExerciseFile = file;
        ref.show();
        return ref;
    }

    TQuestionItem &Item() const { return Drill->Questions[Drill->CurrentIndex]; }

    // A picture file of the given size in a picture folder of the look-ups.
    QString WritePicture(const QString &name, int w, int h)
    {
        const QString folder = Folders.ProgramDir() + QStringLiteral("Pictures");
        QDir().mkpath(folder);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(folder + u'/' + name, "PNG"));
        LookupPlaces.PictureFolders = QStringList{folder};
        SetLookupFolders(&LookupPlaces);
        if (!Resources) Resources = new TResources;
        return folder + u'/' + name;
    }

    TDrillFolders LookupPlaces;
    std::unique_ptr<TSessionFrm> Window;
};
