// Writes the killed zip test's archive over and over, switching between its
// two versions, until it is killed:  zip_writer FOLDER
#include <QCoreApplication>

#include "tests/navdata/helpers/ZipWriter.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    SetArchiveJournal(zipkill::JournalName(folder));
    const std::vector<TZipInput> versions[2] = {zipkill::Inputs(folder, 0), zipkill::Inputs(folder, 1)};
    for (int round = 0;; ++round)
        if (!WriteNewZip(zipkill::ArchiveName(folder), versions[round % 2])) return 1;
}
