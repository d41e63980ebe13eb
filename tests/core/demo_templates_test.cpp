// The demo data file's templates and the picture descriptions agree with the
// demo archives.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/resources.h"
#include "core/templates.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"
#include "tests/core/PrintQt.h"

namespace {

const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

// Each call makes its own TResources and returns the entry names of an archive in the demo folder.
QStringList Members(const QString &archive)
{
    TResources resources;
    QStringList members;
    resources.ListArchive(Program + archive, members);
    return members;
}

TEST(DemoTemplates, EveryThreeKindFamilyHasAMemberForEachTemplate)
{
    const TIniFile add(Program + QStringLiteral("demo-data/Data/zx50.add"));
    ASSERT_TRUE(add.Exists());
    // Kinds 2, 6 and 9 must each have exactly three template values.
    for (int kind : {2, 6, 9}) EXPECT_EQ(ReadTemplateValues(add, kind).size(), 3) << kind;
}

TEST(DemoTemplates, FixAndStdBringAdditionalTextsAndDemoSounds)
{
    const TIniFile add(Program + QStringLiteral("demo-data/Data/zx50.add"));
    QStringList sounds;
    // Sound names are reduced with StoredFileName and uppercased, so the membership test below
    // ignores case.
    for (const QString &member : Members(QStringLiteral("res/sound.res"))) sounds << StoredFileName(member).toUpper();
    for (int kind : {7, 20}) {
        bool withSounds = false;
        for (const QString &value : ReadTemplateValues(add, kind)) {
            const TTemplateFields t = SplitTemplateValue(value);
            EXPECT_FALSE(t.FirstName.isEmpty() || t.SecondName.isEmpty()) << value.toStdString();
            // An empty sound field is allowed; only sounds that are named must exist in the
            // archive.
            for (const QString &sound : {t.FirstSound, t.SecondSound})
                if (!sound.isEmpty()) {
                    EXPECT_TRUE(sounds.contains(sound.toUpper())) << sound.toStdString();
                }
            // Each kind passes only if at least one of its templates has a first sound and both
            // additional texts.
            if (!t.FirstSound.isEmpty() && !t.Additional1.isEmpty() && !t.Additional2.isEmpty()) withSounds = true;
        }
        EXPECT_TRUE(withSounds) << kind;
    }
}

TEST(DemoTemplates, EveryDemoPictureHasADescription)
{
    const TIniFile descriptions(Program + QStringLiteral("zxrdesc.lst"));
    ASSERT_TRUE(descriptions.Exists());
    const QStringList pictures = Members(QStringLiteral("res/graphics.res"));
    ASSERT_FALSE(pictures.isEmpty());
    for (const QString &member : pictures) {
        // The key uses backslashes and an uppercased folder part but keeps the file name's case,
        // so "pics/Cat.png" becomes "PICS\Cat.png".
        const QString folder = QString(member).replace(u'/', u'\\');
        const qsizetype at = folder.lastIndexOf(u'\\');
        const QString key = folder.left(at + 1).toUpper() + folder.mid(at + 1);
        EXPECT_FALSE(descriptions.ReadString(QStringLiteral("Descriptions"), key, QString()).isEmpty())
            << key.toStdString();
    }
}

} // namespace
