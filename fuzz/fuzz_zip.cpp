// Zip archives and member names: the archive listed, every member looked up
// by its file name and copied out into the temporary folder, and each member
// read by its position into memory and into a file under small bounds. No
// copy may land anywhere else, whatever the member is called; no read may
// give more than its bound, and a refused one leaves no file behind.
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFileInfo>

#include "core/FileBounds.h"
#include "core/resources.h"

namespace {

// Small enough that a member unpacking past it is found in a short run.
constexpr qint64 Bound = 64 << 10;

void ByPosition(TResources &res, const QString &pack)
{
    std::vector<TArchiveMember> members;
    QString reason;
    if (!res.ListMembers(pack, members, &reason)) {
        fuzz::Require(!reason.isEmpty(), "an archive not read without a reason");
        return;
    }
    const QString target = fuzz::Scratch() + QStringLiteral("/Copies/member");
    QDir().mkpath(QFileInfo(target).absolutePath());
    for (int i = 0; i < int(members.size()) && i < 20; ++i) {
        QByteArray data;
        if (res.ReadMemberAt(pack, i, data, Bound, reason))
            fuzz::Require(data.size() <= Bound, "a member read past its bound");
        else
            fuzz::Require(!reason.isEmpty(), "a member not read without a reason");
        QString error;
        if (res.ExtractMemberAt(pack, i, target, Bound, error, &reason, false)) {
            fuzz::Require(QFileInfo(target).size() <= Bound, "a member written past its bound");
            QFile::remove(target);
        } else {
            fuzz::Require(!error.isEmpty(), "a member not written without a message");
            fuzz::Require(!QFileInfo::exists(target), "a refused member left its file");
        }
    }
}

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
        if (!copy.isEmpty()) {
            fuzz::Require(QFileInfo(copy).absolutePath() == QDir(temp).absolutePath()
                              || !QFileInfo(copy).absoluteFilePath().startsWith(fuzz::Scratch()),
                          "a copy outside the temporary folder");
            if (QFileInfo(copy).absoluteFilePath().startsWith(fuzz::Scratch()))
                fuzz::Require(QFileInfo(copy).size() <= ResourceBound(name), "a copy past its bound");
        }
        res.GetResourceFile(QFileInfo(name).fileName(), places);
    }
    ByPosition(res, pack);
    // Nothing but the archive and the copies' folder may be in the scratch folder.
    for (const QString &entry : QDir(fuzz::Scratch()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        fuzz::Require(entry == QLatin1String("sound.res") || entry == QLatin1String("Copies"), "a file beside the archive");
}

void SmallBounds()
{
    TFileBounds bounds;
    bounds.Picture = bounds.Sound = Bound;
    SetFileBounds(bounds);
}

void RunBounded(const QByteArray &input)
{
    static const bool bounded = (SmallBounds(), true);
    (void)bounded;
    Run(input);
}

} // namespace

ZX_FUZZ_TARGET(RunBounded)
