// Zip archives and member names: the archive listed, every member looked up
// by its file name and copied out into the temporary folder. No copy may land
// anywhere else, whatever the member is called.
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFileInfo>

#include "core/resources.h"

namespace {

void Run(const QByteArray &input)
{
    const QString pack = fuzz::WriteScratch(QStringLiteral("sound.res"), input);
    const QString temp = fuzz::Scratch() + QStringLiteral("/Copies");
    TResourcePlaces places;
    places.SoundPack = pack;
    places.PicturePack = pack;
    places.TempFolder = temp;
    TResources res;
    places.FindSound = places.FindPicture = [&](const QString &name) { return res.FindInPack(name, pack); };
    QStringList names;
    res.ListArchive(pack, names);
    int tried = 0;
    for (const QString &name : std::as_const(names)) {
        if (++tried > 200) break;
        const QString copy = res.GetResourceFile(name, places);
        if (!copy.isEmpty())
            fuzz::Require(QFileInfo(copy).absolutePath() == QDir(temp).absolutePath()
                              || !QFileInfo(copy).absoluteFilePath().startsWith(fuzz::Scratch()),
                          "a copy outside the temporary folder");
        res.GetResourceFile(QFileInfo(name).fileName(), places);
    }
    // Nothing but the archive and the copies' folder may be in the scratch folder.
    for (const QString &entry : QDir(fuzz::Scratch()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        fuzz::Require(entry == QLatin1String("sound.res") || entry == QLatin1String("Copies"), "a file beside the archive");
}

} // namespace

ZX_FUZZ_TARGET(Run)
