// Saves the killed-save test's dictionary and index over and over, switching
// between their two versions, until it is killed:  dict_writer FOLDER
#include <QCoreApplication>

#include <cstdio>

#include "authoring/DictEditModel.h"
#include "tests/authoring/helpers/DictWriter.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QStringList dictionaries[2] = {dictkill::Dictionary(0), dictkill::Dictionary(1)};
    const QStringList indexes[2] = {dictkill::Index(0), dictkill::Index(1)};
    // The parent's clock starts when the saving does.
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        TDictFiles files(dictkill::DictionaryName(folder), dictkill::IndexName(folder));
        QString error;
        if (!files.Load(error)) return 1;
        files.Dictionary = dictionaries[round % 2];
        files.Index = indexes[round % 2];
        if (!files.Save(error)) return 1;
    }
}
