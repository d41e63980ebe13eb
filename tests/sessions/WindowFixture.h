#pragma once
// Sessions of the choice, word, picture and phrase windows driven offscreen
// with the fake services of the frame's tests.

#include "tests/sessions/SessionFixture.h"

#include "core/kinds.h"
#include "core/resources.h"

#include <QDir>
#include <QImage>

// One item of a test exercise of any kind.
struct TKindItem {
    QString Question;
    QStringList Answers;
    int Right = 0;              // CCount
    QString Prefix;
    QString Picture;
    QString Wave;               // the item's sound
    QStringList AnswerWaves;    // the answers' sounds, in order
};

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
        TDrill drill;
        drill.Header.FileType = kind;
        drill.Header.RandomOrder = 0;
        drill.Header.Minimum = 50;
        drill.Header.WordField2 = wordField2;
        drill.Header.Description1.Str = QStringLiteral("Exercise");
        for (const TKindItem &item : items) {
            TQuestionItem &q = drill.Questions.Add();
            q.Question = item.Question;
            q.Prefix = item.Prefix;
            q.PictureFile = item.Picture;
            q.WaveFile = item.Wave;
            q.CCount = quint16(item.Right);
            for (qsizetype i = 0; i < item.Answers.size(); ++i) {
                TAnswerItem &a = q.Answers.Add();
                a.Answer = item.Answers[i];
                a.WaveFile = item.AnswerWaves.value(i);
            }
        }
        const QString path = Folders.DataDir() + QStringLiteral("kind%1").arg(kind) + FileTypeExt(kind);
        EXPECT_TRUE(drill.SaveToFile(path)) << drill.LastError().toStdString();
        return path;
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
