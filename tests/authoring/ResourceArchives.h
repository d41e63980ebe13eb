#pragma once
// Sound and picture archives of a test, in the program folder, with the
// globals the picker and the editor's fields read; the old values come back
// when the object goes.

#include <QDir>
#include <QStringList>

#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/kinds.h"
#include "core/resources.h"
#include "tests/common/ImageBytes.h"
#include "tests/core/ZipFixture.h"

inline const QStringList SoundMembers{"a.wav", "Animals\\dog.wav", "Animals\\Birds\\owl.wav", "Noises\\bang.wav",
                                      "animals/Cat.wav"};

// A picture of the given size as the bytes of a PNG file.
inline QByteArray PictureBytes(int width, int height)
{
    return ImageFileBytes(QSize(width, height), Qt::darkGreen, "PNG");
}

class TResourceArchives {
public:
    // Pictures: "Shapes\circle.jpg" (120 x 80) and "Shapes\broken.jpg",
    // which holds no picture.
    TResourceArchives(const QString &programDir, const QString &dataDir)
        : FSaved{DataDir, ProgramDir, SoundPackFile, PicturePackFile, SoundDir, PictureDir, SoundIndexFile,
                 PictureIndexFile, TempDir}
    {
        DataDir = dataDir;
        ProgramDir = programDir;
        SoundPackFile = ProgramDir + QStringLiteral("res/sound.res");
        PicturePackFile = ProgramDir + QStringLiteral("res/graphics.res");
        SoundIndexFile = ProgramDir + QStringLiteral("zxr40.rxa");
        PictureIndexFile = ProgramDir + QStringLiteral("zxr40.rxp");
        SoundDir = ProgramDir + QStringLiteral("Sound");
        PictureDir = ProgramDir + QStringLiteral("Pictures");
        TempDir = DataDir + QStringLiteral("Temp");
        QDir().mkpath(SoundDir + QStringLiteral("/Animals"));
        FFolders.SoundFolders = {SoundDir, SoundDir + QStringLiteral("/Animals")};
        FFolders.PictureFolders = {PictureDir};
        SetLookupFolders(&FFolders);
        ZipMembers sounds;
        for (const QString &m : SoundMembers) sounds.push_back({m.toLatin1(), "RIFF"});
        WriteZip(SoundPackFile, sounds);
        WriteZip(PicturePackFile, {{"Shapes\\circle.jpg", PictureBytes(120, 80)}, {"Shapes\\broken.jpg", "none"}});
        FOldResources = Resources;
        Resources = new TResources;
    }
    ~TResourceArchives()
    {
        delete ResListFrm;
        ResListFrm = nullptr;
        delete Resources;
        Resources = FOldResources;
        SetLookupFolders(nullptr);
        DataDir = FSaved[0];
        ProgramDir = FSaved[1];
        SoundPackFile = FSaved[2];
        PicturePackFile = FSaved[3];
        SoundDir = FSaved[4];
        PictureDir = FSaved[5];
        SoundIndexFile = FSaved[6];
        PictureIndexFile = FSaved[7];
        TempDir = FSaved[8];
    }
    TResourceArchives(const TResourceArchives &) = delete;
    TResourceArchives &operator=(const TResourceArchives &) = delete;

private:
    QStringList FSaved;
    TDrillFolders FFolders;
    TResources *FOldResources = nullptr;
};
